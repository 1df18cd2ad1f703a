#include "support/test_registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace kiv::test {
namespace {

std::map<std::string, TestClassRunner>& registry() {
  static std::map<std::string, TestClassRunner> classes;
  return classes;
}

}  // namespace

bool registerTestClass(const char* name, TestClassRunner run) {
  registry().emplace(name, run);
  return true;
}

}  // namespace kiv::test

// `<program> <TestClass> [Qt Test options]`: runs that class. Without a class, lists them.
int main(int argc, char** argv) {
  const auto& classes = kiv::test::registry();
  const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
  if (found == classes.end()) {
    std::fprintf(stderr, "usage: %s <test class> [Qt Test options]\ntest classes:\n", argv[0]);
    for (const auto& entry : classes) std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
  }
  // Qt Test sees the program name followed by its own options.
  argv[1] = argv[0];
  return found->second(argc - 1, argv + 1);
}
