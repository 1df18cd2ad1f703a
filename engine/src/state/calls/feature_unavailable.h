#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kiv {

// A call whose engine state is not built into this engine yet. It ends the call with the panic
// status and a text naming the feature; it never fakes a result.
class FeatureUnavailable : public std::runtime_error {
 public:
  explicit FeatureUnavailable(const std::string& what) : std::runtime_error(what) {}
};

// Throws FeatureUnavailable("Not available yet: " + feature).
[[noreturn]] inline void feature_unavailable(std::string_view feature) {
  throw FeatureUnavailable("Not available yet: " + std::string(feature));
}

}  // namespace kiv
