/*
 * Holds the state that outlives a single evaluation of a line: drawn cards and bags, spinners,
 * shuffles, timers, and the history of dice rolls. One process-wide registry, guarded by one lock,
 * keeps both kinds under the document id and line index. Evaluated lines come in through the two
 * hooks set by install_activity_registry; later commands address an activity by the id in its
 * snapshot. Timers do not tick: a state stores the elapsed time and a start instant, and each
 * snapshot works out the rest from the current time.
 */
#include "kiv/engine/state/activities/activity_registry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/random/random.h"
#include "kiv/engine/evaluator/activities/activity_hooks.h"
#include "kiv/engine/evaluator/runtime/poisonable_lock.h"

namespace kiv {
namespace {

using std::chrono::nanoseconds;
using LineKey = std::pair<std::string, uint64_t>;

// A line's rolls, when the newest was recorded, and whether a reroll was asked for since.
struct RollHistory {
  std::deque<wire::RollRecordDto> records;
  nanoseconds last_recorded{0};
  bool reroll_asked = false;
};

// `activities` is keyed by activity id and `line_keys` maps a line to the id it owns, so the two
// must be changed together. The ordered maps sort by document first, which keeps the lines of one
// document side by side for forget_document_activities.
struct ActivityRegistry {
  PoisonableMutex lock;
  std::unordered_map<std::string, ActivityState> activities;
  std::map<LineKey, std::string> line_keys;
  std::map<LineKey, RollHistory> roll_histories;
  // The last id handed out. It never goes back, so the id of a replaced activity is not given to
  // another one.
  uint64_t id_counter = 0;
};

// Created on first use and never destroyed: evaluations may still run while the process exits.
ActivityRegistry& registry() {
  static ActivityRegistry* instance = new ActivityRegistry();
  return *instance;
}

nanoseconds steady_now() {
  return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Null stands for the steady clock.
std::atomic<MonotonicClock> g_clock{nullptr};

nanoseconds clock_now() {
  MonotonicClock clock = g_clock.load();
  return clock ? clock() : steady_now();
}

// Signed overflow is undefined, so the sum is capped before it is made. Only the upper end is
// guarded, which is enough because total_time passes a `b` of zero or more.
nanoseconds saturating_add(nanoseconds a, nanoseconds b) {
  if (b.count() > 0 && a.count() > std::numeric_limits<int64_t>::max() - b.count()) return nanoseconds::max();
  return a + b;
}

// Elapsed plus, while the clock runs, the time since it started; an instant before the start
// counts as no time.
nanoseconds total_time(const ActivityState& state, nanoseconds now) {
  if (!state.started) return state.elapsed;
  return saturating_add(state.elapsed, std::max(now - *state.started, nanoseconds{0}));
}

nanoseconds duration_of(const ActivitySpec& spec) {
  return std::chrono::seconds(spec.duration_seconds) + nanoseconds(spec.duration_nanos);
}

// The kinds that draw a result as soon as they are created; the two timers wait for a command
// instead. A new kind counts as a pick unless it is excluded here.
bool is_pick_kind(ActivityKind kind) {
  return kind != ActivityKind::Countdown && kind != ActivityKind::Stopwatch;
}

// Stops at the largest value instead of wrapping to 0, so a later state never carries a lower
// revision than an earlier one.
void raise_revision(ActivityState& state) {
  if (state.revision != std::numeric_limits<uint32_t>::max()) ++state.revision;
}

// Hours are not wrapped into days: 90061 seconds read "25:01:01".
std::string clock_text(uint64_t seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>((seconds / 60) % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += " · ";
    out += texts[i];
  }
  return out;
}

bool same_configuration(const ActivitySpec& a, const ActivitySpec& b) {
  return a.kind == b.kind && a.items == b.items && a.card_count == b.card_count &&
         a.duration_seconds == b.duration_seconds && a.duration_nanos == b.duration_nanos &&
         a.question == b.question;
}

EvalError unavailable() {
  return EvalError::message("Activity state unavailable");
}

// Stopping folds the running stretch into `elapsed` before the start is cleared, since total_time
// needs both. Starting leaves `elapsed` alone, so the clock resumes where it stopped.
void toggle_clock(ActivityState& state, nanoseconds now) {
  if (state.started) {
    state.elapsed = total_time(state, now);
    state.started.reset();
  } else {
    state.started = now;
  }
}

// One press of the activity: a draw, a spin, a shuffle, or a start or stop of the clock. The
// revision rises only on success.
Result<std::monostate> activate(ActivityState& state, nanoseconds now) {
  switch (state.spec.kind) {
    case ActivityKind::Cards:
    case ActivityKind::Bag: {
      const uint64_t needed = state.spec.kind == ActivityKind::Cards ? state.spec.card_count : 1;
      // Checked before anything is cleared, so a refused draw keeps both the previous hand and the
      // pool.
      if (state.pool.size() < needed) return EvalError::message("Not enough items remain. Reset to refill.");
      state.drawn.clear();
      for (uint64_t i = 0; i < needed; ++i) {
        const uint64_t index = random_index(state.pool.size());
        std::string text = std::move(state.pool[index]);
        // The last item fills the gap, which avoids shifting the rest: taking B from A B C D
        // leaves A D C. The pool's order does not matter, as each draw picks at random. The test
        // avoids moving the last item onto itself.
        if (index + 1 != state.pool.size()) state.pool[index] = std::move(state.pool.back());
        state.pool.pop_back();
        state.drawn.push_back(std::move(text));
      }
      break;
    }
    case ActivityKind::Spinner:
    case ActivityKind::EightBall:
      // The result is indexed straight from the items, so these kinds need at least one. Nothing
      // leaves the pool, and the same item can come up again.
      state.selected = random_index(state.spec.items.size());
      state.drawn = {state.spec.items[state.selected]};
      break;
    case ActivityKind::Shuffle:
      state.drawn = state.spec.items;
      std::shuffle(state.drawn.begin(), state.drawn.end(), thread_random_engine());
      break;
    case ActivityKind::Countdown:
      // A countdown that has run out starts over from its full length; before that, a press pauses
      // or resumes it. One of 10 seconds paused at 4 goes on with 6 left.
      if (total_time(state, now) >= duration_of(state.spec)) {
        state.elapsed = nanoseconds{0};
        state.started = now;
      } else {
        toggle_clock(state, now);
      }
      break;
    case ActivityKind::Stopwatch: toggle_clock(state, now); break;
  }
  raise_revision(state);
  return std::monostate{};
}

}  // namespace

// Null brings back the steady clock. Start instants already stored are not converted, so a change
// of clock belongs before any timer is started.
void set_activity_clock(MonotonicClock clock) {
  g_clock.store(clock);
}

Result<std::monostate> apply_activity_command(ActivityState& state, wire::ActivityCommand command,
                                              nanoseconds now) {
  switch (command) {
    case wire::ActivityCommand::Refresh: return std::monostate{};
    // Refills the pool from the spec and leaves nothing drawn, also for the kinds that draw on
    // creation: their label reads "Ready" until the next activation. A timer ends up stopped at
    // zero.
    case wire::ActivityCommand::Reset:
      state.pool = state.spec.items;
      state.drawn.clear();
      state.elapsed = nanoseconds{0};
      state.started.reset();
      raise_revision(state);
      return std::monostate{};
    case wire::ActivityCommand::Activate: return activate(state, now);
  }
  return EvalError::message("Unknown activity command");
}

wire::ActivitySnapshotDto activity_snapshot(const ActivityState& state, nanoseconds now) {
  const ActivityKind kind = state.spec.kind;
  const nanoseconds total = total_time(state, now);
  const nanoseconds duration = duration_of(state.spec);
  bool done = false;
  if (kind == ActivityKind::Cards || kind == ActivityKind::Bag) done = state.pool.empty();
  if (kind == ActivityKind::Countdown) done = total >= duration;

  wire::ActivitySnapshotDto snapshot;
  snapshot.id = state.id;
  snapshot.kind = kind;
  if (kind == ActivityKind::Countdown) {
    const nanoseconds left = total >= duration ? nanoseconds{0} : duration - total;
    const uint64_t millis = static_cast<uint64_t>(left.count() / 1000000);
    // Rounded up to whole seconds, so a countdown of 10 seconds still shows 10 after 300 ms: 9700
    // ms give 9 plus 1. The stopwatch below rounds down, showing full seconds passed.
    snapshot.label = clock_text(millis / 1000 + (millis % 1000 != 0 ? 1 : 0));
  } else if (kind == ActivityKind::Stopwatch) {
    snapshot.label = clock_text(static_cast<uint64_t>(total.count() / 1000000000));
  } else {
    snapshot.label = state.drawn.empty() ? "Ready" : joined(state.drawn);
  }
  // A spinner shows its whole wheel, with `selected_index` marking the result; the other kinds
  // show just what was drawn.
  snapshot.items = kind == ActivityKind::Spinner ? state.spec.items : state.drawn;
  if (kind == ActivityKind::Bag) snapshot.counts = activity_counts(state.pool);
  snapshot.remaining = static_cast<uint32_t>(state.pool.size());
  snapshot.revision = state.revision;
  snapshot.selected_index = static_cast<uint32_t>(state.selected);
  // Nothing clears `started` when a countdown runs out, so `done` has to mask it here.
  snapshot.is_running = state.started.has_value() && !done;
  snapshot.is_done = done;
  // A zero length would divide by zero. The total goes on growing after the end, hence the cap at
  // 1.
  if (kind == ActivityKind::Countdown && duration.count() != 0) {
    const double seconds = static_cast<double>(total.count()) / 1e9;
    const double length = static_cast<double>(duration.count()) / 1e9;
    snapshot.progress = std::min(seconds / length, 1.0);
  }
  return snapshot;
}

std::vector<wire::ActivityCountDto> activity_counts_from_map(std::map<std::string, uint32_t> counts,
                                                             const double& divisor) {
  std::vector<wire::ActivityCountDto> records;
  records.reserve(counts.size());
  while (!counts.empty()) {
    // Keys inside a map are const; extracting the node lets the text be moved out instead of
    // copied. The records keep the map's order.
    auto node = counts.extract(counts.begin());
    const uint32_t count = node.mapped();
    records.push_back({std::move(node.key()), count, static_cast<double>(count) / divisor});
  }
  return records;
}

// Counts equal texts and scales each count by the largest, as for bars of a chart: "a", "b", "a"
// gives a with 2 and 1.0, b with 1 and 0.5.
std::vector<wire::ActivityCountDto> activity_counts(const std::vector<std::string>& texts) {
  std::map<std::string, uint32_t> counts;  // std::string compares byte-wise
  for (const std::string& text : texts) ++counts[text];
  uint32_t largest = 1;
  for (const auto& [text, count] : counts) largest = std::max(largest, count);
  return activity_counts_from_map(std::move(counts), static_cast<double>(largest));
}

// Evaluating an unchanged line again finds its activity and returns the current state, so cards
// are not redrawn and timers keep running. A changed configuration discards the old activity and
// makes a new one under a new id.
Result<wire::ActivitySnapshotDto> create_activity(std::string_view document_id, uint64_t line_index,
                                                  ActivitySpec spec) {
  ActivityRegistry& reg = registry();
  PoisonGuard guard(reg.lock);
  if (guard.poisoned()) return unavailable();
  const nanoseconds now = clock_now();
  const LineKey key{std::string(document_id), line_index};

  if (auto line = reg.line_keys.find(key); line != reg.line_keys.end()) {
    if (auto found = reg.activities.find(line->second);
        found != reg.activities.end() && same_configuration(found->second.spec, spec)) {
      return activity_snapshot(found->second, now);
    }
    // The old activity goes before the limit is checked, so that replacing one is possible when
    // the registry is full. Its id is read from the line entry, which must therefore be erased
    // second.
    reg.activities.erase(line->second);
    reg.line_keys.erase(line);
  }
  if (reg.activities.size() >= kMaxActivities) return EvalError::message("Too many active activities");
  if (reg.id_counter == std::numeric_limits<uint64_t>::max()) return EvalError(EvalError::Overflow{});
  ++reg.id_counter;

  ActivityState state;
  state.id = std::to_string(reg.id_counter);
  state.pool = spec.items;
  state.spec = std::move(spec);
  if (is_pick_kind(state.spec.kind)) {
    // A first draw that fails, such as 5 cards from 3 items, returns before anything is registered
    // for the line.
    KIV_TRY(std::monostate activated, activate(state, now));
    (void)activated;
  }
  wire::ActivitySnapshotDto snapshot = activity_snapshot(state, now);
  reg.line_keys[key] = state.id;
  std::string id = state.id;
  reg.activities.emplace(std::move(id), std::move(state));
  return snapshot;
}

Result<wire::ActivitySnapshotDto> run_activity_command(std::string_view id, wire::ActivityCommand command) {
  ActivityRegistry& reg = registry();
  PoisonGuard guard(reg.lock);
  if (guard.poisoned()) return unavailable();
  auto found = reg.activities.find(std::string(id));
  // An id goes stale when its line's configuration changes or its document is forgotten.
  if (found == reg.activities.end()) {
    return EvalError::message("This activity has changed; refresh the document");
  }
  const nanoseconds now = clock_now();
  // Applied to a copy, so that a failed command leaves the state as it was.
  ActivityState changed = found->second;
  KIV_TRY(std::monostate applied, apply_activity_command(changed, command, now));
  (void)applied;
  found->second = std::move(changed);
  return activity_snapshot(found->second, now);
}

void store_activity_entry(std::string_view document_id, uint64_t line_index, wire::RollRecordDto record) {
  ActivityRegistry& reg = registry();
  PoisonGuard guard(reg.lock);
  if (guard.poisoned()) return;
  RollHistory& history = reg.roll_histories[LineKey{std::string(document_id), line_index}];
  const nanoseconds now = clock_now();
  // A fresh roll that nobody asked for, within the rest time of the last one, comes from a line still
  // being typed ("4d6", "4d6 d", … on the way to "4d6 drop lowest"): it replaces that roll, so the
  // history holds the rolls of texts that rested and every reroll the user asked for.
  const bool superseded =
      !history.records.empty() && !history.reroll_asked && now - history.last_recorded < kRollRestTime;
  if (superseded) {
    history.records.back() = std::move(record);
  } else {
    if (history.records.size() >= kRollHistoryLength) history.records.pop_front();
    history.records.push_back(std::move(record));
  }
  // Moved on by replacing rolls too, so a run of edits, each within the rest time of the one
  // before, collapses into a single record.
  history.last_recorded = now;
  history.reroll_asked = false;
}

// A missing document or line matches all of them. Lines without a history get no mark and need
// none, as their first roll is appended anyway.
void note_reroll_asked(std::optional<std::string_view> document_id, std::optional<uint64_t> line_index) {
  ActivityRegistry& reg = registry();
  PoisonGuard guard(reg.lock);
  if (guard.poisoned()) return;
  for (auto& [key, history] : reg.roll_histories) {
    if ((!line_index || key.second == *line_index) && (!document_id || key.first == *document_id))
      history.reroll_asked = true;
  }
}

wire::RollHistoryDto roll_history(std::string_view document_id, uint64_t line_index) {
  wire::RollHistoryDto history;
  {
    // The lock covers only the copying; the formatting and counting below work on the copy. A
    // poisoned lock reads as an empty history.
    ActivityRegistry& reg = registry();
    PoisonGuard guard(reg.lock);
    if (!guard.poisoned()) {
      auto found = reg.roll_histories.find(LineKey{std::string(document_id), line_index});
      if (found != reg.roll_histories.end()) {
        history.records.assign(found->second.records.begin(), found->second.records.end());
      }
    }
  }
  if (history.records.empty()) {
    history.label = "—";
    return history;
  }
  std::vector<std::string> totals;
  totals.reserve(history.records.size());
  double sum = 0;
  std::map<std::string, double> value_of;
  for (const wire::RollRecordDto& record : history.records) {
    totals.push_back(format_with_precision(record.total, 6));
    // Totals are counted by their text, and this map leads back to the number for the sort below:
    // byte order would put "10" before "9".
    value_of[totals.back()] = record.total;
    sum += record.total;
  }
  history.totals = activity_counts(totals);
  std::stable_sort(history.totals.begin(), history.totals.end(),
                   [&](const wire::ActivityCountDto& a, const wire::ActivityCountDto& b) {
                     return value_of[a.name] < value_of[b.name];
                   });
  history.label = format_with_precision(sum / static_cast<double>(history.records.size()), 2);
  return history;
}

bool forget_document_activities(std::string_view document_id) {
  ActivityRegistry& reg = registry();
  PoisonGuard guard(reg.lock);
  if (guard.poisoned()) return false;
  const std::string document(document_id);
  const LineKey first{document, 0};
  bool forgot = false;
  for (auto it = reg.line_keys.lower_bound(first);
       it != reg.line_keys.end() && it->first.first == document;) {
    reg.activities.erase(it->second);
    it = reg.line_keys.erase(it);
    forgot = true;
  }
  for (auto it = reg.roll_histories.lower_bound(first);
       it != reg.roll_histories.end() && it->first.first == document;) {
    it = reg.roll_histories.erase(it);
    forgot = true;
  }
  return forgot;
}

namespace {

Result<wire::ActivitySnapshotDto> create_from_line(std::string_view document_id, uint64_t line_index,
                                                   ActivitySpec spec) {
  return create_activity(document_id, line_index, std::move(spec));
}

void record_from_line(std::string_view document_id, uint64_t line_index, const RollState& roll) {
  store_activity_entry(document_id, line_index, wire::RollRecordDto{roll.expression, roll.total, roll.rolls});
}

}  // namespace

void install_activity_registry() {
  install_activity_hooks(&create_from_line, &record_from_line);
}

}  // namespace kiv
