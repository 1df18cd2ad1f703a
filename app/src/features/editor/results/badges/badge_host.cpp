/*
 * Keeps the badge widgets of a results column in step with the rows in view. During a sync, badges
 * whose line and view kind are unchanged move from m_badges into a new map, missing ones are made
 * and wired to the sinks under their line index, and whatever is left in the old map is retired.
 * Afterwards the map holds just what that sync placed, and badge(line) looks it up there.
 */
#include "kiv/app/features/editor/results/badges/badge_host.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kiv {

// Tests the control records in turn and takes the first one present; a line without any of these
// six gives an empty string.
QString controlLabelOf(const LineResultDto& line) {
  if (line.slider()) return qtText(line.slider()->label);
  if (line.stepper()) return qtText(line.stepper()->label);
  if (line.toggle()) return qtText(line.toggle()->label);
  if (line.choice()) return qtText(line.choice()->label);
  if (line.rating()) return qtText(line.rating()->label);
  if (line.color()) return qtText(line.color()->label);
  return {};
}

BadgeHost::BadgeHost(QWidget& column, Sinks sinks) : m_column(&column), m_sinks(std::move(sinks)) {}

BadgeHost::~BadgeHost() = default;

ResultBadge* BadgeHost::badge(int line) const {
  const auto found = m_badges.find(line);
  return found == m_badges.end() ? nullptr : found->second.widget.get();
}

void BadgeHost::sync(const std::vector<Row>& rows, const std::function<const LineResultDto*(int)>& record,
                     double rowHeight, double fontSize) {
  if (!m_column) return;
  std::map<int, Placed> kept;
  for (const Row& row : rows) {
    if (!isBadgeView(row.view)) continue;
    const LineResultDto* line = record(row.line);
    // A line without a record is not carried over, so a badge it already had is retired below.
    if (!line) continue;
    auto found = m_badges.find(row.line);
    Placed placed;
    // When the view kind differs, the old badge stays in m_badges for the retiring loop and a new
    // one is made.
    if (found != m_badges.end() && found->second.view == row.view) {
      placed = std::move(found->second);
      m_badges.erase(found);
    } else {
      placed.view = row.view;
      placed.widget = makeResultBadge(row.view, m_services, m_column);
      if (!placed.widget) continue;
      const int index = row.line;
      BadgeCallbacks callbacks;
      callbacks.changed = [this, index](const QVariant& value) {
        if (m_sinks.changed) m_sinks.changed(index, value);
      };
      callbacks.reroll = [this, index] {
        if (m_sinks.reroll) m_sinks.reroll(index);
      };
      callbacks.showHistory = [this, index] {
        if (m_sinks.showHistory) m_sinks.showHistory(index);
      };
      callbacks.inspect = [this, index] {
        if (m_sinks.inspect) m_sinks.inspect(index);
      };
      placed.widget->setCallbacks(std::move(callbacks));
    }
    ResultBadge& widget = *placed.widget;
    // Metrics and record come before preferredWidth(), which measures the record's text at the
    // current font size.
    widget.setMetrics(rowHeight, fontSize);
    widget.setRecord(*line);
    const double width = std::min(widget.preferredWidth(), row.box.width());
    // Rounding the left edge down and the width up keeps the right end covered: right 200 and
    // width 63.4 give x 136 and width 64.
    widget.setGeometry(static_cast<int>(std::floor(row.box.right() - width)),
                       static_cast<int>(std::round(row.box.top())), static_cast<int>(std::ceil(width)),
                       static_cast<int>(std::round(rowHeight)));
    widget.show();
    kept.emplace(row.line, std::move(placed));
  }
  // The rest leave; a badge may be inside its own event handler (its report re-evaluated the
  // sheet), so it is deleted once control is back in the event loop.
  for (auto& [line, placed] : m_badges) {
    placed.widget->hide();
    placed.widget.release()->deleteLater();
  }
  // The old entries were released above, so this assignment deletes no widget.
  m_badges = std::move(kept);
}

}  // namespace kiv
