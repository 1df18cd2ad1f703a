#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/line_record.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// How a line's record holds its token spans. They lie in the line's parse, which a record that
// shares them keeps alive; a parse is many times the size of its spans, and one made for a single
// line is dropped from the line cache a few thousand lines on. A record kept longer than that (in a
// sheet's whole answer) holds the spans of a parse made for it in a block of their own.
enum class RecordSpans { SharedWithParse, OwnWhenParsedAfresh };

// Evaluates one line of a sheet on the sheet's context: blank and comment lines, replay of the
// line's remembered dice, the parse from the line cache or a fresh one, then the statement.
// Never fails: every failure is an error record.
LineRecord evaluate_line(std::string_view raw, uint64_t line_index, Evaluator& ev,
                         RecordSpans spans = RecordSpans::SharedWithParse);

// The nearest line above that failed while it assigned this name (lower-cased), or a name of this
// aggregate kind; none when no such line stands above.
std::optional<FailedAssignment> failed_assignment_of_name(const Evaluator& ev, std::string_view lowered);
std::optional<FailedAssignment> failed_assignment_of_aggregate(const Evaluator& ev, AggregateKind kind);
// The name the failed line just evaluated was assigning, as it writes it; none for a line that
// assigns nothing. Read from what the line's evaluation told, else from its tokens.
Box<std::string> failed_assignment_name(std::string_view raw, const Evaluator& ev);
// "'subtotal' has no value: its assignment on line 3 failed".
EvalError unbound_by_failed_line(const FailedAssignment& failed);

// The text read as a line of the sheet would read it: the same tokens, known names and refusal of
// an unread rest. Saved functions and constants go through here, so that a saved body means what
// the same text means typed on a line. `also_known` adds known names (the saved constants, bound in
// an order of their own). Nothing when the text does not read.
std::optional<Expr> parse_like_a_line(std::string_view text, const Evaluator& ev,
                                      const KnownNameTest& also_known);

// The body of a function's definition ("f(x) = 2 x") read where the function is called: as the line
// would read there, its parameters known as its own and the names bound there as bindings. The
// error the line would show where it does not read so.
Result<Expr> read_body_at_call(std::string_view definition, Evaluator& ev);

// What the parse of a line depends on besides its text: the custom exchange-rate words, "|", and
// one digit per identifier of the line, 1 when a variable of that name is bound, 2 when a function
// of the sheet has it ("a b" with only a bound gives "…|10").
std::string line_signature(std::string_view raw, const Evaluator& ev);

// The statement is a sum or a grand-total aggregate, looked through any assignments.
struct TotalFlags {
  bool is_subtotal = false;
  bool is_grand_total = false;
};
TotalFlags total_flags(const Expr& statement);

}  // namespace kiv
