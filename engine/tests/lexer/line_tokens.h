#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "token_description.h"

namespace kiv::testing {

inline const UnitRegistry& test_units() {
  static const UnitRegistry registry = build_unit_registry();
  return registry;
}

// The described tokens of a line (without the final Eof), or "error: " and the error's text.
inline std::string tokens_of(std::string_view line, std::span<const std::string> extra_unit_words = {}) {
  auto result = tokenize_line(line, test_units(), extra_unit_words);
  if (!result.ok()) return "error: " + eval_error_display(result.error());
  return describe_tokens(*result);
}

struct LineCase {
  std::string line;
  std::string tokens;
};

inline void expect_lines(const std::vector<LineCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << "line: " << c.line;
}

}  // namespace kiv::testing
