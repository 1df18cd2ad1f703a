// The floor for a plain arithmetic line: a minimal tokenizer and recursive-descent parser that
// evaluates the plain arithmetic sheet's lines in exact fractions (mpq_class), with + - * / ^ mod
// and brackets and nothing else. The engine's cold plain lines are measured against it.

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bench_fixture.h"

namespace {

// Reads one line of text from left to right and works out its value as it goes, with no token list
// or tree between. Each precedence level is a method that asks the next tighter one for its
// operands: sum, product, power, primary, and back to sum inside brackets. They share the cursor
// `at_`, which only moves forward, so a parser serves one line once. The text is viewed, not
// copied, and must outlive the parser.
class FloorParser {
 public:
  explicit FloorParser(std::string_view line) : text_(line) {}

  mpq_class line() { return sum(); }

 private:
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Blanks stay skipped even when the character doesn't match, so a failed try costs the next one
  // nothing.
  bool take(char c) {
    blanks();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool take_word(std::string_view word) {
    blanks();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // The loop groups from the left: 10 - 3 - 2 is 7 - 2 = 5.
  mpq_class sum() {
    mpq_class value = product();
    for (;;) {
      if (take('+'))
        value += product();
      else if (take('-'))
        value -= product();
      else
        return value;
    }
  }

  mpq_class product() {
    mpq_class value = power();
    for (;;) {
      if (take('*'))
        value *= power();
      else if (take('/'))
        value /= power();
      else if (take_word("mod")) {
        // The quotient is rounded down, so the result takes the divisor's sign: for -7 mod 3 the
        // ratio -7/3 floors to -3, and -7 + 9 gives 2.
        const mpq_class divisor = power();
        const mpq_class ratio = value / divisor;
        mpz_class floor;
        mpz_fdiv_q(floor.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
        value -= divisor * mpq_class(floor);
      } else
        return value;
    }
  }

  mpq_class power() {
    mpq_class base = primary();
    if (!take('^')) return base;
    // Calling itself for the exponent groups from the right: 2^3^2 is 2^9 = 512.
    mpq_class exponent = power();
    const unsigned long n = exponent.get_num().get_ui();
    mpq_class out;
    mpz_pow_ui(out.get_num_mpz_t(), base.get_num_mpz_t(), n);
    mpz_pow_ui(out.get_den_mpz_t(), base.get_den_mpz_t(), n);
    out.canonicalize();
    return out;
  }

  mpq_class primary() {
    if (take('(')) {
      mpq_class inner = sum();
      take(')');
      return inner;
    }
    if (take('-')) return -primary();
    blanks();
    mpz_class whole = 0;
    mpz_class scale = 1;
    bool point = false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c >= '0' && c <= '9') {
        whole = whole * 10 + (c - '0');
        if (point) scale *= 10;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
      ++at_;
    }
    // The digits are gathered as one whole number over a power of ten: 12.50 becomes 1250/100,
    // which canonicalize reduces to 25/2, the form GMP's fraction arithmetic expects.
    mpq_class number(whole, scale);
    number.canonicalize();
    return number;
  }

  std::string_view text_;
  size_t at_ = 0;
};

std::vector<std::string> plain_lines() {
  const std::string sheet = kiv::bench::read_fixture("plain_arithmetic.kiv");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < sheet.size()) {
    size_t end = sheet.find('\n', start);
    if (end == std::string::npos) end = sheet.size();
    lines.push_back(sheet.substr(start, end - start));
    // Steps over the line feed, so one that ends the sheet adds no empty last line.
    start = end + 1;
  }
  return lines;
}

double minimum(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

void BM_ExactFractionFloor(benchmark::State& state) {
  const std::vector<std::string> lines = plain_lines();
  for (auto _ : state) {
    size_t digits = 0;
    // Adding up the numerators' limb counts makes every result used.
    for (const std::string& line : lines) digits += mpz_size(FloorParser(line).line().get_num_mpz_t());
    benchmark::DoNotOptimize(digits);
  }
  // The inverted rate reports time per line rather than lines per second.
  state.counters["line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExactFractionFloor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

}  // namespace
