/*
 * Builds and paints the one-row footer: a scrolling left group of read-out chips and a right group
 * of switches and buttons. New inputs come through setInputs(), which refills the chips in place
 * when the old and new inputs need the same widgets, and otherwise rebuilds both groups. Fitting
 * follows a rebuild, a refill or a resize: it may drop the exchange-rate label and then shortens
 * some chips. Clicks pass through forward(), which looks up the action in the bar's inputs at the
 * moment of the click.
 */
#include "kiv/app/features/status/telemetry_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <tuple>

#include "kiv/app/core/i18n/bidi_runs.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/footer_icons.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/status/footer_format.h"

namespace kiv {
namespace {

constexpr double kChipIconSize = 13.5;
constexpr int kChipIconGap = 4;
const QColor kErrorRed(0xEF, 0x44, 0x44);
const QColor kAmber(0xFB, 0xBF, 0x24);
const QColor kIndigo(0x63, 0x66, 0xF1);
const QColor kLightIndigo(0x81, 0x8C, 0xF8);

// A weight of -1 keeps the weight of the style itself.
QFont styleFont(const TextStyle& style, double size, int weight = -1) {
  TextStyle sized = style;
  sized.size = size;
  if (weight > 0) sized.weight = weight;
  return sized.font();
}

QFont labelFont() {
  return styleFont(AppTypography::current().telemetryLabel(), 11);
}

QFont valueFont() {
  return styleFont(AppTypography::current().telemetry(), 11);
}

// A 1 by 14 line with 8 pixels of space on each side.
class VerticalDivider final : public QWidget {
 public:
  explicit VerticalDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footer_divider"));
    setFixedSize(17, TelemetryFooterBar::kBarHeight);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    // The line is centred by height: (height - 14) / 2 pixels lie above it.
    painter.fillRect(QRect(8, (height() - 14) / 2, 1, 14), AppTokens::current().hairlineBorder());
  }
};

QWidget* spacer(int width, QWidget* parent) {
  auto* gap = new QWidget(parent);
  gap->setFixedSize(width, 1);
  return gap;
}

// The platform mark: a dot in the accent colour and the platform's name.
class PlatformMark final : public QWidget {
 public:
  explicit PlatformMark(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footer_platform"));
    setToolTip(QStringLiteral("Calculation engine library loaded and ready"));
    setFixedSize(sizeHint());
  }
  // Asked from the system once and then kept, since measuring and painting both need the text.
  static QString text() {
    static const QString platform = footer_format::currentPlatform();
    return platform;
  }
  QSize sizeHint() const override {
    // The dot takes 6 pixels and the gap 5, which is why paintEvent() starts the text at 11. The
    // two must change together.
    return {6 + 5 + QFontMetrics(font10()).horizontalAdvance(text()), TelemetryFooterBar::kBarHeight};
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.syntaxResult());
    painter.drawEllipse(QRectF(0, height() / 2.0 - 3, 6, 6));
    painter.setFont(font10());
    painter.setPen(tokens.textSecondary());
    painter.drawText(QRect(11, 0, width() - 11, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  static QFont font10() { return styleFont(AppTypography::current().telemetryLabel(), 10); }
};

// The pill that holds the segments of a switch.
class SwitchPill final : public QWidget {
 public:
  explicit SwitchPill(QWidget* parent) : QWidget(parent) { setFixedHeight(22); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget. The radius of 11 is half the fixed height of 22, which makes the ends
    // round.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter.fillPath(path, tokens.surfaceActive());
    painter.setPen(QPen(tokens.hairlineBorder(), 1));
    painter.drawPath(path);
  }
};

QWidget* segmentSeparator(QWidget* parent) {
  QWidget* line = dialog_parts::hairlineRule(parent);
  line->setFixedSize(1, 12);
  return line;
}

using Chip = TelemetryChip::Content;

// This and the following chip makers serve both buildLeft() and refreshReadouts(), so a chip
// refilled in place gets the same content as a newly built one.
Chip tabsChip(const TelemetryFooterInputs& in, const AppTokens& tokens, std::function<void()> onClick) {
  return {footer_icons::tabs(),
          translatedKitText("Tabs"),
          in.tabLabel,
          tokens.textPrimary(),
          QStringLiteral("Active Scratchpad Page / Total Pages (Click to toggle tab strip)"),
          std::move(onClick)};
}

// With no colour given, the chip paints its value in the primary text colour and its icon in the
// secondary one.
Chip linesChip(const TelemetryFooterInputs& in) {
  return {numberedListIcon(),
          translatedKitText("Lines"),
          footer_format::linesValue(in.activeLine, in.totalLines, in.calculatedLines, in.advanced),
          std::nullopt,
          footer_format::linesTooltip(in.activeLine, in.totalLines, in.calculatedLines),
          nullptr};
}

Chip engineErrorChip(const TelemetryFooterInputs& in) {
  return {footer_icons::warning(),
          QString(),
          QStringLiteral("Engine error"),
          kErrorRed,
          in.engineError.value_or(QString()),
          nullptr};
}

Chip errorsChip(const TelemetryFooterInputs& in, std::function<void()> onClick) {
  return {errorOutlineIcon(),
          QString(),
          footer_format::errorsValue(in.errorLines),
          kErrorRed,
          QStringLiteral("Click to go to the first line with an error"),
          std::move(onClick)};
}

// The single test for the sum group. sameControls() and buildLeft() both use it, so a change in
// its answer leads to a rebuild that adds or removes the chips.
bool showsSum(const TelemetryFooterInputs& in) {
  return in.advanced && in.numericCount > 0 && in.sum;
}

Chip sumChip(const TelemetryFooterInputs& in, const AppTokens& tokens) {
  // The empty fallback is not reached in practice: the chip is built only when there is a sum, and
  // refilled only while showsSum() keeps its answer.
  return {QIcon(),
          translatedKitText("SUM"),
          footer_format::number(in.sum.value_or(RationalBall())),
          tokens.syntaxResult(),
          QStringLiteral("Sum of every numeric result row, including intermediate and "
                         "aggregate rows (%1 lines)")
              .arg(in.numericCount),
          nullptr};
}

Chip avgChip(const TelemetryFooterInputs& in, const AppTokens& tokens) {
  return {QIcon(),
          translatedKitText("AVG"),
          footer_format::number(in.avg.value_or(RationalBall())),
          tokens.syntaxOperator(),
          QStringLiteral("Average of every numeric result row, including intermediate "
                         "and aggregate rows (%1 lines)")
              .arg(in.numericCount),
          nullptr};
}

Chip functionsChip(const TelemetryFooterInputs& in, const AppTokens& tokens) {
  const int count = in.activeFunctionsCount;
  return {functionsIcon(),
          QStringLiteral("fx"),
          QString::number(count) + QLatin1Char(' ') + translatedKitText("active"),
          count >= 1 ? kLightIndigo : tokens.textSecondary(),
          count == 0 ? QStringLiteral("No active user functions in document")
                     : QStringLiteral("%1 active user functions defined in document").arg(count),
          nullptr};
}

Chip engineChip(const TelemetryFooterInputs& in, const AppTokens& tokens) {
  return {footer_icons::bolt(),
          QStringLiteral("Engine"),
          QString::number(in.evalMicros) + QStringLiteral(" \u00B5s"),
          in.evalMicros > 999 ? kAmber : tokens.syntaxResult(),
          QStringLiteral("Time the engine took for the last evaluation of the sheet, in microseconds"),
          nullptr};
}

Chip memoryChip(const TelemetryFooterInputs& in) {
  return {footer_icons::memory(),
          QStringLiteral("Memory"),
          footer_format::bytes(in.memoryBytes),
          std::nullopt,
          QStringLiteral("Memory the engine holds for this sheet"),
          nullptr};
}

// The two inputs make the same widgets: only the read-outs' texts, colours and tooltips differ.
bool sameControls(const TelemetryFooterInputs& a, const TelemetryFooterInputs& b) {
  // Values are compared in two ways. What a refillable chip shows counts only by whether the chip
  // exists, so going from 2 to 3 errors keeps the widgets while going from 0 to 1 rebuilds. What
  // is fixed when a widget is made, such as the rate label, theme name or font size, counts by
  // value, because refreshReadouts() does not touch those widgets.
  auto controls = [](const TelemetryFooterInputs& in) {
    // A tuple of copies, not of references, because many entries are computed on the spot.
    // Callbacks count only as present or absent: std::function has no equality, and forward()
    // finds the current one anyway.
    return std::make_tuple(in.advanced, in.compact, in.engineError.has_value(), in.errorLines > 0,
                           showsSum(in), showsSum(in) && in.avg.has_value(), in.fxLabel, in.fxTooltip,
                           in.isFxFresh, in.isRefreshingFx, in.themeName, in.exactMode, in.factorDomain,
                           in.fontSize, static_cast<bool>(in.trailing),
                           static_cast<bool>(in.onToggleTabStrip), static_cast<bool>(in.onJumpToFirstError),
                           static_cast<bool>(in.onRefreshFx), static_cast<bool>(in.onCycleTheme),
                           static_cast<bool>(in.onOpenSettings), static_cast<bool>(in.onZoomIn),
                           static_cast<bool>(in.onZoomOut), static_cast<bool>(in.onResetZoom));
  };
  return controls(a) == controls(b);
}

}  // namespace

// ---- Read-out chip ----------------------------------------------------------------------------

TelemetryChip::TelemetryChip(Content content, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)) {
  if (!m_content.tooltip.isEmpty()) setToolTip(m_content.tooltip);
  if (m_content.onClick) setCursor(Qt::PointingHandCursor);
  // Needs the content in place, since the size is measured from icon, label and value.
  fitSize();
}

void TelemetryChip::fitSize() {
  const QSize whole = sizeHint();
  // A cap is held between the least useful width and the full one, so it can shorten a chip but
  // not stretch it. std::clamp needs its lower bound to be no greater than the upper, which
  // widthAtLeast() ensures.
  setFixedSize(m_widthCap ? std::clamp(*m_widthCap, widthAtLeast(), whole.width()) : whole.width(),
               whole.height());
}

void TelemetryChip::setWidthCap(std::optional<int> cap) {
  // An unchanged cap returns early, so that repeated fitting causes no new layout or painting.
  if (cap == m_widthCap) return;
  m_widthCap = cap;
  fitSize();
  update();
}

// Where the value begins, after icon and label. The size hint, the least width and the eliding all
// build on it, so it must match the steps by which paintEvent() moves x.
int TelemetryChip::valueLeft() const {
  int left = 0;
  if (!m_content.icon.isNull()) left += qCeil(kChipIconSize) + kChipIconGap;
  if (!m_content.label.isEmpty()) left += QFontMetrics(labelFont()).horizontalAdvance(shownLabel());
  return left;
}

int TelemetryChip::widthAtLeast() const {
  // Icon and label are kept whole and the value may shrink to an ellipsis. A value shorter than an
  // ellipsis, such as "1" in many fonts, needs less, so the full width is the limit.
  return std::min(sizeHint().width(),
                  valueLeft() + QFontMetrics(valueFont()).horizontalAdvance(QChar(0x2026)) + 1);
}

QString TelemetryChip::paintedValue() const {
  // Elides to the width the chip really has, so a capped chip ends in an ellipsis and an uncapped
  // one shows its whole value.
  return QFontMetrics(valueFont()).elidedText(shownValue(), Qt::ElideRight, width() - valueLeft());
}

// Measuring and painting both take the text from here. In a right-to-left layout the added
// direction marks are thus part of both, and the width fits what is drawn.
QString TelemetryChip::shownLabel() const {
  if (m_content.label.isEmpty()) return {};
  const QString label = m_content.label + QStringLiteral(": ");
  return layoutDirection() == Qt::RightToLeft ? isolateLeftToRightRuns(label) : label;
}

QString TelemetryChip::shownValue() const {
  return layoutDirection() == Qt::RightToLeft ? isolateLeftToRightRuns(m_content.value) : m_content.value;
}

QSize TelemetryChip::sizeHint() const {
  // The extra pixel leaves the value slightly more room than its advance, so an uncapped chip is
  // not elided.
  return {valueLeft() + QFontMetrics(valueFont()).horizontalAdvance(shownValue()) + 1,
          TelemetryFooterBar::kBarHeight};
}

void TelemetryChip::setContent(Content content) {
  m_content = std::move(content);
  // Set even when empty, unlike in the constructor, to clear the tooltip of the former content.
  setToolTip(m_content.tooltip);
  if (m_content.onClick) {
    setCursor(Qt::PointingHandCursor);
  } else {
    // Removes the hand cursor that earlier, clickable content may have left.
    unsetCursor();
  }
  // An earlier width cap still applies here; the bar sets the caps afresh in fitReadouts() after
  // it has refilled its chips.
  fitSize();
  update();
}

void TelemetryChip::click() {
  // A copy: the action may give this chip new content.
  const std::function<void()> onClick = m_content.onClick;
  if (onClick) onClick();
}

void TelemetryChip::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the chip, so dragging off it before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

QColor TelemetryChip::inkColor() const {
  const AppTokens tokens = AppTokens::current();
  if (!m_content.color) return tokens.textPrimary();
  // The content's colour is only a wish: it is checked against the fill that the bar paints behind
  // the chip and moved towards the primary text colour if the contrast is too low.
  return readableInk(*m_content.color, tokens.bgSecondary(), tokens.textPrimary(), kLeastInkContrast);
}

void TelemetryChip::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Icon, label and value follow one another from the leading edge: in a window that reads right
  // to left the icon stands at the right and the label's ": " (with its space) sits between the
  // label and the value at their left.
  const auto place = [this](const QRect& box) { return QStyle::visualRect(layoutDirection(), rect(), box); };
  // The texts run in the chip's own direction, also when the window is drawn through a scaling view
  // whose painter carries another: else the ": " of a right-to-left label lands on its far side and
  // the label runs into the value.
  painter.setLayoutDirection(layoutDirection());
  int x = 0;
  if (!m_content.icon.isNull()) {
    const int size = qCeil(kChipIconSize);
    painter.drawPixmap(
        place(QRect(x, (height() - size) / 2, size, size)),
        tintedPixmap(m_content.icon, size, m_content.color ? inkColor() : tokens.textSecondary(),
                     devicePixelRatioF()));
    x += size + kChipIconGap;
  }
  if (!m_content.label.isEmpty()) {
    const QString label = shownLabel();
    painter.setFont(labelFont());
    painter.setPen(tokens.textMuted());
    const int width = QFontMetrics(labelFont()).horizontalAdvance(label);
    painter.drawText(place(QRect(x, 0, width, height())), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += width;
  }
  painter.setFont(valueFont());
  painter.setPen(inkColor());
  painter.drawText(place(QRect(x, 0, width() - x, height())), Qt::AlignLeft | Qt::AlignVCenter,
                   paintedValue());
}

// ---- Icon button ------------------------------------------------------------------------------

FooterIconButton::FooterIconButton(const QIcon& icon, const QString& tooltip, std::function<void()> onClick,
                                   QWidget* parent)
    : QAbstractButton(parent), m_icon(icon) {
  setToolTip(tooltip);
  // The button shows only an icon, so the tooltip also serves as its name for screen readers.
  setAccessibleName(tooltip);
  setFixedSize(25, 23);
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was, so typing can go on after using the footer.
  setFocusPolicy(Qt::NoFocus);
  // Without an action the button is still shown, but a click has no effect.
  if (onClick) connect(this, &QAbstractButton::clicked, this, [onClick] { onClick(); });
}

void FooterIconButton::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, 4, 4);
  // Pressed wins over hovered for the fill, while the outline depends on hovering alone.
  if (m_pressed) {
    painter.fillPath(path, tokens.surfaceActive());
  } else if (m_hovered) {
    painter.fillPath(path, tokens.surfaceHover());
  }
  if (m_hovered) {
    painter.setPen(QPen(tokens.hairlineBorder(), 1));
    painter.drawPath(path);
  }
  constexpr int iconSize = 15;
  painter.drawPixmap(QRect((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize),
                     tintedPixmap(m_icon, iconSize, m_hovered ? tokens.textPrimary() : tokens.textSecondary(),
                                  devicePixelRatioF()));
}

void FooterIconButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void FooterIconButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  // Leaving also ends the pressed look, so a button dragged off with the mouse down does not stay
  // dark.
  m_pressed = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void FooterIconButton::mousePressEvent(QMouseEvent* event) {
  m_pressed = true;
  update();
  QAbstractButton::mousePressEvent(event);
}

void FooterIconButton::mouseReleaseEvent(QMouseEvent* event) {
  m_pressed = false;
  update();
  // The base class must see the event, because it is what emits clicked().
  QAbstractButton::mouseReleaseEvent(event);
}

// ---- Switch segment ---------------------------------------------------------------------------

FooterSegment::FooterSegment(const QString& text, bool active, const QString& tooltip,
                             std::function<void()> onChoose, QWidget* parent)
    : QAbstractButton(parent), m_active(active) {
  setText(text);
  setToolTip(tooltip);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Text and font come before the size, because sizeHint() measures both. The active segment is
  // bold and so also wider; m_active changes nothing here later, and a switch of mode makes new
  // segments.
  setFont(styleFont(AppTypography::current().telemetry(), 11, active ? 700 : 500));
  setFixedSize(sizeHint());
  connect(this, &QAbstractButton::clicked, this, [this, onChoose] {
    // A click on the segment that is already active does nothing, so the action runs only for a
    // real change.
    if (!m_active && onChoose) onChoose();
  });
}

