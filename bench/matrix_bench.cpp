// Dense matrix routines at 100 x 100 and 500 x 500 (product, determinant, inverse, linear system),
// and a sheet line that multiplies two 1000 x 1000 matrices, display text included.

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"

namespace {

// A well-conditioned random matrix: the identity plus small uniform elements, so that its
// determinant stays within range at every size.
kiv::Matrix random_matrix(uint64_t rows, uint64_t cols, uint64_t seed) {
  std::mt19937_64 generator(seed);
  // The bound shrinks with the width: at 100 columns each element stays within 0.01 of zero, so
  // after the identity is added the diagonal is at least 0.99. With one column the bound is 1.
  // `cols` must not be zero.
  const double spread = 1.0 / static_cast<double>(cols);
  std::uniform_real_distribution<double> element(-spread, spread);
  kiv::Matrix m{std::vector<double>(rows * cols), rows, cols};
  for (double& x : m.entries) x = element(generator);
  // Elements are stored row by row, so the diagonal sits at i * cols + i. Both bounds are needed
  // for shapes that aren't square: a 500 x 1 column gets its 1 in the first element alone.
  for (uint64_t i = 0; i < rows && i < cols; ++i) m.entries[i * cols + i] += 1;
  return m;
}

// Throws on a failed result, so that an early error is not timed as a fast run. Passing the
// value's address keeps the computation from being optimized away without copying a matrix.
template <class T>
void keep(const kiv::Result<T>& result) {
  if (!result.ok()) throw std::runtime_error("matrix routine failed");
  benchmark::DoNotOptimize(&result.value());
}

void BM_Multiply(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  // Built before the loop, so generation is not timed; different seeds keep the two factors from
  // being equal.
  const kiv::Matrix a = random_matrix(n, n, 1), b = random_matrix(n, n, 2);
  for (auto _ : state) keep(kiv::matrix_multiply(a, b));
}

void BM_Determinant(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  const kiv::Matrix a = random_matrix(n, n, 3);
  for (auto _ : state) keep(kiv::matrix_determinant(a));
}

void BM_Inverse(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  const kiv::Matrix a = random_matrix(n, n, 4);
  for (auto _ : state) keep(kiv::matrix_inverse(a));
}

void BM_LinearSystem(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  // The right-hand side is a single column with as many rows as `a`.
  const kiv::Matrix a = random_matrix(n, n, 5), b = random_matrix(n, 1, 6);
  for (auto _ : state) keep(kiv::matrix_solve(a, b));
}

// The sheet line as the application evaluates it, result text included.
void BM_SheetProductOf1000(benchmark::State& state) {
  // B is twice the identity, so every element of the product is 2.
  const std::string sheet = "A = ones(1000)\nB = eye(1000) * 2\nA * B";
  for (auto _ : state) {
    kiv::DocumentEvaluation evaluation = kiv::run_with_large_stack([&] {
      return kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), sheet, {},
                                         "bench");
    });
    // The count is tested first, so `back()` is never called on an empty list.
    if (evaluation.lines.size() != 3 || evaluation.lines.back().is_error) {
      throw std::runtime_error("the product line failed");
    }
    benchmark::DoNotOptimize(evaluation);
  }
}

BENCHMARK(BM_Multiply)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Determinant)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inverse)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearSystem)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
// A fixed count of three passes replaces the library's own search for an iteration count.
BENCHMARK(BM_SheetProductOf1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
