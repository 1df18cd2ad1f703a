#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/held_variables.h"

// The steps of a sheet's evaluation that the full evaluation and the one resumed from a kept
// context share.

namespace kiv {

// Which of the four counters a line adds to, in the order of precedence.
enum class LineCount : uint8_t { Calculated, Comment, Blank, Error };

// A fresh context for the sheet of `scope_id`.
Evaluator document_context(const EngineConfig& settings, const UnitRegistry& units, std::string_view scope_id,
                           Clock clock, LocalZone zone);
// Binds the saved functions in order; one that does not work is left out.
void bind_saved_functions(const std::vector<CustomFunction>& saved_functions, Evaluator& ev);

// Line `index` (0-based) is about to be evaluated: its number, and the whole step budget,
// which guards each line alone so that a long sheet never runs out of it.
void start_line(Evaluator& ev, size_t index);

LineCount line_count_of(const LineRecord& record);
void count_line(LineCount count, DocumentMetrics& metrics);
// Adds what later lines read of a line (its text, a copy of its value, its error) to the context;
// false, and nothing added, when the evaluation is superseded while a large value is copied. The
// entry goes to the line's own place: the entries above hold every line before it.
bool push_line_entry(Evaluator& ev, const LineRecord& record, std::string text);
// The same, taking the record's text and value into the entry rather than copying them: the record
// keeps neither.
void move_line_entry(Evaluator& ev, LineRecord& record);
// Ends an evaluation of `lines` text lines: the empty line the editor shows after a final line feed
// (counted, never evaluated), the time taken, the line count and the memory estimate.
void finish_document(std::string_view text, size_t lines, std::chrono::steady_clock::time_point start,
                     DocumentEvaluation& result);
// The names of a variables list bound in a spelling other than their lower case, or in more than
// one: each name lower-cased, with the spellings the list holds of it (sorted). Any other name is
// listed under its lower case alone.
using CasedSpellings = std::unordered_map<std::string, std::vector<std::string>>;

// Every variable bound in the context with its display text, each spelling of a name under its
// own, sorted by name byte-wise. `cased`, when given, is told the names bound in other spellings.
std::vector<DocumentVariable> sorted_variables(const Evaluator& ev, CasedSpellings* cased = nullptr);
// The same, as a memo keeps them.
HeldVariables held_variables(const Evaluator& ev, CasedSpellings* cased);
// The line feeds of a text, counted many bytes at a time.
size_t count_line_feeds(std::string_view text);
// Brings `variables` (as sorted_variables writes them, `cased` as it told) to the bindings the
// context holds of `names` (lower-cased) now, the only names that may differ, and answers how they
// changed, every spelling of them followed; `cased` follows too. It costs what those names hold.
// Superseded while writing a huge value: nothing changes and the answer is empty.
VariableChanges rebind_variables(HeldVariables& variables, CasedSpellings& cased,
                                 std::vector<std::string> names, const Evaluator& ev);

}  // namespace kiv