QString FooterSegment::shownText() const {
  return layoutDirection() == Qt::RightToLeft ? isolateLeftToRightRuns(text()) : text();
}

QSize FooterSegment::sizeHint() const {
  // The 14 pixels are 7 of space on each side of the text. The height of 18 fits the 22-pixel pill
  // with 2 pixels above and below.
  return {QFontMetrics(font()).horizontalAdvance(shownText()) + 14, 18};
}

void FooterSegment::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (m_active) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    QColor border = kIndigo;
    border.setAlphaF(0.6);
    painter.fillPath(path, activeWash());
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
  }
  painter.setFont(font());
  painter.setPen(inkColor());
  painter.drawText(rect(), Qt::AlignCenter, shownText());
}

// Shared by paintEvent() and backgroundColor(), so that the contrast is worked out against the
// colour that is really painted.
QColor FooterSegment::activeWash() {
  QColor wash = kIndigo;
  wash.setAlphaF(0.2);
  return wash;
}

QColor FooterSegment::backgroundColor() const {
  // The switch's pill is filled with the active-surface colour; the active segment washes it.
  const QColor pill = AppTokens::current().surfaceActive();
  // The wash is translucent, so it is blended over the pill to get the solid colour the contrast
  // check needs.
  return m_active ? paintedOver(pill, activeWash()) : pill;
}

