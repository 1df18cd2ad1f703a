#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/evaluator/activities/activity_spec.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/roll_state.h"

namespace kiv {

// The process-wide activities of sheet lines (card draws, spinners, bags, timers, …) and the roll
// histories of dice lines, both keyed by (document id, 0-based line index) and guarded by one lock.

inline constexpr size_t kMaxActivities = 1024;
inline constexpr size_t kRollHistoryLength = 200;
// A fresh roll of a line within this time of its last one, with no reroll asked for in between,
// replaces that roll in the history: the line's text changed while it was being typed.
inline constexpr std::chrono::nanoseconds kRollRestTime = std::chrono::milliseconds(1500);

// Readings of a monotonic clock as time since an arbitrary fixed start; never goes back.
using MonotonicClock = std::chrono::nanoseconds (*)();
// Timers read this clock; tests hand in a fake one. Passing nullptr restores the steady clock.
void set_activity_clock(MonotonicClock clock);

// The live state of one activity.
struct ActivityState {
  std::string id;
  ActivitySpec spec;
  std::vector<std::string> pool;        // still to be drawn (cards, bag)
  std::vector<std::string> drawn;       // the outcome of the last activation
  std::chrono::nanoseconds elapsed{0};  // clock time gathered while paused
  std::optional<std::chrono::nanoseconds> started;
  uint64_t selected = 0;
  uint32_t revision = 0;
};

// Finds the line's activity when its configuration is unchanged (no activation, same revision), or
// replaces it by a new one; a new pick activity is activated once.
Result<wire::ActivitySnapshotDto> create_activity(std::string_view document_id, uint64_t line_index,
                                                  ActivitySpec spec);
// Applies a command to the activity with that id and answers its fresh snapshot.
Result<wire::ActivitySnapshotDto> run_activity_command(std::string_view id, wire::ActivityCommand command);

// Applies one command at the instant `now`; on failure the state is unchanged.
Result<std::monostate> apply_activity_command(ActivityState& state, wire::ActivityCommand command,
                                              std::chrono::nanoseconds now);
// Reads the state at the instant `now`.
wire::ActivitySnapshotDto activity_snapshot(const ActivityState& state, std::chrono::nanoseconds now);

// Each distinct text with its count and share of the largest count, in byte order of the texts.
std::vector<wire::ActivityCountDto> activity_counts(const std::vector<std::string>& texts);
std::vector<wire::ActivityCountDto> activity_counts_from_map(std::map<std::string, uint32_t> counts,
                                                             const double& divisor);

// Appends a roll to the line's history, dropping the oldest beyond the last 200; a roll that
// supersedes the last one (see kRollRestTime) replaces it.
void store_activity_entry(std::string_view document_id, uint64_t line_index, wire::RollRecordDto record);
// The user asked to roll the line again: its next roll is added to the history whenever it comes.
// Without a document id, the line of every document; without a line, every line.
void note_reroll_asked(std::optional<std::string_view> document_id, std::optional<uint64_t> line_index);
// The line's rolls, oldest first, with the distribution of their totals and their mean.
wire::RollHistoryDto roll_history(std::string_view document_id, uint64_t line_index);

// Forgets every activity and roll history of a document; answers whether it had any.
bool forget_document_activities(std::string_view document_id);

// Lets evaluation reach the registry: creating activities and recording fresh rolls.
void install_activity_registry();

}  // namespace kiv
