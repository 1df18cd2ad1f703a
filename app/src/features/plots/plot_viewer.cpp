/*
 * Shows a 2-D plot in a framed window and turns buttons and mouse gestures into changes of one
 * PlotViewerState. The viewer owns that state, and the chart area works on it through a reference.
 * Gestures that move the view change the state and then run the chart's callback, which is
 * refresh(); the button set is given refresh() as well. refresh() copies the state into labels and
 * buttons and asks the chart to repaint, and painting lays the chart out anew from the same state.
 * The widgets must therefore exist before the first refresh(), which ends the constructor.
 */
#include "kiv/app/features/plots/plot_viewer.h"
#include "kiv/app/core/theme/brand_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "kiv/app/core/plots/plot_icons.h"
#include "kiv/app/core/plots/plot_labels.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/plots/chart_painter.h"
#include "kiv/app/features/plots/manual_range_dialog.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_page.h"

namespace kiv {
namespace {

constexpr QColor kZoomIndigo = kBrandIndigo;
constexpr int kChartRadius = 8;
constexpr int kDialogRadius = 12;
const QMargins kScreenInsets(16, 24, 16, 24);

// The colour travels in the palette because a font carries none. palette() gives read-only access,
// so a copy is changed and set back.
void setTextStyle(QLabel& label, const TextStyle& style) {
  label.setFont(style.font());
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, style.color);
  label.setPalette(palette);
}

}  // namespace

// ---- chart area ----

PlotChartArea::PlotChartArea(PlotViewerState& state, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_state(state), m_changed(std::move(changed)) {
  setObjectName(QStringLiteral("plot_chart_area"));
  // Without tracking, Qt sends move events only while a button is held, and the read-out would not
  // follow a hovering pointer.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setMinimumHeight(120);
}

// The layout is computed on every paint from the state and the present size. No geometry is
// cached, so a resize or a state change needs nothing more than a repaint.
void PlotChartArea::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  // The chart's own direction, also when the window is drawn through a scaling view whose painter
  // carries the window's.
  painter.setLayoutDirection(layoutDirection());
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kChartRadius, kChartRadius);
  // The clip has to be set before the fill, so that the background and the curves are both cut at
  // the rounded corners.
  painter.setClipPath(clip);
  painter.fillRect(rect(), tokens.bgSecondary());
  const ChartColors colors = ChartColors::current();
  const ChartLayout layout = layoutChart(m_state.plot(), m_state.chartView(), QSizeF(size()), colors);
  paintChart(painter, layout, m_state.style(), colors);
}

// A press only notes where it happened. The drag starts with the first move, so a plain click
// leaves the view and the cursor alone.
void PlotChartArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressed = true;
  m_lastX = event->position().x();
}

void PlotChartArea::mouseMoveEvent(QMouseEvent* event) {
  const double x = event->position().x();
  // m_pressed tells that the press began on this chart, and buttons() that the left button is
  // still down. If a release never arrived, the next move without the button is treated as
  // hovering.
  if (m_pressed && (event->buttons() & Qt::LeftButton)) {
    if (!m_state.isDragging()) {
      m_state.startDrag();
      setCursor(Qt::ClosedHandCursor);
    }
    // Each event passes on only the distance since the previous one, so m_lastX must advance
    // afterwards. A pointer going from 100 to 110 to 115 gives steps of 10 and 5; with a fixed
    // start the second would be 15 and count the first 10 twice.
    m_state.dragBy(x - m_lastX, width());
    m_lastX = x;
    m_state.setHoverPosition(event->position());
    // Panning changes the x range, which the badge, the segments and the footer show too, so the
    // whole viewer is refreshed and not just the chart.
    m_changed();
    return;
  }
  // Hovering changes only the chart's read-out.
  m_state.setHoverPosition(event->position());
  update();
}

void PlotChartArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressed = false;
  // A click that never moved has started no drag, so there is nothing to end or refresh.
  if (m_state.isDragging()) {
    m_state.endDrag();
    setCursor(Qt::CrossCursor);
    m_changed();
  }
}

// Qt delivers the second press of a double click here instead of as a press. Since m_pressed is
// not set, moving the mouse before letting go does not pan the view that was just reset.
void PlotChartArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_state.resetZoom();
  m_changed();
}