QColor FooterSegment::inkColor() const {
  const AppTokens tokens = AppTokens::current();
  if (!m_active) return tokens.textSecondary();
  // The light indigo where it reads on the washed pill (dark themes); in a light theme it is
  // taken towards the theme's text colour until it does.
  return readableInk(kLightIndigo, backgroundColor(), tokens.textPrimary(), kLeastSegmentContrast);
}

// ---- The bar ----------------------------------------------------------------------------------

TelemetryFooterBar::TelemetryFooterBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("telemetry_footer"));
  setFixedHeight(kBarHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(0);
  m_leftScroller = new QScrollArea(this);
  m_leftScroller->setObjectName(QStringLiteral("footer_left_scroller"));
  m_leftScroller->setFrameShape(QFrame::NoFrame);
  m_leftScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_leftScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The left group grows with the viewport when there is room to spare, and its trailing stretch
  // takes up the rest.
  m_leftScroller->setWidgetResizable(true);
  // Lets the background painted by the bar itself show through the scroller and its viewport.
  m_leftScroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_leftScroller->viewport()->setAutoFillBackground(false);
  // Wheel events over the read-outs arrive at the viewport, not at the scroll area, so the filter
  // belongs there.
  m_leftScroller->viewport()->installEventFilter(this);
  // The stretch of 1 gives the scroller whatever width the right group leaves.
  row->addWidget(m_leftScroller, 1);
  // Comes last because rebuild() uses both the scroller and the layout.
  rebuild();
}

