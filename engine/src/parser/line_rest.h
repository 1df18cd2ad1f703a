#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// What the parse of a whole line left of it. A line never drops maths without a word: where the
// parse stopped at a number, an operator sign, a bracket, a percent or currency sign or a unit, or
// where the unread part holds a number, an operator or percent sign, a currency sign, a bracket or
// a conversion anywhere, the line is an error that quotes the unread part; a part of words alone
// is a note, as are the descriptive words passed over right before it. A comment after the
// statement counts as read.
struct LineRest {
  // The tokens [note_from, note_to) were not read, or passed over as prose at the end, and show as
  // note text; an empty range when there are none.
  size_t note_from = 0;
  size_t note_to = 0;
  std::optional<EvalError> error;
};

// Called with the line's own parser right after parse_line succeeded on it; `raw` is the line the
// tokens were made from.
LineRest line_rest(const Parser& p, std::string_view raw);

}  // namespace kiv