void PlotChartArea::wheelEvent(QWheelEvent* event) {
  // Wheel up (away from the user) zooms in: its delta counts as negative here.
  const double delta = -event->angleDelta().y();
  // Accepted before the zero test, so that a purely horizontal scroll, whose y delta is 0, does
  // not travel on to a parent widget either.
  event->accept();
  if (delta == 0) return;
  m_state.wheel(event->position().x(), delta, width());
  m_changed();
}

// Clearing the position removes the pointer from the chart's state; otherwise the last read-out
// would stay after the mouse has gone.
void PlotChartArea::leaveEvent(QEvent* /*event*/) {
  m_state.setHoverPosition(std::nullopt);
  update();
}

// ---- viewer ----

PlotViewer::PlotViewer(PlotDataDto plot, HtmlOpener openHtml, QWidget* parent)
    : QFrame(parent), m_state(std::move(plot)), m_openHtml(std::move(openHtml)) {
  // The style sheet below selects by this name, so both must change together. Selecting by name
  // also keeps the border off child widgets.
  setObjectName(QStringLiteral("plot_viewer"));
  // An empty opener is replaced here once, so openInBrowser() can call m_openHtml without testing
  // it.
  if (!m_openHtml) {
    m_openHtml = [](const QString& html, const QString& name) {
      return WindowService::instance().openHtmlInBrowser(html, name);
    };
  }
  const AppTokens tokens = AppTokens::current();
  setStyleSheet(QStringLiteral("#plot_viewer { background: %1; border: 1px solid %2; border-radius: %3px; }")
                    .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder()))
                    .arg(kDialogRadius));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(6);
  buildTitleRow(*titleRow);
  column->addLayout(titleRow);
  column->addWidget(buildToolStrip());

  m_chart = new PlotChartArea(
      m_state, [this] { refresh(); }, this);
  // A chart reads left to right in every language: its numbers keep their minus sign in front.
  m_chart->setLayoutDirection(Qt::LeftToRight);
  // The stretch of 1 gives the chart the spare height; the rows above and below have none.
  column->addWidget(m_chart, 1);

  auto* footer = new QHBoxLayout();
  m_footerRange = new EllipsisLabel(QString(), this);
  m_footerRange->setObjectName(QStringLiteral("footer_range_text"));
  m_sampling = new QLabel(this);
  m_sampling->setObjectName(QStringLiteral("footer_sampling_text"));
  TextStyle caption = AppTypography::current().caption();
  caption.size = 11;
  setTextStyle(*m_footerRange, caption);
  setTextStyle(*m_sampling, AppTypography::current().telemetryLabel());
  m_footerRange->setMinimumWidth(10);
  footer->addWidget(m_footerRange, 1);
  footer->addWidget(m_sampling);
  column->addLayout(footer);
  // Must stay last: it writes to the title, badge, pill, footer and chart without null tests, and
  // fills the texts that were created empty.
  refresh();
}

// The viewer is created without a parent and handed to the barrier, which closeViewer() later
// looks for as its parent. The returned QPointer becomes null by itself once the barrier is
// destroyed.
QPointer<ModalBarrier> PlotViewer::open(QWidget* context, const PlotDataDto& plot, HtmlOpener openHtml,
                                        const QString& line) {
  auto* viewer = new PlotViewer(plot, std::move(openHtml));
  // The constructor has already set a title from an empty line, so this call composes it again
  // with the real one.
  viewer->setSourceLine(line);
  QPointer<ModalBarrier> barrier = ModalBarrier::show(
      context, viewer, ModalBarrierOptions{.panelSize = kPreferredSize, .insets = kScreenInsets});
  return barrier;
}

