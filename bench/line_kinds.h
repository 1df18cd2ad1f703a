/*
 * Builds one sheet text per kind of line and returns them, each paired with its name, from
 * `line_kinds()`. Apart from the arithmetic sheet, read from a fixture, each text comes from
 * `thousand_lines`, which calls a small lambda with a line index and a `Figures` generator. The
 * index picks the line's shape by remainder, and the generator supplies its numbers. Each sheet
 * starts a new generator, so its figures don't depend on the sheets built before it.
 */
#pragma once

// Sheets of a thousand lines of one kind each (plain arithmetic, percentages, dates, big exact
// numbers, functions, units), made from a few line shapes with varied figures, so that the cost of
// a line can be told apart by what the line holds.

#include <cstdint>
#include <string>
#include <vector>

#include "bench_fixture.h"

namespace kiv::bench {

struct LineKind {
  const char* name;
  std::string sheet;
};

namespace line_kinds_detail {

// A fixed sequence of figures: the same sheets in every run.
class Figures {
 public:
  uint32_t next(uint32_t below) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of a linear congruential generator repeat in short cycles, so the top 31 are
    // used. The result lies in 0 to `below` - 1, and `below` must not be zero.
    return static_cast<uint32_t>(state_ >> 33) % below;
  }
  // Runs from 1 to `below`, so it can stand as a denominator or a logarithm's argument without
  // ever being zero.
  std::string whole(uint32_t below) { return std::to_string(next(below) + 1); }
  std::string decimal(uint32_t below) {
    // The cents are drawn before the whole part and padded to two digits: a draw of 7 ends the
    // figure in .07, not .7.
    std::string cents = std::to_string(next(100));
    if (cents.size() < 2) cents.insert(0, "0");
    return whole(below) + "." + cents;
  }

 private:
  uint64_t state_ = 42;
};

inline std::string month_day(Figures& f) {
  std::string month = std::to_string(f.next(12) + 1);
  // Stopping at 28 keeps the day valid in every month, February included.
  std::string day = std::to_string(f.next(28) + 1);
  if (month.size() < 2) month.insert(0, "0");
  if (day.size() < 2) day.insert(0, "0");
  return month + "-" + day;
}

template <typename Shape>
std::string thousand_lines(Shape shape) {
  Figures figures;
  std::string sheet;
  for (int i = 0; i < 1000; ++i) sheet += shape(figures, i) + "\n";
  return sheet;
}

}  // namespace line_kinds_detail

inline std::vector<LineKind> line_kinds() {
  using namespace line_kinds_detail;
  std::vector<LineKind> kinds;
  // The fixture itself has to hold a thousand lines, since the benchmark's time per line is worked
  // out from that count.
  kinds.push_back({"plain_arithmetic", read_fixture("plain_arithmetic.kiv")});
  kinds.push_back({"percentages", thousand_lines([](Figures& f, int i) -> std::string {
                     switch (i % 4) {
                       case 0: return f.whole(900) + " + " + f.whole(40) + "%";
                       case 1: return f.whole(60) + "% of " + f.decimal(500);
                       case 2: return f.decimal(800) + " - " + f.whole(30) + "%";
                       default: return f.whole(90) + " as % of " + f.whole(900);
                     }
                   })});
  kinds.push_back({"dates", thousand_lines([](Figures& f, int i) -> std::string {
                     switch (i % 2) {
                       case 0: return "2024-" + month_day(f) + " + " + f.whole(60) + " days";
                       // The first date is always the later one: the closest pair, 2024-01-01 and
                       // 2023-12-28, is 4 days apart.
                       default: return "2024-" + month_day(f) + " - 2023-" + month_day(f);
                     }
                   })});
  kinds.push_back({"big_exact_numbers", thousand_lines([](Figures& f, int i) -> std::string {
                     switch (i % 3) {
                       // Exponents run from 70 to 169, so every power is too large for a 64-bit
                       // integer.
                       case 0: return "2^" + std::to_string(f.next(100) + 70) + " + " + f.whole(1000);
                       case 1:
                         return "123456789012345678901234" + f.whole(999999) + " * " + f.whole(999999999);
                       default:
                         return f.whole(40) + "/" + f.whole(97) + " + " + f.whole(30) + "/" + f.whole(89);
                     }
                   })});
  kinds.push_back({"functions", thousand_lines([](Figures& f, int i) -> std::string {
                     switch (i % 4) {
                       case 0: return "sqrt(" + f.whole(900) + ") + sin(0." + f.whole(9) + ")";
                       case 1: return "max(" + f.whole(90) + ", " + f.whole(90) + ", " + f.whole(90) + ")";
                       case 2: return "round(" + f.decimal(90) + ", " + f.whole(3) + ")";
                       default: return "log(" + f.whole(900) + ") * abs(-" + f.whole(9) + ")";
                     }
                   })});
  kinds.push_back({"units", thousand_lines([](Figures& f, int i) -> std::string {
                     switch (i % 4) {
                       case 0: return f.whole(90) + " km in miles";
                       case 1: return f.whole(9) + " kg + " + f.whole(900) + " g";
                       case 2: return f.whole(100) + " °F in °C";
                       default: return f.whole(120) + " mph in km/h";
                     }
                   })});
  return kinds;
}

}  // namespace kiv::bench
