/*
 * Evaluates lines against a clock that advances at every reading, to check that date words within
 * a line share one instant while a later line takes a new one. Each test feeds its lines in order
 * to one Evaluator, so a name bound earlier stays readable, and the clock counts its readings.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "sheet_support.h"

namespace kiv {
namespace {

// A clock that moves on by `step` seconds at every reading, as a real one does (more slowly)
// between two words of a line.
struct TickingClock {
  ClockReading reading = test::fixed_reading();
  int64_t step = 1;
  int reads = 0;

  ClockReading operator()() {
    ++reads;
    reading.unix_seconds += step;
    return reading;
  }
};

std::string shown_line(std::string_view text, uint64_t index, Evaluator& ev) {
  ev.line_number = index + 1;
  return test::shown(evaluate_line(text, index, ev));
}

TEST(OneClockReadingPerLine, EveryDateWordOfALineSeesOneInstant) {
  auto clock = std::make_shared<TickingClock>();
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  // The lambda shares ownership of the clock, so the readings made through the evaluator show up
  // in `clock->reads`.
  ev.clock = [clock] { return (*clock)(); };
  ev.zone = fixed_zone(test::fixed_reading().local_offset_seconds);

  // Separate readings one second apart would leave 5399 s here, not 90 min.
  EXPECT_EQ(shown_line("now - (now - 90 min)", 0, ev), "1.5 hours");
  EXPECT_EQ(shown_line("(now - (now - 90 min)) in min", 1, ev), "90 min");
  EXPECT_EQ(shown_line("now - now", 2, ev), "0 hours");
  EXPECT_EQ(shown_line("today - today", 3, ev), "0 days");
  // The four lines hold eight date words, so a reading per word would give 8.
  EXPECT_EQ(clock->reads, 4) << "one reading per line";
}

TEST(OneClockReadingPerLine, EachLineReadsTheClockAnew) {
  auto clock = std::make_shared<TickingClock>();
  clock->step = 30;
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.clock = [clock] { return (*clock)(); };
  ev.zone = fixed_zone(test::fixed_reading().local_offset_seconds);

  shown_line("start = now", 0, ev);
  shown_line("1 + 1", 1, ev);  // reads no clock
  // `start` took the reading at +30 s and this line takes the one at +60 s; a reading on the line
  // between would make it 60 s.
  EXPECT_EQ(shown_line("(now - start) in seconds", 2, ev), "30 s");
  EXPECT_EQ(clock->reads, 2);
}

}  // namespace
}  // namespace kiv