void PlotViewer::buildTitleRow(QHBoxLayout& row) {
  const AppTokens tokens = AppTokens::current();
  auto* icon = new QLabel(this);
  icon->setPixmap(tintedPixmap(lineChartIcon(), 18, tokens.syntaxResult(), devicePixelRatioF()));
  row.addWidget(icon);
  m_title = new EllipsisLabel(QString(), this);
  m_title->setObjectName(QStringLiteral("plot_title"));
  TextStyle title = AppTypography::current().title();
  title.size = 16;
  setTextStyle(*m_title, title);
  m_title->setMinimumWidth(40);
  row.addWidget(m_title, 1);

  // A second axis needs a second curve, so the Dual button is left out for fewer than two series.
  // This agrees with isDualAxisActive(), which asks for more than one.
  const bool severalSeries = m_state.plot().series.size() >= 2;
  const std::vector<std::pair<const char*, PlotScaleMode>> scales = {
      {"Lin", PlotScaleMode::linear}, {"Log", PlotScaleMode::logarithmic}, {"Dual", PlotScaleMode::dualAxis}};
  for (const auto& [text, mode] : scales) {
    if (mode == PlotScaleMode::dualAxis && !severalSeries) continue;
    // The callback captures the mode by value because the list it comes from is local and gone by
    // the time the button is pressed.
    PlotControlButton* segment =
        m_buttons.add(row, QStringLiteral("scale_") + QLatin1String(text), translatedKitText(text), {}, {},
                      [this, mode = mode] { m_state.setScaleMode(mode); });
    m_scaleSegments.emplace_back(segment, mode);
  }
  // Created without text; refresh() writes the current bounds into it.
  m_domainBadge = m_buttons.add(row, QStringLiteral("domain_badge_btn"), {}, tuneIcon(),
                                translatedKitText("Click to manually enter domain bounds [xMin, xMax]"),
                                [this] { openManualRangeDialog(); });
  m_buttons
      .add(row, QStringLiteral("open_in_browser_btn"), {}, openInBrowserIcon(),
           translatedKitText("Open plot in web browser"), [this] { openInBrowser(); })
      ->setSquare(26);
  m_buttons.add(row, QStringLiteral("close_btn"), {}, closeIcon(), {}, [this] { closeViewer(); })
      ->setSquare(26);
}

