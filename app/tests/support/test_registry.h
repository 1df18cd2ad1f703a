#pragma once

// The list of a test program's classes, kept apart from Qt Test so the program's entry point
// compiles without it.
namespace kiv::test {

using TestClassRunner = int (*)(int argc, char** argv);

// Adds a class to the program's list; called from static initialisers.
bool registerTestClass(const char* name, TestClassRunner run);

}  // namespace kiv::test
