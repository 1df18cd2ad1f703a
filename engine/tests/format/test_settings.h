#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The default settings with a few fields changed, so a table row names only what it varies:
// Settings().places(0).mode("floor").
class Settings {
 public:
  Settings& places(uint8_t n) {
    config_.decimal_places = n;
    return *this;
  }
  Settings& mode(std::string word) {
    config_.rounding_mode = std::move(word);
    return *this;
  }
  Settings& thousands(std::string text) {
    config_.thousands_separator = std::move(text);
    return *this;
  }
  Settings& decimal(std::string text) {
    config_.decimal_separator = std::move(text);
    return *this;
  }
  Settings& angle(std::string unit) {
    config_.angle_unit = std::move(unit);
    return *this;
  }
  Settings& width(uint8_t bits) {
    config_.bitwise_width = bits;
    return *this;
  }
  Settings& decimals() {
    config_.exact_mode = false;
    return *this;
  }

  operator EngineConfig() const { return config_; }

 private:
  EngineConfig config_ = engine_config_default();
};

}  // namespace kiv