QWidget* PlotViewer::buildToolStrip() {
  // The strip's groups keep together and wrap as wholes, so that a narrow window shows every
  // control on a second row rather than cutting the last ones off.
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("plot_tool_strip"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The strip's height depends on its width, since groups that wrap onto another row need more of
  // it.
  policy.setHeightForWidth(true);
  strip->setSizePolicy(policy);
  auto* flow = new FlowLayout(strip, 10, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  // Adds an empty box to the flow and returns its inner row for the caller to fill. The flow sees
  // only the box, which is what keeps a group in one piece.
  auto group = [strip, flow](const QString& name) {
    auto* box = new QWidget(strip);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    flow->addWidget(box);
    return row;
  };

  if (!m_state.plot().series.empty()) {
    QHBoxLayout* row = group(QStringLiteral("plot_curves_group"));
    row->addWidget(textLabel(translatedKitText("Curves: "), TextRole::muted, {.size = 11, .weight = 600}));
    // Every series gets a chip, in series order, because refresh() takes a chip's position in
    // m_curveChips as its series index.
    for (size_t i = 0; i < m_state.plot().series.size(); ++i) {
      const int index = static_cast<int>(i);
      PlotControlButton* chip = m_buttons.add(*row, QStringLiteral("curve_") + QString::number(index),
                                              qtText(m_state.plot().series[i].name), {}, {},
                                              [this, index] { m_state.toggleSeries(index); });
      m_curveChips.push_back(chip);
    }
  }

  // The test reads the record's own range and not the current view, so the choice between these
  // segments and the presets further down holds for the life of the window.
  if (m_state.isSymmetricDomain()) {
    QHBoxLayout* row = group(QStringLiteral("plot_domain_group"));
    m_fullSegment = m_buttons.add(*row, QStringLiteral("zoom_Full"), translatedKitText("Full"), {}, {},
                                  [this] { m_state.resetZoom(); });
    for (const double end : {5.0, 3.0}) {
      // One argument replaces both places: an end of 5 gives "[-5, 5]".
      const QString text = QStringLiteral("[-%1, %1]").arg(end);
      PlotControlButton* segment = m_buttons.add(*row, QStringLiteral("zoom_") + text, text, {}, {},
                                                 [this, end] { m_state.setCustomDomain(-end, end); });
      // An interval is written left to right, also in a window that reads right to left.
      segment->setLayoutDirection(Qt::LeftToRight);
      m_symmetricSegments.push_back({segment, {-end, end}});
    }
  }
  QHBoxLayout* zoomRow = group(QStringLiteral("plot_zoom_group"));
  zoomRow->addWidget(textLabel(translatedKitText("Zoom: "), TextRole::muted, {.size = 11, .weight = 600}));
  m_buttons
      .add(*zoomRow, QStringLiteral("zoom_out_btn"), {}, minusIcon(), translatedKitText("Zoom Out (-)"),
           [this] { m_state.zoomOut(); })
      ->setSquare(22);
  m_zoomPill = m_buttons.add(*zoomRow, QStringLiteral("zoom_level_pill"), {}, {},
                             translatedKitText("Current zoom • Click to fit 100%"), [this] {
                               // When the view already counts as unzoomed, a press leaves it
                               // exactly as it is.
                               if (m_state.isZoomed()) m_state.resetZoom();
                             });
  // Room for labels up to four digits and a sign ("135%", "2500x") with the reset icon, so the zoom
  // buttons stay where they are while the label changes.
  m_zoomPill->setReservedText(QStringLiteral("0000%"));
  m_buttons
      .add(*zoomRow, QStringLiteral("zoom_in_btn"), {}, plusIcon(), translatedKitText("Zoom In (+)"),
           [this] { m_state.zoomIn(); })
      ->setSquare(22);
  QHBoxLayout* rangeRow = group(QStringLiteral("plot_range_group"));
  m_buttons.add(*rangeRow, QStringLiteral("manual_range_btn"), translatedKitText("Manual"), tuneIcon(),
                translatedKitText("Set manual numeric X range"), [this] { openManualRangeDialog(); });
  // The fraction is a share of the visible width: from [0, 10], panning by -0.25 moves the view to
  // [-2.5, 7.5].
  m_buttons
      .add(*rangeRow, QStringLiteral("pan_left_btn"), {}, chevronLeftIcon(), translatedKitText("Pan Left"),
           [this] { m_state.panByFraction(-0.25); })
      ->setSquare(22);
  m_buttons
      .add(*rangeRow, QStringLiteral("pan_right_btn"), {}, chevronRightIcon(), translatedKitText("Pan Right"),
           [this] { m_state.panByFraction(0.25); })
      ->setSquare(22);
  // Records without the symmetric segments get multiples of their own range instead, so m_presets
  // and m_symmetricSegments are never both filled.
  if (!m_state.isSymmetricDomain()) {
    for (const double m : {1.0, 2.0, 5.0}) {
      const QString text = QString::number(m) + QLatin1Char('x');
      PlotControlButton* preset = m_buttons.add(*rangeRow, QStringLiteral("zoom_preset_") + text, text, {},
                                                {}, [this, m] { m_state.setPresetMultiplier(m); });
      m_presets.emplace_back(preset, m);
    }
  }
  QHBoxLayout* styleRow = group(QStringLiteral("plot_style_group"));
  styleRow->addWidget(textLabel(translatedKitText("Style: "), TextRole::muted, {.size = 11, .weight = 600}));
  const std::vector<std::pair<const char*, Plot2dStyle>> styles = {{"Line", Plot2dStyle::line},
                                                                   {"Stem", Plot2dStyle::stem},
                                                                   {"Scatter", Plot2dStyle::scatter},
                                                                   {"Area", Plot2dStyle::area}};
  for (const auto& [text, style] : styles) {
    PlotControlButton* segment =
        m_buttons.add(*styleRow, QStringLiteral("style_") + QLatin1String(text), translatedKitText(text), {},
                      {}, [this, style = style] { m_state.setStyle(style); });
    m_styleSegments.emplace_back(segment, style);
  }
  return strip;
}

void PlotViewer::setSourceLine(const QString& line) {
  m_sourceLine = line;
  m_title->setFullText(titleText());
}

QString PlotViewer::titleText() const {
  return translatedKitText("Plot: ") + plottedSubject(qtText(m_state.plot().label), m_sourceLine);
}

QString PlotViewer::footerRangeText() const {
  return m_state.footerRangeText();
}

QString PlotViewer::samplingText() const {
  return m_state.samplingText();
}

// Each widget's look is derived from the state alone, so repeated calls do no harm. Code that
// changes the state through state() has to call this itself, or the window keeps showing old
// values.
void PlotViewer::refresh() {
  const AppTokens tokens = AppTokens::current();
  const QColor accent = tokens.syntaxResult();
  m_title->setFullText(titleText());
  for (auto& [segment, mode] : m_scaleSegments) segment->setSelected(m_state.scaleMode() == mode, accent);
  for (auto& [segment, style] : m_styleSegments) segment->setSelected(m_state.style() == style, accent);
  m_domainBadge->setText(m_state.domainBadgeText());
  // The badge grows and shrinks with its numbers, so the layout must ask for its size again. The
  // zoom pill avoids this through its reserved text.
  m_domainBadge->updateGeometry();
  for (size_t i = 0; i < m_curveChips.size(); ++i) {
    const bool hidden = m_state.hiddenSeries().contains(static_cast<int>(i));
    PlotControlButton* chip = m_curveChips[i];
    // The colour goes by the series index and not by the count of visible curves, so hiding one
    // curve does not recolour the other chips.
    chip->setDot(hidden ? tokens.textMuted() : plotSeriesColor(static_cast<int>(i), accent));
    chip->setStruck(hidden);
    chip->setTrailingIcon(hidden ? eyeOffIcon() : eyeIcon());
  }
  // This button exists only for a symmetric domain; the loops below simply run over empty lists
  // when their buttons were not built.
  if (m_fullSegment) m_fullSegment->setSelected(m_state.fullSegmentSelected(), kZoomIndigo);
  for (auto& [segment, ends] : m_symmetricSegments)
    segment->setSelected(m_state.symmetricSegmentSelected(ends.first, ends.second), kZoomIndigo);
  for (auto& [preset, m] : m_presets) preset->setSelected(m_state.presetSelected(m), kZoomIndigo);
  const bool zoomed = m_state.isZoomed();
  m_zoomPill->setText(m_state.zoomFactorLabel());
  // The reset icon and the hand cursor appear under the same condition that lets a press reset the
  // view.
  m_zoomPill->setTrailingIcon(zoomed ? resetZoomIcon() : QIcon());
  m_zoomPill->setSelected(zoomed, kZoomIndigo);
  m_zoomPill->setCursor(zoomed ? Qt::PointingHandCursor : Qt::ArrowCursor);
  m_footerRange->setFullText(footerRangeText());
  m_sampling->setText(samplingText());
  // Only schedules a paint, so several refreshes in one turn of the event loop end in a single
  // drawing.
  m_chart->update();
}

// Inside a barrier it is the barrier that gets closed, since it holds the viewer; a viewer used on
// its own closes itself.
void PlotViewer::closeViewer() {
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
  } else {
    close();
  }
}

void PlotViewer::openManualRangeDialog() {
  // The dialog may call back after the viewer has gone, so the callback holds a QPointer and tests
  // it first. False reports a missing viewer or a refused range, such as 5 to 2, and the view then
  // stays unchanged.
  ManualRangeDialog::open(this, m_state.viewXMin(), m_state.viewXMax(),
                          [viewer = QPointer<PlotViewer>(this)](double min, double max) {
                            if (!viewer || !viewer->m_state.setCustomDomain(min, max)) return false;
                            viewer->refresh();
                            return true;
                          });
}

void PlotViewer::openInBrowser() {
  const QString label = qtText(m_state.plot().label);
  // The page is made from the plot record alone, so the current zoom, hidden curves and style do
  // not carry over to the browser.
  const bool opened = m_openHtml(generateStandalonePlotHtml(m_state.plot()), QStringLiteral("plot_") + label);
  // The message is shown only after success and over a visible viewer, as the viewer is the widget
  // it is attached to.
  if (!opened || !isVisible()) return;
  ToastOptions options;
  options.duration = AppToast::kDefaultDuration;
  AppToast::show(this,
                 translatedKitText("Opened ") + QLatin1Char('"') + label + QLatin1Char('"') +
                     translatedKitText(" plot in web browser"),
                 std::move(options));
}

}  // namespace kiv

#include "moc_plot_viewer.cpp"
