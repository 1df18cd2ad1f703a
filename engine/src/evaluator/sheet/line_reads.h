#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

struct Evaluator;

// What one line read of its sheet's context and what it wrote to it, noted while the line is
// evaluated so that the next evaluation of the sheet can tell whether the line would give the same
// record again. The notes err on the side of reading more: a name that is written counts as read,
// and a private copy of the context (a calculus point) notes into the same log.
struct LineReads {
  std::vector<uint64_t> names;                 // read_key() of every variable, function and line entry read
  std::vector<std::string> variables_written;  // lower-cased
  std::vector<std::string> functions_written;  // lower-cased
  std::optional<uint64_t> lines_from;          // the earliest line entry a block or "prev" read, 0-based
  bool position = false;                       // read the line's own number or the number of lines above
  bool budget_spent = false;                   // a step was refused
  uint32_t fewest_steps = std::numeric_limits<uint32_t>::max();  // the fewest steps left at any step

  // A line that loops (an integral, a sum over a user function) reads the same few names many
  // times: the lists are kept free of repeats once they grow.
  void add_name(uint64_t key) {
    names.push_back(key);
    if (names.size() >= names_compacted_at) names_compacted_at = compacted(names);
  }
  // A line done: its names once each where it noted many (a line that calls a function notes the
  // names of the body at every call).
  void settle_names() {
    if (names.size() > kSettleFrom) compacted(names);
  }
  void add_variable_written(std::string_view name) {
    variables_written.emplace_back(name);
    if (variables_written.size() >= variables_compacted_at)
      variables_compacted_at = compacted(variables_written);
  }
  void add_function_written(std::string_view name) {
    functions_written.emplace_back(name);
    if (functions_written.size() >= functions_compacted_at)
      functions_compacted_at = compacted(functions_written);
  }

  // Takes in the notes of a part of the line kept apart for a while (a plot's first sample).
  void absorb(const LineReads& part) {
    for (uint64_t key : part.names) add_name(key);
    for (const std::string& name : part.variables_written) add_variable_written(name);
    for (const std::string& name : part.functions_written) add_function_written(name);
    if (part.lines_from) lines_from = std::min(lines_from.value_or(*part.lines_from), *part.lines_from);
    position = position || part.position;
    budget_spent = budget_spent || part.budget_spent;
    fewest_steps = std::min(fewest_steps, part.fewest_steps);
  }

  void clear() {
    names.clear();
    variables_written.clear();
    functions_written.clear();
    names_compacted_at = kCompactFrom;
    variables_compacted_at = kCompactFrom;
    functions_compacted_at = kCompactFrom;
    lines_from.reset();
    position = false;
    budget_spent = false;
    fewest_steps = std::numeric_limits<uint32_t>::max();
  }

 private:
  static constexpr size_t kCompactFrom = 64;
  static constexpr size_t kSettleFrom = 16;
  // Sorts and drops repeats; the next compaction comes once the list has doubled.
  template <class T>
  static size_t compacted(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return std::max(kCompactFrom, 2 * items.size());
  }
  size_t names_compacted_at = kCompactFrom;
  size_t variables_compacted_at = kCompactFrom;
  size_t functions_compacted_at = kCompactFrom;
};

// The keys reads are noted under: a line entry by its index with the top bit set, a name by a hash
// of its lower-cased text (told apart by what it names) with the top bit clear. Two names may share
// a key; a line then only counts as reading both.
inline constexpr uint64_t kLineReadBit = uint64_t{1} << 63;
enum class ReadKind : uint64_t {
  Variable = 0,
  Function = 0x1e3779b97f4a7c15ULL,
  Aggregate = 0x5bd1e9955bd1e995ULL
};

inline uint64_t read_key(ReadKind kind, std::string_view lowered) {
  return (std::hash<std::string_view>{}(lowered) ^ static_cast<uint64_t>(kind)) & ~kLineReadBit;
}
// What an aggregate line reads of the failed assignments above to a word of its kind ("total",
// "sum"…): a line that writes any such word may change it.
inline uint64_t aggregate_read_key(uint8_t kind) {
  const char code = static_cast<char>(kind);
  return read_key(ReadKind::Aggregate, std::string_view(&code, 1));
}
inline uint64_t line_read_key(uint64_t line_index) {
  return line_index | kLineReadBit;
}

// Notes on the context's log, when it keeps one.
void note_variable_read(const Evaluator& ev, std::string_view lowered);
void note_function_read(const Evaluator& ev, std::string_view lowered);
void note_aggregate_read(const Evaluator& ev, uint8_t kind);
void note_variable_written(const Evaluator& ev, std::string_view lowered);
void note_function_written(const Evaluator& ev, std::string_view lowered);
// A line entry read by its number: the entry, and the line's own position.
void note_line_ref(const Evaluator& ev, uint64_t line_index);
// Entries read from `line_index` up to the line itself.
void note_lines_from(const Evaluator& ev, uint64_t line_index);
// Every entry above the line, and that there are no more: how many lines stand above it.
void note_lines_to_start(const Evaluator& ev);
void note_position(const Evaluator& ev);

}  // namespace kiv
