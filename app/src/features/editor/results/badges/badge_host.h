#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "kiv/app/features/editor/results/badges/result_badge.h"

class QWidget;

namespace kiv {

// The label of a line's control record, as the change report carries it.
QString controlLabelOf(const LineResultDto& line);

// The badges of one results column: one widget per row in view whose line shows a badge view,
// placed at the row's right end and kept (with its local state) while the line stays in view
// with the same kind of view. Rows that scroll out lose their badge.
class BadgeHost {
 public:
  struct Row {
    int line = 0;  // 0-based
    QRectF box;    // the row's box in the column
    ResultView view = ResultView::nothing;
  };
  // Where a badge's reports go, by 0-based line.
  struct Sinks {
    std::function<void(int line, const QVariant& value)> changed;
    std::function<void(int line)> reroll;
    std::function<void(int line)> showHistory;
    std::function<void(int line)> inspect;
  };

  BadgeHost(QWidget& column, Sinks sinks);
  ~BadgeHost();

  void setServices(BadgeServices services) { m_services = std::move(services); }
  const BadgeServices& services() const { return m_services; }

  // Shows the badges of rows (those of other views get none); record(line) gives each line's record.
  void sync(const std::vector<Row>& rows, const std::function<const LineResultDto*(int)>& record,
            double rowHeight, double fontSize);
  ResultBadge* badge(int line) const;

 private:
  struct Placed {
    ResultView view;
    std::unique_ptr<ResultBadge> widget;
  };

  QPointer<QWidget> m_column;
  Sinks m_sinks;
  BadgeServices m_services;
  std::map<int, Placed> m_badges;
};

}  // namespace kiv
