#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kiv/engine/evaluator/sheet/entries_above.h"

namespace kiv {

struct LineEntry;

// A line above that failed while it assigned a name: the name is unbound below it.
struct FailedAssignment {
  std::string name;  // as the line writes it
  uint64_t line_number = 0;
};

// The nearest failed assignment above of each name and of each aggregate word, kept as the lines go
// by, so that a name read on any line costs one look-up however many lines failed above it.
struct FailedAssignments {
  size_t covered = 0;  // the line entries taken in so far
  // Keyed by the lower-cased name, looked up by a view of it.
  struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, FailedAssignment, ViewHash, std::equal_to<>> by_name;
  // By aggregate kind: an assignment to "total", "sum", "avg"… that failed.
  std::array<std::optional<FailedAssignment>, 8> by_aggregate;

  // Takes in the entries from `covered` on; starts again when the entries are fewer than it covered.
  void catch_up(const EntriesAbove<LineEntry>& lines);
  const FailedAssignment* of_name(std::string_view lowered) const;
  const FailedAssignment* of_aggregate(uint8_t kind) const;
};

}  // namespace kiv
