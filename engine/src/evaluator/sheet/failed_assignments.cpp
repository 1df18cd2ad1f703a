/*
 * Answers which line above last failed to assign a name, through a hash table with linear probing,
 * and which last failed to assign an aggregate word, through a small array by kind. Slots hold
 * indexes into the line entries rather than names, so each call must be given the list that
 * catch_up last took in, and catch_up must run before a look-up. Failed entries are taken in by
 * line order, and a later one overwrites an earlier one of its name.
 */
#include "kiv/engine/evaluator/sheet/failed_assignments.h"

#include <algorithm>
#include <functional>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

constexpr size_t kFirstSlots = 64;

size_t hash_of(std::string_view lowered) {
  return std::hash<std::string_view>{}(lowered);
}

bool names_alike(const LineEntry& entry, std::string_view lowered) {
  std::string scratch;
  return unicode_lower_view(*entry.failed_assignment, scratch) == lowered;
}

// The failed entry at `index`, on line `index` + 1.
FailedAssignment failed_of(const EntriesAbove<LineEntry>& lines, size_t index) {
  return {*lines[index].failed_assignment, index + 1};
}

}  // namespace

// by_aggregate_ has eight places, and of_aggregate answers nothing for a kind beyond them, so a
// longer enum has to fail here instead.
static_assert(static_cast<size_t>(AggregateKind::Count) < 8);

// The table must have slots, and one of them must be empty, or the probing would not end: insert
// grows the table first, and of_name returns early while no name is in.
size_t FailedAssignments::slot_of(const EntriesAbove<LineEntry>& lines, std::string_view lowered,
                                  size_t hash) const {
  // The length is a power of two, so the mask stands for a modulo: with 64 slots, hash 130 starts
  // at slot 2.
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry == kEmpty) return at;
    if (slot.hash == hash && names_alike(lines[slot.entry], lowered)) return at;
  }
}

void FailedAssignments::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kEmpty) continue;
    // The old slots hold distinct names, so the first empty slot will do and no name is read.
    size_t at = slot.hash & mask;
    while (slots_[at].entry != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void FailedAssignments::insert(const EntriesAbove<LineEntry>& lines, const Slot& failed,
                               std::string_view lowered) {
  // At most half the slots are in use: with 64, the 33rd name doubles them to 128, as 66 exceeds
  // 64.
  if ((names_ + 1) * 2 > slots_.size()) grow();
  Slot& slot = slots_[slot_of(lines, lowered, failed.hash)];
  if (slot.entry == kEmpty) ++names_;
  slot = failed;
}

void FailedAssignments::cut_back(const EntriesAbove<LineEntry>& lines) {
  covered_ = lines.size();
  // When no failed entry lies past the cut, the table and the aggregates still stand.
  if (failed_.empty() || failed_.back().entry < covered_) return;
  while (!failed_.empty() && failed_.back().entry >= covered_) failed_.pop_back();
  // The table is made again from the failed entries that stay, in their order, so that each name
  // again finds its latest one.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  names_ = 0;
  for (const Slot& failed : failed_) {
    std::string scratch;
    insert(lines, failed, unicode_lower_view(*lines[failed.entry].failed_assignment, scratch));
  }
  by_aggregate_.fill(kEmpty);
  // An overwritten aggregate index cannot be brought back, so the next look-up sorts the remaining
  // failed entries again from the first.
  aggregates_seen_ = 0;
}

void FailedAssignments::catch_up(const EntriesAbove<LineEntry>& lines) {
  // A cut is told by the length alone: entries already covered must not change unless the list is
  // first seen shorter.
  if (lines.size() < covered_) cut_back(lines);
  for (; covered_ < lines.size(); ++covered_) {
    const LineEntry& entry = lines[covered_];
    if (!entry.failed_assignment) continue;
    std::string scratch;
    const std::string_view lowered = unicode_lower_view(*entry.failed_assignment, scratch);
    const Slot failed{hash_of(lowered), covered_};
    failed_.push_back(failed);
    insert(lines, failed, lowered);
  }
}

std::optional<FailedAssignment> FailedAssignments::of_name(const EntriesAbove<LineEntry>& lines,
                                                           std::string_view lowered) const {
  if (names_ == 0) return std::nullopt;
  const Slot& slot = slots_[slot_of(lines, lowered, hash_of(lowered))];
  if (slot.entry == kEmpty) return std::nullopt;
  return failed_of(lines, slot.entry);
}

std::optional<FailedAssignment> FailedAssignments::of_aggregate(const EntriesAbove<LineEntry>& lines,
                                                                uint8_t kind) {
  if (kind >= by_aggregate_.size()) return std::nullopt;
  // Each failed entry is asked once whether it names an aggregate, when one is first looked up.
  for (; aggregates_seen_ < failed_.size(); ++aggregates_seen_) {
    const size_t index = failed_[aggregates_seen_].entry;
    std::string scratch;
    const std::string_view lowered = unicode_lower_view(*lines[index].failed_assignment, scratch);
    const uint8_t named = aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(lowered)));
    // Entries come in line order, so the last one written is the nearest above.
    if (named < by_aggregate_.size()) by_aggregate_[named] = index;
  }
  if (by_aggregate_[kind] == kEmpty) return std::nullopt;
  return failed_of(lines, by_aggregate_[kind]);
}

}  // namespace kiv
