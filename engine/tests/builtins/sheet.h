#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/line_record.h"
#include "kiv/engine/model/value.h"

namespace kiv::test_support {

// The text the last line of a sheet shows: its result, or its error message.
std::string last_line_text(std::string_view sheet, const EngineConfig& settings = engine_config_default());

// The kind of the value of a sheet's last line ("Number", "BigInteger", …), or "error".
std::string last_line_kind(std::string_view sheet, const EngineConfig& settings = engine_config_default());

// The value of a sheet's last line; none when it failed or shows nothing. Evaluated under its own
// document id, so that no roll of another test is replayed.
std::optional<Value> last_line_value(std::string_view sheet,
                                     const EngineConfig& settings = engine_config_default());

// One sheet context for lines that need values no line can type (streams, matrices, complex
// numbers): bind them, then evaluate lines that use them.
class Sheet {
 public:
  explicit Sheet(EngineConfig settings = engine_config_default());

  void bind(std::string_view name, Value value);
  LineRecord line(std::string_view text);
  // The line's result text, or its error message.
  std::string text(std::string_view text);

  Evaluator& context() { return ev_; }

 private:
  Evaluator ev_;
  uint64_t next_index_ = 0;
};

// A setting record with another angle unit.
EngineConfig settings_with_angle_unit(std::string unit);

// A setting record with another bitwise width (8, 16, 32 or 64).
EngineConfig settings_with_bitwise_width(uint8_t width);

}  // namespace kiv::test_support