bool showsTheSame(const TelemetryFooterInputs& a, const TelemetryFooterInputs& b) {
  // std::tie holds references into the inputs, which is fine as both outlive the comparison.
  // Callbacks are not compared at all.
  auto shown = [](const TelemetryFooterInputs& in) {
    return std::tie(in.totalLines, in.calculatedLines, in.errorLines, in.activeLine, in.fontSize, in.fxLabel,
                    in.fxTooltip, in.isFxFresh, in.isRefreshingFx, in.themeName, in.themeKeys, in.exactMode,
                    in.factorDomain, in.advanced, in.compact, in.engineError);
  };
  auto advanced = [](const TelemetryFooterInputs& in) {
    return std::tie(in.evalMicros, in.memoryBytes, in.sum, in.avg, in.numericCount, in.tabLabel,
                    in.activeFunctionsCount);
  };
  // Counters that only the advanced bar shows are ignored in the simple one, so a new evaluation
  // time alone does not count as a change there. Testing a.advanced is enough, because the first
  // comparison has already found both flags equal.
  return shown(a) == shown(b) && (!a.advanced || advanced(a) == advanced(b));
}

void TelemetryFooterBar::setInputs(TelemetryFooterInputs inputs) {
  // Must be decided before the move below, while the former inputs are still there to compare.
  const bool inPlace = m_left && m_right && sameControls(m_inputs, inputs);
  m_inputs = std::move(inputs);
  if (!inPlace) return rebuild();
  refreshReadouts();
  // New texts change the chips' widths, so the room has to be shared out again.
  fitReadouts();
}

// Skips the comparison of setInputs(), for changes the inputs do not show. Colours such as that of
// the rate chip are fixed when the widget is made and are renewed only this way.
void TelemetryFooterBar::rebuildWith(TelemetryFooterInputs inputs) {
  m_inputs = std::move(inputs);
  rebuild();
}

// Wraps one of the inputs' actions by its member pointer, not by its value. A button made earlier
// therefore runs the action held at the time of the click, even after setInputs() has replaced the
// inputs without making new widgets.
template <typename... Args>
std::function<void(Args...)> TelemetryFooterBar::forward(
    std::function<void(Args...)> TelemetryFooterInputs::*action) {
  // An absent action gives an empty function, so chips show no hand cursor and buttons connect
  // nothing.
  if (!(m_inputs.*action)) return nullptr;
  // Guards a call that comes after the bar is gone; it then does nothing.
  const QPointer<TelemetryFooterBar> self(this);
  return [self, action](Args... args) {
    if (!self) return;
    // A copy: the action may give the bar new inputs.
    const std::function<void(Args...)> current = self->m_inputs.*action;
    if (current) current(args...);
  };
}

// Refills the chips that exist; those left out of the current build are null and skipped. Correct
// only while sameControls() holds, since nothing is added or removed here.
void TelemetryFooterBar::refreshReadouts() {
  const AppTokens tokens = AppTokens::current();
  const TelemetryFooterInputs& in = m_inputs;
  Readouts& r = m_readouts;
  if (r.tabs) r.tabs->setContent(tabsChip(in, tokens, forward(&TelemetryFooterInputs::onToggleTabStrip)));
  if (r.lines) r.lines->setContent(linesChip(in));
  if (r.engineError) r.engineError->setContent(engineErrorChip(in));
  if (r.errors) r.errors->setContent(errorsChip(in, forward(&TelemetryFooterInputs::onJumpToFirstError)));
  if (r.sum) r.sum->setContent(sumChip(in, tokens));
  if (r.avg) r.avg->setContent(avgChip(in, tokens));
  if (r.functions) r.functions->setContent(functionsChip(in, tokens));
  if (r.engine) r.engine->setContent(engineChip(in, tokens));
  if (r.memory) r.memory->setContent(memoryChip(in));
}

void TelemetryFooterBar::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.fillRect(rect(), tokens.bgSecondary());
  painter.fillRect(QRect(0, 0, width(), 1), tokens.hairlineBorder());
}

bool TelemetryFooterBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_leftScroller->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // A sideways movement is preferred, otherwise the vertical one is used, so a plain wheel
    // scrolls the row too. One usual notch of 120 gives 30 pixels.
    const int step = (delta.x() != 0 ? delta.x() : delta.y()) / 4;
    QScrollBar* bar = m_leftScroller->horizontalScrollBar();
    bar->setValue(bar->value() - step);  // clamped to the bar's range: no overscroll
    // Consumes the event, so that the scroll area does not handle the same wheel turn as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TelemetryFooterBar::rebuild() {
  // Read before the groups are swapped, so that the new left group can take up the same scroll
  // position.
  const int scrolled = m_leftScroller->horizontalScrollBar()->value();
  // Cleared first because the former chips live on until the event loop deletes them; a read-out
  // missing from the new build would otherwise still point to its old chip.
  m_readouts = {};
  auto* left = new QWidget();
  left->setObjectName(QStringLiteral("footer_left"));
  left->setAutoFillBackground(false);
  auto* leftRow = new QHBoxLayout(left);
  leftRow->setContentsMargins(0, 0, 0, 0);
  leftRow->setSpacing(0);
  buildLeft(leftRow, left);
  leftRow->addStretch(1);
  // The former groups go later: a click on one of their buttons may be what rebuilds the bar.
  if (QWidget* former = m_leftScroller->takeWidget()) former->deleteLater();
  m_leftScroller->setWidget(left);
  // Repeated on purpose: QScrollArea::setWidget() switches the background filling on, which would
  // cover the bar's own background.
  left->setAutoFillBackground(false);
  m_left = left;
  m_leftScroller->horizontalScrollBar()->setValue(scrolled);

  if (m_right) {
    layout()->removeWidget(m_right);
    // Hidden at once, since deleteLater() waits for the event loop and the old group would
    // otherwise be visible beside the new one.
    m_right->hide();
    m_right->deleteLater();
  }
  auto* right = new QWidget(this);
  right->setObjectName(QStringLiteral("footer_right"));
  auto* rightRow = new QHBoxLayout(right);
  rightRow->setContentsMargins(0, 0, 0, 0);
  rightRow->setSpacing(0);
  buildRight(rightRow, right);
  static_cast<QHBoxLayout*>(layout())->addWidget(right);
  m_right = right;
  // The new chips start at full width, so they are fitted before the bar is next shown.
  fitReadouts();
}

void TelemetryFooterBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitReadouts();
}

int TelemetryFooterBar::readoutRoom() const {
  const QMargins margins = layout()->contentsMargins();
  // Uses the right group's size hint, not its width, because just after a rebuild the layout has
  // not yet given it its final size. Needs m_right, which fitReadouts() checks. The result can be
  // negative in a very narrow bar.
  return width() - margins.left() - margins.right() - m_right->sizeHint().width();
}

void TelemetryFooterBar::fitReadouts() {
  // There is nothing to fit until both groups have been built.
  if (!m_left || !m_right) return;
  // A compact bar shows no rate label, and an empty one takes no room, so in both cases there is
  // nothing to drop.
  if (!m_inputs.compact && !m_inputs.fxLabel.isEmpty()) {
    const int room = readoutRoom();
    int needed = m_left->sizeHint().width();
    if (m_fxLabelDropped) {
      // What the read-outs would take with the label back.
      if (auto* fx = m_left->findChild<TelemetryChip*>(QStringLiteral("footer_fx"))) {
        // A throwaway chip is measured in place of the real one. With a shown label of 90 pixels,
        // the difference of the two hints adds 90 to the needed width.
        const TelemetryChip withLabel(
            {currencyExchangeIcon(), QString(), m_inputs.fxLabel, fx->color(), {}, nullptr}, nullptr);
        needed += withLabel.sizeHint().width() - fx->sizeHint().width();
      }
    }
    // The test always uses the width with the label shown, whether or not it is shown now.
    // Measuring without it would let the label return as soon as it was dropped, and the bar would
    // flip between the two states.
    const bool drop = needed > room;
    if (drop != m_fxLabelDropped) {
      // Stored before the rebuild, because buildLeft() reads it to decide whether the label is
      // shown.
      m_fxLabelDropped = drop;
      return rebuild();  // which fits the read-outs again
    }
  }
  capReadouts(readoutRoom());
}

// The read-outs up to the average give up what the bar lacks for them in turn: the sheet's name,
// then the lines count, then the sum and the average together, each of these in proportion to what
// it can give.
void TelemetryFooterBar::capReadouts(int room) {
  const Readouts& r = m_readouts;
  // The order of the lists is the order of sacrifice: a later turn gives up width only when the
  // earlier ones could not cover the lack.
  const QList<QList<TelemetryChip*>> turns = {
      {r.tabs.data()}, {r.lines.data()}, {r.sum.data(), r.avg.data()}};
  // The average stands right of the sum, so it ends the measured stretch when present. Without a
  // sum this is null.
  const QWidget* last = r.avg ? static_cast<QWidget*>(r.avg.data()) : r.sum.data();
  // The width of the read-outs from the first to the last of the sums, each at its whole width.
  int whole = 0;
  QLayout* row = m_left->layout();
  for (int i = 0; last && i < row->count(); ++i) {
    QWidget* widget = row->itemAt(i)->widget();
    // Layout items without a widget, such as the trailing stretch, have no width to count.
    if (!widget) continue;
    auto* chip = qobject_cast<TelemetryChip*>(widget);
    // A chip is asked for its own hint because the layout item's hint is bound by the fixed size,
    // which an earlier cap may have reduced. Dividers and spacers are the reverse: their fixed
    // size is the right one, and only the item reports it.
    whole += chip ? chip->sizeHint().width() : row->itemAt(i)->sizeHint().width();
    if (widget == last) break;
  }
  // Without a sum nothing is lacking, so the turns below only lift former caps and the row scrolls
  // if it is too long.
  int lacking = last ? std::max(0, whole - room) : 0;
  for (const QList<TelemetryChip*>& turn : turns) {
    int spare = 0;
    for (TelemetryChip* chip : turn)
      if (chip) spare += chip->sizeHint().width() - chip->widthAtLeast();
    // With 30 pixels lacking, a sheet name that can spare 20 gives all of them, and the lines
    // count then has to find the remaining 10.
    const int given = std::min(lacking, spare);
    lacking -= given;
    for (TelemetryChip* chip : turn) {
      if (!chip) continue;
      const int canGive = chip->sizeHint().width() - chip->widthAtLeast();
      // Shares are rounded up, so that together they cover what is given. If the sum can spare 40
      // and the average 20, a lack of 10 takes 7 and 4, which is 11 and not 9. The test of spare
      // avoids a division by zero.
      const int gives = spare > 0 ? (given * canGive + spare - 1) / spare : 0;
      // A chip that gives nothing has its cap removed, which restores the full width after the bar
      // has grown. Rounding up is kept from asking for more than the chip can give.
      chip->setWidthCap(gives > 0 ? std::optional(chip->sizeHint().width() - std::min(gives, canGive))
                                  : std::nullopt);
    }
  }
}

