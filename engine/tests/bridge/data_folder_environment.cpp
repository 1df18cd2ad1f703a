#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kiv::bridge_test {
namespace {

// The engine keeps files in its data folder (the saved functions among them). Every test of this
// program runs with that folder in a scratch place, so that no test reads or writes the user's own.
class ScratchDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bridge-data-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ::setenv("LOCALAPPDATA", folder_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

[[maybe_unused]] const ::testing::Environment* const kScratchDataFolder =
    ::testing::AddGlobalTestEnvironment(new ScratchDataFolder);

}  // namespace
}  // namespace kiv::bridge_test
