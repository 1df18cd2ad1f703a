#pragma once

// The sheets the benchmarks evaluate, read from bench/fixtures.

#include <cstdio>
#include <stdexcept>
#include <string>

namespace kiv::bench {

inline std::string read_fixture(const char* name) {
  const std::string path = std::string(KIV_BENCH_FIXTURES) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The thousand-line budget sheet ten times over: 10,000 lines.
inline std::string ten_thousand_lines() {
  const std::string budget = read_fixture("household_budget.kiv");
  std::string text;
  for (int i = 0; i < 10; ++i) text += budget;
  return text;
}

// The sheet with six trailing blanks on every line, spaces and tabs spelling `round` (0 to 63) in
// binary: the same parse under new cache keys, each round's lines as long as every other round's.
inline std::string with_padding(const std::string& text, size_t round) {
  std::string pad;
  for (size_t bit = 0; bit < 6; ++bit) pad += (round >> bit) & 1 ? '\t' : ' ';
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '\n') out += pad;
    out += c;
  }
  return out;
}

}  // namespace kiv::bench
