// What an open sheet of 100,000 lines costs: the growth of the resident memory after its first
// (cold) evaluation through the bridge, per line, and how much slower than a warm call the call
// after that first one is (a cold evaluation that leaves freed pages to be faulted in again makes
// the next call slow). Each figure is taken once per process: run each benchmark on its own.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"

namespace {

std::vector<uint8_t> scoped_arguments(const std::string& text, const std::string& scope) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  return out.take();
}

size_t evaluate_through_bridge(const std::vector<uint8_t>& arguments) {
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  const auto id = static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentScoped);
  KivSyncResult result = kiv::dispatch_sync_call(id, kiv::ArgumentMessage{buffer, length, length});
  if (result.data == nullptr || result.data[0] != 0) throw std::runtime_error("evaluation call failed");
  const size_t size = static_cast<size_t>(result.length);
  kiv::free_result_buffer(result);
  return size;
}

size_t resident_bytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long pages = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &pages, &resident);
  std::fclose(file);
  return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The budget sheet a hundred times over: 100,000 lines.
std::string hundred_thousand_lines() {
  const std::string budget = kiv::bench::read_fixture("household_budget.kiv");
  std::string text;
  text.reserve(budget.size() * 100);
  for (int i = 0; i < 100; ++i) text += budget;
  return text;
}

constexpr double kLines = 100000;

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct Call {
  double seconds = 0;
  double faults = 0;
  size_t bytes = 0;
};

Call timed_call(const std::vector<uint8_t>& arguments) {
  const long faults = minor_faults();
  const auto start = std::chrono::steady_clock::now();
  Call call;
  call.bytes = evaluate_through_bridge(arguments);
  call.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  call.faults = static_cast<double>(minor_faults() - faults);
  return call;
}

void BM_OpenSheetBytesPerLine(benchmark::State& state) {
  const auto arguments = scoped_arguments(hundred_thousand_lines(), "bench_memory");
  // The engine's own start-up (unit tables, rates) is not the sheet's.
  evaluate_through_bridge(scoped_arguments("1 + 1\n1 km in m\n", "bench_memory_warm"));
  for (auto _ : state) {
    const size_t before = resident_bytes();
    evaluate_through_bridge(arguments);
    state.counters["bytes_per_line"] = static_cast<double>(resident_bytes() - before) / kLines;
  }
}
BENCHMARK(BM_OpenSheetBytesPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

// The call after a cold evaluation of the sheet (the sheet unchanged), against the calls after
// it, with the sheet again unchanged.
void BM_CallAfterColdSheet(benchmark::State& state) {
  const auto arguments = scoped_arguments(hundred_thousand_lines(), "bench_after_cold");
  for (auto _ : state) {
    const Call cold = timed_call(arguments);
    const struct mallinfo2 after_cold = mallinfo2();
    const Call next = timed_call(arguments);
    state.counters["free_mb_after_cold"] = static_cast<double>(after_cold.fordblks) / 1e6;
    state.counters["used_mb_after_cold"] = static_cast<double>(after_cold.uordblks) / 1e6;
    Call warm{1e9, 0, 0};
    for (int i = 0; i < 5; ++i) {
      const Call again = timed_call(arguments);
      if (again.seconds < warm.seconds) warm = again;
    }
    state.counters["cold_ms"] = cold.seconds * 1e3;
    state.counters["next_ms"] = next.seconds * 1e3;
    state.counters["warm_ms"] = warm.seconds * 1e3;
    state.counters["next_over_warm"] = next.seconds / warm.seconds;
    state.counters["next_faults"] = next.faults;
    state.counters["warm_faults"] = warm.faults;
    state.counters["answer_bytes"] = static_cast<double>(next.bytes);
  }
}
BENCHMARK(BM_CallAfterColdSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
