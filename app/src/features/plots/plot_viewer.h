#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <vector>

#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer_state.h"

class QLabel;
class QHBoxLayout;

namespace kiv {

class EllipsisLabel;
class ModalBarrier;

// The chart of the viewer with its gestures: wheel zoom about the pointer, horizontal drag pans,
// double click resets, hovering shows the read-out.
class PlotChartArea : public QWidget {
  Q_OBJECT

 public:
  PlotChartArea(PlotViewerState& state, std::function<void()> changed, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PlotViewerState& m_state;
  std::function<void()> m_changed;
  bool m_pressed = false;
  double m_lastX = 0;
};

// The large interactive window of a 2-D plot: title row with the scale selector, domain badge,
// export and close; a strip with the legend, zoom bar and style selector; the chart; and a footer
// with the visible y range and the sample count. It writes nothing back into the sheet.
class PlotViewer : public QFrame {
  Q_OBJECT

 public:
  static constexpr QSize kPreferredSize{700, 500};
  // Writes a page and hands it to the browser; true when that worked.
  using HtmlOpener = std::function<bool(const QString& html, const QString& name)>;

  explicit PlotViewer(PlotDataDto plot, HtmlOpener openHtml = {}, QWidget* parent = nullptr);

  // Opens the viewer of a record as a modal window over the window of context; line is the text
  // of the sheet line that made the record, which names what is plotted in the title.
  static QPointer<ModalBarrier> open(QWidget* context, const PlotDataDto& plot, HtmlOpener openHtml = {},
                                     const QString& line = {});

  // The sheet line the plot comes from; the title names what it plots.
  void setSourceLine(const QString& line);

  PlotViewerState& state() { return m_state; }
  PlotChartArea* chartArea() const { return m_chart; }
  QString titleText() const;
  QString footerRangeText() const;
  QString samplingText() const;

  void openManualRangeDialog();
  void openInBrowser();
  // Shows the state again after any change.
  void refresh();

 private:
  void buildTitleRow(QHBoxLayout& row);
  QWidget* buildToolStrip();
  void closeViewer();

  PlotViewerState m_state;
  HtmlOpener m_openHtml;
  QString m_sourceLine;
  PlotControlButtons m_buttons{*this, [this] { refresh(); }};
  EllipsisLabel* m_title = nullptr;
  PlotChartArea* m_chart = nullptr;
  EllipsisLabel* m_footerRange = nullptr;
  QLabel* m_sampling = nullptr;
  PlotControlButton* m_domainBadge = nullptr;
  PlotControlButton* m_zoomPill = nullptr;
  std::vector<std::pair<PlotControlButton*, PlotScaleMode>> m_scaleSegments;
  std::vector<std::pair<PlotControlButton*, Plot2dStyle>> m_styleSegments;
  std::vector<PlotControlButton*> m_curveChips;
  std::vector<std::pair<PlotControlButton*, std::pair<double, double>>> m_symmetricSegments;
  PlotControlButton* m_fullSegment = nullptr;
  std::vector<std::pair<PlotControlButton*, double>> m_presets;
};

}  // namespace kiv