void TelemetryFooterBar::buildLeft(QHBoxLayout* row, QWidget* parent) {
  const AppTokens tokens = AppTokens::current();
  const TelemetryFooterInputs& in = m_inputs;
  Readouts& r = m_readouts;
  // Makes a named chip and appends it without a divider; add() below puts a divider behind it.
  auto chip = [&](const QString& name, Chip content) {
    auto* made = new TelemetryChip(std::move(content), parent);
    made->setObjectName(name);
    row->addWidget(made);
    return made;
  };
  auto add = [&](const QString& name, Chip content) {
    TelemetryChip* made = chip(name, std::move(content));
    row->addWidget(new VerticalDivider(parent));
    return made;
  };
  if (in.advanced) {
    // Each read-out that can be refilled is kept in m_readouts; one left out here would keep its
    // old text after an in-place refresh.
    r.tabs = add(QStringLiteral("footer_tabs"),
                 tabsChip(in, tokens, forward(&TelemetryFooterInputs::onToggleTabStrip)));
  }
  r.lines = add(QStringLiteral("footer_lines"), linesChip(in));
  if (in.engineError) r.engineError = add(QStringLiteral("footer_engine_error"), engineErrorChip(in));
  if (in.errorLines > 0) {
    r.errors = add(QStringLiteral("footer_errors"),
                   errorsChip(in, forward(&TelemetryFooterInputs::onJumpToFirstError)));
  }
  if (showsSum(in)) {
    // Sum and average form one group with a small gap between them and a single divider at the
    // end, whether or not there is an average.
    r.sum = chip(QStringLiteral("footer_sum"), sumChip(in, tokens));
    row->addWidget(spacer(4, parent));
    if (in.avg) r.avg = chip(QStringLiteral("footer_avg"), avgChip(in, tokens));
    row->addWidget(new VerticalDivider(parent));
  }
  if (in.advanced) r.functions = add(QStringLiteral("footer_functions"), functionsChip(in, tokens));

  // The exchange-rate group.
  const QColor fxColor = in.isFxFresh ? tokens.syntaxResult() : kAmber;
  // With the label hidden, the icon, its colour and the tooltip still tell the state of the rates.
  const bool fxLabelShown = !in.compact && !m_fxLabelDropped;
  // Not kept in m_readouts: a change in its text, tooltip or freshness rebuilds the bar.
  // fitReadouts() finds it by its object name, so that name must stay the same in both places.
  auto* fx = new TelemetryChip({currencyExchangeIcon(), QString(), fxLabelShown ? in.fxLabel : QString(),
                                fxColor, in.fxTooltip, nullptr},
                               parent);
  fx->setObjectName(QStringLiteral("footer_fx"));
  row->addWidget(fx);
  row->addWidget(spacer(2, parent));
  // During a refresh only the icon changes; the button stays enabled and a click still reaches the
  // action.
  auto* refresh = new FooterIconButton(in.isRefreshingFx ? footer_icons::sync() : refreshIcon(),
                                       QStringLiteral("Refresh Live Exchange Rates"),
                                       forward(&TelemetryFooterInputs::onRefreshFx), parent);
  refresh->setObjectName(QStringLiteral("footer_fx_refresh"));
  row->addWidget(refresh);
  row->addWidget(new VerticalDivider(parent));

  if (in.advanced) {
    r.engine = add(QStringLiteral("footer_engine"), engineChip(in, tokens));
    r.memory = add(QStringLiteral("footer_memory"), memoryChip(in));
    // The last item of the group, so no divider follows it.
    row->addWidget(new PlatformMark(parent));
  }
}

