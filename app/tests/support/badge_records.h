#pragma once

#include <QVariant>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/features/editor/results/badges/badge_kit.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"

// Records and a clock for the badge tests.
namespace kiv::test {

// The summary of a stream of `length` elements from 1 to length, with 1 and 10 as its least and
// greatest values.
inline StreamSummaryDto streamSummaryOf(uint64_t length) {
  StreamSummaryDto summary;
  summary.length = length;
  summary.min = 1;
  summary.max = 10;
  summary.first_text = "1";
  summary.last_text = std::to_string(length);
  return summary;
}

// A line record carrying one attached record.
template <class Setter>
LineResultDto lineWith(Setter set) {
  LineResultDto line;
  set(line);
  return line;
}

// The badge clock, moved by hand; installed for the life of the object.
class ManualBadgeClock {
 public:
  ManualBadgeClock() {
    setBadgeClockForTests([this] { return m_now; });
  }
  ~ManualBadgeClock() {
    setBadgeClockForTests({});
    setBadgeAnimationsEnabled(true);
  }
  void advance(qint64 ms) { m_now += ms; }
  // Moves to a fraction of an animation of durationMs that started at `start`.
  void at(qint64 start, qint64 durationMs, double fraction) {
    m_now = start + std::llround(fraction * static_cast<double>(durationMs));
  }
  qint64 now() const { return m_now; }

 private:
  qint64 m_now = 1000;
};

// A badge of a kind with its reports collected.
struct BadgeProbe {
  std::unique_ptr<ResultBadge> badge;
  std::vector<QVariant> changes;
  int rerolls = 0;
  int histories = 0;
  int inspections = 0;

  BadgeProbe(ResultView view, const LineResultDto& record, BadgeServices services = {}, double rowHeight = 24,
             double fontSize = 14.5, int width = 0) {
    badge = makeResultBadge(view, services, nullptr);
    BadgeCallbacks callbacks;
    callbacks.changed = [this](const QVariant& value) { changes.push_back(value); };
    callbacks.reroll = [this] { ++rerolls; };
    callbacks.showHistory = [this] { ++histories; };
    callbacks.inspect = [this] { ++inspections; };
    badge->setCallbacks(std::move(callbacks));
    badge->setMetrics(rowHeight, fontSize);
    badge->setRecord(record);
    badge->show();
    badge->resize(width > 0 ? width : static_cast<int>(badge->preferredWidth() + 0.5),
                  static_cast<int>(rowHeight));
  }
  template <class Badge>
  Badge& as() {
    return static_cast<Badge&>(*badge);
  }
};

}  // namespace kiv::test
