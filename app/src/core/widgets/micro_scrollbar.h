#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <optional>

#include "kiv/app/core/services/single_shot_timer.h"

class QAbstractScrollArea;
class QScrollBar;

namespace kiv {

class AppTokens;

struct MicroThumbStyle {
  double thickness;
  QColor color;
  double radius;
};

// A thick muted thumb while the pointer is over the strip, a thin hairline one otherwise.
MicroThumbStyle microThumbStyle(bool hovered, const AppTokens& tokens);

// The scroll position of a pane as the thumb sees it.
struct ScrollRange {
  int minimum = 0;
  int maximum = 0;
  int pageStep = 0;
  int value = 0;
};

// The thumb inside a strip of the given size at its right edge; none while nothing scrolls.
std::optional<QRectF> microThumbRect(const QSizeF& strip, const ScrollRange& range, double thickness);
// The scroll value that puts the thumb's top at thumbTop.
int microValueForThumbTop(const QSizeF& strip, const ScrollRange& range, double thumbTop);

// A thin scrollbar drawn over the right edge of a scroll area, in place of its own. It shows
// while the pane scrolls, fades 800 ms after scrolling stops, and can be dragged; the content
// under it keeps every pointer event that is not a drag of the thumb.
class MicroScrollbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStripWidth = 14;
  static constexpr std::chrono::milliseconds kFadeDelay{800};

  explicit MicroScrollbar(QAbstractScrollArea& area,
                          std::unique_ptr<SingleShotTimer> fadeTimer = makeQtSingleShotTimer());

  bool isThumbShown() const { return m_shown; }
  bool isHovered() const { return m_hovered; }
  ScrollRange range() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();
  void onScrolled();
  void setHovered(bool hovered);
  bool handleMouse(QEvent* event);
  // The area while it is one: none once its destruction has begun, when it is only a widget whose
  // scroll-area part is gone and must not be called.
  QAbstractScrollArea* liveArea() const;

  // Held as plain objects, so that holding them never takes a dying area for a scroll area.
  QPointer<QObject> m_area;
  QPointer<QObject> m_viewport;
  QPointer<QScrollBar> m_bar;
  std::unique_ptr<SingleShotTimer> m_fadeTimer;
  bool m_shown = false;
  bool m_hovered = false;
  std::optional<double> m_dragOffset;
};

}  // namespace kiv