void TelemetryFooterBar::buildRight(QHBoxLayout* row, QWidget* parent) {
  const TelemetryFooterInputs& in = m_inputs;
  // Exact or decimal.
  auto* exact = new SwitchPill(parent);
  exact->setObjectName(QStringLiteral("footer_exact_switch"));
  auto* exactRow = new QHBoxLayout(exact);
  exactRow->setContentsMargins(4, 2, 4, 2);
  exactRow->setSpacing(2);
  // One wrapper serves both segments and may be empty, hence the tests in their lambdas. Exactly
  // one of the two is active, and FooterSegment ignores clicks on that one.
  auto setExact = forward(&TelemetryFooterInputs::onSetExactMode);
  auto* exactSegment = new FooterSegment(
      QStringLiteral("\u2153 Exact"), in.exactMode,
      in.exactMode ? QStringLiteral("Exact Mode Active (Fractions, Radicals, BigInt)")
                   : QStringLiteral("Switch to Exact Mode (Fractions, Radicals, BigInt)"),
      [setExact] {
        if (setExact) setExact(true);
      },
      exact);
  exactSegment->setObjectName(QStringLiteral("footer_exact"));
  auto* decimalSegment = new FooterSegment(
      QStringLiteral("0.00 Decimal"), !in.exactMode,
      in.exactMode ? QStringLiteral("Switch to Decimal Mode (Approximations, Floating-Point)")
                   : QStringLiteral("Decimal Mode Active (Approximations, Floating-Point)"),
      [setExact] {
        if (setExact) setExact(false);
      },
      exact);
  decimalSegment->setObjectName(QStringLiteral("footer_decimal"));
  exactRow->addWidget(exactSegment);
  exactRow->addWidget(segmentSeparator(exact));
  exactRow->addWidget(decimalSegment);
  row->addWidget(exact);
  row->addWidget(spacer(2, parent));

  if (in.advanced) {
    auto* domain = new SwitchPill(parent);
    domain->setObjectName(QStringLiteral("footer_domain_switch"));
    auto* domainRow = new QHBoxLayout(domain);
    domainRow->setContentsMargins(6, 1, 1, 1);
    domainRow->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("Factor:"), domain);
    caption->setFont(styleFont(AppTypography::current().telemetryLabel(), 10, 500));
    // The caption's colour is copied into its palette now, so it follows a theme change only when
    // the bar is rebuilt.
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, AppTokens::current().textMuted());
    caption->setPalette(palette);
    domainRow->addWidget(caption);
    struct Domain {
      const char* id;
      const char* symbol;
      const char* tooltip;
    };
    // The id is the value compared with the inputs and handed to the action; the symbol and
    // tooltip are only shown. Those two hold characters outside Latin-1 and so are decoded as
    // UTF-8.
    const Domain domains[] = {
        {"rational", "\u211A", "Rational Domain (\u211A) - Rational factors only"},
        {"real", "\u211D", "Real Domain (\u211D) - Exact algebraic real roots & radicals"},
        {"complex", "\u2102", "Complex Domain (\u2102) - Complete complex linear factorization"},
    };
    bool first = true;
    for (const Domain& d : domains) {
      if (!first) domainRow->addWidget(segmentSeparator(domain));
      first = false;
      const QString id = QString::fromLatin1(d.id);
      auto choose = forward(&TelemetryFooterInputs::onFactorDomainChanged);
      auto* segment = new FooterSegment(
          QString::fromUtf8(d.symbol), in.factorDomain == id, QString::fromUtf8(d.tooltip),
          [choose, id] {
            if (choose) choose(id);
          },
          domain);
      segment->setObjectName(QStringLiteral("footer_domain_") + id);
      domainRow->addWidget(segment);
    }
    row->addWidget(domain);
    row->addWidget(spacer(2, parent));
    // The shortcut is added in brackets only when there is one, so the tooltip does not end in
    // empty brackets.
    const QString keys = in.themeKeys.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(in.themeKeys);
    auto* theme = new FooterIconButton(paletteIcon(), QStringLiteral("Theme: ") + in.themeName + keys,
                                       forward(&TelemetryFooterInputs::onCycleTheme), parent);
    theme->setObjectName(QStringLiteral("footer_theme"));
    row->addWidget(theme);
  }
  auto* settings = new FooterIconButton(tuneIcon(), translatedKitText("Settings Center (Ctrl+,)"),
                                        forward(&TelemetryFooterInputs::onOpenSettings), parent);
  settings->setObjectName(QStringLiteral("footer_settings"));
  row->addWidget(settings);
  // A compact bar ends with the settings button and has neither the trailing widgets nor the zoom
  // controls.
  if (in.compact) return;
  if (in.trailing) {
    // The supplier is called on every rebuild and must make a new widget each time, since the
    // former one goes with the old right group. It may return null to add nothing.
    if (QWidget* trailing = in.trailing(parent)) row->addWidget(trailing);
  }
  row->addWidget(spacer(4, parent));
  auto* zoomOut = new FooterIconButton(minusIcon(), QStringLiteral("Zoom Out (Ctrl+-)"),
                                       forward(&TelemetryFooterInputs::onZoomOut), parent);
  zoomOut->setObjectName(QStringLiteral("footer_zoom_out"));
  row->addWidget(zoomOut);
  // A chip used as a button: a click on the percentage resets the zoom. It is not refilled in
  // place, because a new font size makes sameControls() fail and the bar is rebuilt.
  auto* zoom = new TelemetryChip(
      {QIcon(), QString(), footer_format::zoomPercent(in.fontSize), AppTokens::current().textSecondary(),
       QStringLiteral("Reset Zoom (Ctrl+0)"), forward(&TelemetryFooterInputs::onResetZoom)},
      parent);
  zoom->setObjectName(QStringLiteral("footer_zoom"));
  row->addWidget(zoom);
  auto* zoomIn = new FooterIconButton(plusIcon(), QStringLiteral("Zoom In (Ctrl+=)"),
                                      forward(&TelemetryFooterInputs::onZoomIn), parent);
  zoomIn->setObjectName(QStringLiteral("footer_zoom_in"));
  row->addWidget(zoomIn);
}

}  // namespace kiv

#include "moc_telemetry_footer.cpp"
