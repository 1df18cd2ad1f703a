#pragma once

#include <QPointF>
#include <QPointer>
#include <vector>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"

class QLabel;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace kiv {

// The points of the sparkline of preview bytes in a w × h box: byte v at height v / 255 × h above
// the bottom, kept 1 px inside the box; none without bytes or room.
std::vector<QPointF> streamSparklinePoints(const std::vector<uint8_t>& bytes, double w, double h);

// A stream line's chip: a sparkline of the stream's shape, its element count and "items". A click
// opens the stream inspector.
class StreamChip : public ResultBadge {
  Q_OBJECT

 public:
  explicit StreamChip(QWidget* parent = nullptr) : ResultBadge(parent) {}

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;
  const StreamSummaryDto& summary() const { return m_summary; }
  QString tooltipText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  StreamSummaryDto m_summary;
};

// The dialog that pages through a stream's elements, 50 at a time, with its summary as metric
// cards and copies of the elements. It asks the engine for the whole sheet's text with the line's
// index in it, so names defined on other lines count.
class StreamInspectorDialog : public DialogSurface {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 50;
  static constexpr int64_t kCopyLimit = 10000;
  using Slice = decltype(BadgeServices::streamSlice);

  StreamInspectorDialog(StreamSummaryDto summary, int lineIndex, QString sheetText, Slice slice,
                        QWidget* parent = nullptr);

  // Opens the inspector as a dialog of the window of context; none without a window.
  static QPointer<StreamInspectorDialog> show(QWidget* context, int lineIndex, const QString& sheetText,
                                              const StreamSummaryDto& summary, Slice slice);

  int64_t length() const;
  int64_t totalPages() const;
  int64_t page() const { return m_page; }
  const QStringList& items() const { return m_items; }
  QString pagerText() const;
  bool pagerVisible() const { return totalPages() > 1; }
  bool canGoBack() const { return m_page >= 1; }
  bool canGoForward() const { return m_page < totalPages() - 1; }
  QStringList cardTexts() const;  // "LABEL=value" per card
  QString titleText() const;
  QString subtitleText() const;
  // The texts the copy buttons copy; none when the engine failed.
  std::optional<QString> copyAllText() const;
  std::optional<QString> csvText() const;

  void loadPage(int64_t page);
  void copyAll();
  void copyCsv();
  void copyItem(int index);
  // Closes the dialog: its barrier when it is shown in one.
  void close();

 private:
  std::optional<QStringList> fetch(uint64_t offset, uint64_t count) const;
  void build();
  void refresh();

  StreamSummaryDto m_summary;
  int m_lineIndex = 0;
  QString m_sheetText;
  Slice m_slice;
  int64_t m_page = 0;
  QStringList m_items;
  bool m_loading = false;
  // The column headers, kept over the list's rows (inside its frame).
  QHBoxLayout* m_tableHeader = nullptr;
  QListWidget* m_list = nullptr;
  QLabel* m_empty = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_pager = nullptr;
  QLabel* m_pageLabel = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
};

}  // namespace kiv
