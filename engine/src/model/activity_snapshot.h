/*
 * Plain data for an activity's state, held by value, with an equality function over all of it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

enum class ActivityKind : uint8_t { Cards, Spinner, EightBall, Bag, Shuffle, Countdown, Stopwatch };

struct ActivityCount {
  std::string name;
  uint32_t count = 0;
  double share = 0;
};

// The state of one activity as the engine reports it.
struct ActivitySnapshot {
  std::string id;
  ActivityKind kind = ActivityKind::Cards;
  std::string label;
  std::vector<std::string> items;
  std::vector<ActivityCount> counts;
  uint32_t remaining = 0;
  uint32_t revision = 0;
  uint32_t selected_index = 0;
  bool running = false;
  bool done = false;
  double progress = 0;
};

// Covers each field, `revision` included, so equal contents under different revisions are unequal.
// A field added to either struct needs its own comparison there.
bool activity_snapshot_eq(const ActivitySnapshot& a, const ActivitySnapshot& b);

}  // namespace kiv
