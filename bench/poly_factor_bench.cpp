// The exact polynomial machinery on the hardest inputs a sheet can hand it: high degrees, many small
// factors, huge coefficients, and the searches at their caps. Each figure should stay well below a
// second.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "kiv/engine/core/poly/cyclotomic.h"
#include "kiv/engine/core/poly/factor_by_degree.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/split_rational.h"
#include "kiv/engine/core/poly/square_free.h"
#include "kiv/engine/core/symbolic/sym_parser.h"

namespace {

kiv::PolyQ poly(const std::string& text) {
  auto tree = kiv::parse_symbolic(text);
  if (!tree.ok()) throw std::runtime_error("does not parse: " + text);
  auto p = kiv::expr_to_polyq(*tree, "x");
  if (!p.ok()) throw std::runtime_error("not a polynomial: " + text);
  return std::move(p).value();
}

// What the factor command does with a polynomial: the square-free split of its monic form, then
// every part split over the rationals and every piece by degree over the complex numbers.
size_t factor_pipeline(const kiv::PolyQ& p) {
  size_t count = 0;
  auto parts = kiv::poly_decompose(kiv::poly_monic(p));
  if (!parts.ok()) throw std::runtime_error("decomposition failed");
  for (const auto& [part, multiplicity] : *parts) {
    auto pieces = kiv::split_over_rationals(part);
    if (!pieces.ok()) throw std::runtime_error("split failed");
    for (const kiv::PolyQ& piece : *pieces) {
      count +=
          kiv::factor_by_degree(kiv::poly_primitive(piece), kiv::FactorDomain::Complex, "x").factors.size();
    }
  }
  return count;
}

const char* const kInputs[] = {
    "x^10000 - 1",                               // 0: binomial at the degree limit
    "x^9240 - 1",                                // 1: 64 cyclotomic pieces
    "x^5000 + 1",                                // 2
    "(x^2 - 1)^40 * (x^3 + 2)^30 * (x + 5)^20",  // 3: high multiplicities
    "(x-1)*(x-2)*(x-3)*(x-4)*(x-5)*(x-6)*(x-7)*(x-8)*(x-9)*(x-10)*(x-11)*(x-12)*(x-13)*(x-14)*(x-"
    "15)*"
    "(x-16)*(x-17)*(x-18)*(x-19)*(x-20)*(x+1)*(x+2)*(x+3)*(x+4)*(x+5)*(x+6)*(x+7)*(x+8)*(x+9)*(x+"
    "10)",                                                                    // 4: many roots
    "(x^2+x+1)*(x^2-x+1)*(x^2+1)*(x^2+2)*(x^2+3)*(x^2+x+2)*(x^2+5)*(x^2+6)",  // 5: Kronecker's
                                                                              // search
    "720720*x^7 + 3*x + 720720",                                              // 6: many candidate roots
    "(10^300*x^2 + 7)^3 * (x^3 + 10^200)",                                    // 7: huge coefficients
    "x^2000 + x + 1",          // 8: dense-ish high degree, no roots
    "(x^1000 + x^999 + 3)^4",  // 9: square-free split of a large power
};

void BM_ConvertAndFactor(benchmark::State& state) {
  const std::string text = kInputs[state.range(0)];
  for (auto _ : state) {
    const kiv::PolyQ p = poly(text);
    benchmark::DoNotOptimize(factor_pipeline(p));
  }
  state.SetLabel(text.substr(0, 40));
}
BENCHMARK(BM_ConvertAndFactor)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// Conversions refused by the limits answer at once.
void BM_RefusedConversion(benchmark::State& state) {
  const char* const texts[] = {"x^100000000000", "(x+1)^9000", "2^100000000000"};
  const std::string text = texts[state.range(0)];
  for (auto _ : state) {
    auto tree = kiv::parse_symbolic(text);
    benchmark::DoNotOptimize(kiv::expr_to_polyq(*tree, "x").ok());
  }
  state.SetLabel(text);
}
BENCHMARK(BM_RefusedConversion)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The cyclotomic table: an order computed once, then served from the table.
void BM_CyclotomicFromTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kiv::cyclotomic_poly(9240, "x"));
}
BENCHMARK(BM_CyclotomicFromTable)->Unit(benchmark::kMicrosecond);

}  // namespace
