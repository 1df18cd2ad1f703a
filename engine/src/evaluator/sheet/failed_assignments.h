#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
//
// A sheet may fail on every line, so taking a failed line in must cost little: the table holds only
// each name's hash and the index of its latest failed entry, and the name is read from the entry
// where two hashes agree.
//
// A sheet's memo keeps the table with its entries: an edit cuts the entries back to the line it
// resumes from, and the table drops only what it took in below that line.
class FailedAssignments {
 public:
  // Takes in the entries from those covered on; when the entries are fewer than it covered, first
  // drops the failed entries past them.
  void catch_up(const EntriesAbove<LineEntry>& lines);
  // By the name lower-cased.
  std::optional<FailedAssignment> of_name(const EntriesAbove<LineEntry>& lines,
                                          std::string_view lowered) const;
  std::optional<FailedAssignment> of_aggregate(const EntriesAbove<LineEntry>& lines, uint8_t kind);

 private:
  struct Slot {
    size_t hash = 0;
    size_t entry = kEmpty;  // index of the latest failed entry of the name
  };
  static constexpr size_t kEmpty = SIZE_MAX;

  // The slot of the name, or the empty slot where it would go.
  size_t slot_of(const EntriesAbove<LineEntry>& lines, std::string_view lowered, size_t hash) const;
  void grow();
  // Takes in a failed entry whose name, lower-cased, is `lowered`.
  void insert(const EntriesAbove<LineEntry>& lines, const Slot& failed, std::string_view lowered);
  void cut_back(const EntriesAbove<LineEntry>& lines);

  size_t covered_ = 0;          // the line entries taken in so far
  std::vector<Slot> failed_;    // every failed entry taken in, in order
  std::vector<Slot> slots_;     // open addressing, a power of two long
  size_t names_ = 0;            // slots in use
  size_t aggregates_seen_ = 0;  // the failed entries sorted into by_aggregate_ (a count of failed_)
  // By aggregate kind: the failed entry's index of an assignment to "total", "sum", "avg"…
  std::array<size_t, 8> by_aggregate_{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};
};

}  // namespace kiv
