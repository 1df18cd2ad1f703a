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

}  // namespace kiv::bench
