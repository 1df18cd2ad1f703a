/*
 * Implements four editable badges: a switch, an option menu, a star rating and a colour swatch.
 * Each keeps the last engine record in m_data beside a local value, which is what the user's input
 * changes. setRecord replaces the local value only when the record itself has changed, so a choice
 * stays on screen while an older record is delivered again. Input updates the local value before
 * calling report(), since a report can re-evaluate the sheet and bring new records. preferredWidth
 * and paintEvent add up the same gaps separately, so a spacing changed in one must be changed in
 * the other.
 */
#include "kiv/app/features/editor/results/badges/choice_badges.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/services/feature_windows.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/popup_placement.h"
#include "kiv/app/features/editor/results/badges/badge_kit.h"

namespace kiv {
namespace {

constexpr double kChoiceInner = 4;
constexpr double kSwitchWidth = 26;
constexpr double kSwitchHeight = 14;
constexpr double kKnob = 11;
constexpr double kChevron = 13;
constexpr double kSwatch = 12;

// Empty unless a test has set a runner; showMenu then falls back to runOptionsMenu.
ChoiceBadge::MenuRunner& menuRunnerOverride() {
  static ChoiceBadge::MenuRunner runner;
  return runner;
}

ColorBadge::ColorPicker& pickerOverride() {
  static ColorBadge::ColorPicker picker;
  return picker;
}

// Shows the options as a themed popup and blocks until it closes. Gives the chosen option's text,
// or nothing when the menu is dismissed. The selected option is told apart by a tinted check icon
// and a heavier font.
std::optional<QString> runOptionsMenu(QWidget* owner, const QPoint& globalPos, const QStringList& options,
                                      const QString& selected) {
  const AppTokens tokens = AppTokens::current();
  QMenu menu(owner);
  themePopupMenu(menu,
                 QStringLiteral("QMenu { border-radius: 6px; } QMenu::item { padding: 8px 14px; color: %1; }")
                     .arg(cssColor(tokens.textSecondary())));
  for (const QString& option : options) {
    const bool current = option == selected;
    QAction* action =
        menu.addAction(tintedPixmap(current ? checkCircleOutlineIcon()
                                            : drawnIcon([](QPainter& p) { p.drawEllipse(8, 8, 32, 32); }),
                                    13, current ? badge_colors::indigo() : tokens.textMuted()),
                       literalLabel(option));
    QFont font = monospaceFont(12.5, current ? 600 : 400);
    action->setFont(font);
    // The option travels as the action's data because the visible text has passed through
    // literalLabel and need not equal it.
    action->setData(option);
  }
  QPointer<QWidget> guard(owner);
  // Inside the window, however near its edge the badge sits.
  QPoint at = globalPos;
  // Without an owner there is no window to fit into, and the menu opens at globalPos itself.
  if (QWidget* window = owner ? owner->window() : nullptr) {
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    at = popupPositionInside(area, menu.sizeHint(), globalPos);
  }
  // A popup menu is a top-level window of its own and runs until it is closed.
  QAction* chosen = menu.exec(at);
  if (!guard || !chosen) return std::nullopt;
  return chosen->data().toString();
}

// The colour picker with the line's colour as both the start and the "Theme Default" colour.
void pickWithDialog(QWidget* owner, const QString& title, const QColor& initial,
                    ColorBadge::PickerDone done) {
  // With no colour window installed, done is still called, with no colour, so the caller sees a
  // cancelled pick.
  if (!featureWindows().pickColor) {
    done(std::nullopt);
    return;
  }
  featureWindows().pickColor(owner, initial, initial, title, std::move(done));
}

// Draws a five-pointed star through ten corners 36 degrees apart, starting at the top. Even
// corners lie on the outer radius and odd ones at 0.45 of it: a 16 px box gives radii of 8 and
// 3.6. The radius comes from the width alone, so the box is expected to be square.
void paintStar(QPainter& painter, const QRectF& box, bool filled, const QColor& color) {
  QPainterPath star;
  const QPointF c = box.center();
  const double outer = box.width() / 2;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? outer : outer * 0.45;
    const double angle = i * M_PI / 5 - M_PI / 2;
    const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    i == 0 ? star.moveTo(point) : star.lineTo(point);
  }
  star.closeSubpath();
  if (filled) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
  } else {
    painter.setPen(QPen(color, 1.1));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawPath(star);
}

}  // namespace

// ---- Toggle -----------------------------------------------------------------------------------

void ToggleBadge::setRecord(const LineResultDto& line) {
  if (!line.toggle()) return;
  // The new record is compared with the previous record, not with the shown state. After a click
  // from false to true, a repeated false leaves the switch on; only a record that differs from the
  // last one sets it. The comparison must therefore come before m_data is overwritten.
  if (!m_hasRecord || line.toggle()->value != m_data.value) m_enabled = line.toggle()->value;
  m_data = *line.toggle();
  m_hasRecord = true;
  update();
}

// The label wins over the caption, and an empty caption counts as none.
QString ToggleBadge::chipText() const {
  if (!m_data.label.empty()) return qtText(m_data.label);
  if (m_data.caption && !m_data.caption->empty()) return qtText(*m_data.caption);
  return QStringLiteral("toggle");
}

// Reserves room for "false", the longer of the two words, so the badge keeps its width when the
// switch is flipped.
double ToggleBadge::preferredWidth() const {
  return 2 * kChoiceInner + chipWidth(fontSize(), chipText()) + 6 + kSwitchWidth + 5 +
         textAdvance(valueFont(fontSize()), QStringLiteral("false"));
}

void ToggleBadge::toggle() {
  // The state flips at once and the knob then travels towards it; paintEvent works out the
  // direction from m_enabled. With animations off the knob is not started and is painted at its
  // end.
  m_enabled = !m_enabled;
  if (badgeAnimationsEnabled()) m_knob.start();
  keepAnimating();
  report(m_enabled);
}

void ToggleBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toggle();
}

void ToggleBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCapsule(painter, rect(), isHovered());
  double x = paintChip(painter, kChoiceInner, rect(), fontSize(), chipText()) + 6;
  // Without a running animation t is 1, which puts the knob at rest on the side of m_enabled.
  const double t = m_knob.isRunning() ? m_knob.value() : 1;
  // Slow at both ends and quick in the middle. At t 0.25 the eased value is 0.125, so a switch
  // turning on is at 0.125 of the way and one turning off at 0.875.
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  const double on = m_enabled ? eased : 1 - eased;
  const QRectF track(x, height() / 2.0 - kSwitchHeight / 2, kSwitchWidth, kSwitchHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(blendColors(tokens.hairlineBorder(), badge_colors::indigo(), on));
  painter.drawRoundedRect(track, kSwitchHeight / 2, kSwitchHeight / 2);
  // The knob keeps 1.5 px from the track at either end, which leaves 26 - 3 - 11 = 12 px of
  // travel; halfway it sits 7.5 px from the track's left.
  const double knobLeft = track.left() + 1.5 + on * (kSwitchWidth - 3 - kKnob);
  painter.setBrush(badge_colors::onFillWhite());
  painter.drawEllipse(QRectF(knobLeft, track.top() + 1.5, kKnob, kKnob));
  x = track.right() + 5;
  painter.setFont(valueFont(fontSize()));
  painter.setPen(m_enabled ? badge_colors::indigo() : tokens.textMuted());
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- Choice -----------------------------------------------------------------------------------

void ChoiceBadge::setMenuRunnerForTests(MenuRunner runner) {
  menuRunnerOverride() = std::move(runner);
}

void ChoiceBadge::setRecord(const LineResultDto& line) {
  if (!line.choice()) return;
  // As with the switch, a repeated record does not undo a pick; the first record is taken
  // unconditionally.
  if (!m_hasRecord || line.choice()->selected != m_data.selected)
    m_selected = qtText(line.choice()->selected);
  m_data = *line.choice();
  m_hasRecord = true;
  update();
}

QString ChoiceBadge::chipText() const {
  return m_data.label.empty() ? QStringLiteral("select") : qtText(m_data.label);
}

// Measures the option shown, not the longest one, so the wanted width changes with the selection.
double ChoiceBadge::preferredWidth() const {
  return 2 * kChoiceInner + chipWidth(fontSize(), chipText()) + 5 +
         textAdvance(valueFont(fontSize()), m_selected) + 3 + kChevron;
}

// Answers whether there was a menu to show, not whether something was picked: dismissing it or
// picking the present option again gives true without a report. Only a line without options gives
// false.
bool ChoiceBadge::showMenu(const QPoint& globalPos) {
  if (m_data.options.empty()) return false;
  // The conditional makes a copy of the runner, and the reference keeps that copy alive until the
  // function returns.
  const MenuRunner& runner = menuRunnerOverride() ? menuRunnerOverride() : MenuRunner(runOptionsMenu);
  // The menu runs its own event loop, in which a sync may retire this badge. That is why self is
  // tested before m_selected is read.
  QPointer<ChoiceBadge> self(this);
  const std::optional<QString> chosen = runner(this, globalPos, qtTexts(m_data.options), m_selected);
  if (!self || !chosen || *chosen == m_selected) return true;
  m_selected = *chosen;
  update();
  report(*chosen);
  return true;
}

void ChoiceBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) showMenu(event->globalPosition().toPoint());
}

void ChoiceBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCapsule(painter, rect(), isHovered());
  const double x = paintChip(painter, kChoiceInner, rect(), fontSize(), chipText()) + 5;
  // Text ends 20 px before the right edge: 4 of padding, 13 for the chevron and a gap of 3.
  const double textRight = width() - kChoiceInner - kChevron - 3;
  const QFont font = valueFont(fontSize());
  painter.setFont(font);
  painter.setPen(tokens.syntaxResult());
  painter.drawText(QRectF(x, 0, std::max(0.0, textRight - x), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(m_selected, Qt::ElideRight, std::max(0.0, textRight - x)));
  // The up-down chevron.
  const QColor ink = isHovered() ? badge_colors::indigo() : tokens.textMuted();
  painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Both arrow heads are placed around this centre, 6 px wide and 3 px high, with their open ends
  // 3 px apart.
  const QPointF c(width() - kChoiceInner - kChevron / 2, height() / 2.0);
  painter.drawPolyline(QPolygonF({{c.x() - 3, c.y() - 1.5}, {c.x(), c.y() - 4.5}, {c.x() + 3, c.y() - 1.5}}));
  painter.drawPolyline(QPolygonF({{c.x() - 3, c.y() + 1.5}, {c.x(), c.y() + 4.5}, {c.x() + 3, c.y() + 1.5}}));
}

// ---- Rating -----------------------------------------------------------------------------------

void RatingBadge::setRecord(const LineResultDto& line) {
  if (!line.rating()) return;
  // Same rule as the other badges: only a changed record replaces the user's stars.
  if (!m_hasRecord || line.rating()->value != m_data.value) m_value = static_cast<int>(line.rating()->value);
  m_data = *line.rating();
  m_hasRecord = true;
  update();
}

int RatingBadge::starCount() const {
  // Keeps the row between one and ten stars, so a maximum of 0 gives one and 25 gives ten. Layout,
  // hit testing and the count text all go through this number.
  return static_cast<int>(std::clamp<uint32_t>(m_data.max, 1, 10));
}

QString RatingBadge::chipText() const {
  return m_data.label.empty() ? QStringLiteral("rating") : qtText(m_data.label);
}

QString RatingBadge::countText() const {
  return QString::number(m_value) + QStringLiteral("/") + QString::number(starCount());
}

double RatingBadge::starSize() const {
  // Follows the row height within limits: a 22 px row gives 15 px stars, a 16 px row the minimum
  // of 12.
  return std::clamp(rowHeight() - 7, 12.0, 16.0);
}

// The box of a star counted from 1. Stars repeat every size + 2 px with 1 px free on either side;
// at size 15 they begin 1, 18 and 35 px after the start of the row of stars.
QRectF RatingBadge::starRect(int star) const {
  const double left = kChoiceInner + chipWidth(fontSize(), chipText()) + 4;
  const double size = starSize();
  return QRectF(left + (star - 1) * (size + 2) + 1, height() / 2.0 - size / 2, size, size);
}

double RatingBadge::preferredWidth() const {
  // Only the right edge of the last star is used, which does not depend on the widget's height, so
  // this also works before the badge has its geometry. The 1 + 3 is the star's margin and the gap
  // that paintEvent leaves before the count.
  return starRect(starCount()).right() + 1 + 3 + textAdvance(chipFont(fontSize()), countText()) +
         kChoiceInner + 2;
}

std::optional<int> RatingBadge::starAt(const QPointF& point) const {
  for (int star = 1; star <= starCount(); ++star) {
    // Widening by 1 px closes the gaps between stars, and the vertical stretch makes the whole
    // badge height clickable. On an edge shared by two stars the lower one wins, because it is
    // tested first.
    if (starRect(star).adjusted(-1, -height(), 1, height()).contains(point)) return star;
  }
  return std::nullopt;
}

// Reports even when the star equals the present value. Since starAt counts from 1, a click cannot
// set the rating to 0.
void RatingBadge::chooseStar(int star) {
  m_value = star;
  update();
  report(star);
}

void RatingBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const std::optional<int> star = starAt(event->position())) chooseStar(*star);
}

void RatingBadge::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> star = starAt(event->position());
  // The hand cursor shows only over stars, as a click on the chip or the count does nothing.
  setCursor(star ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The last star entered stays the preview until the pointer leaves the badge.
  if (star && star != m_hoverStar) {
    m_hoverStar = star;
    update();
  }
}

void RatingBadge::onHoverChanged() {
  // mouseMoveEvent only ever replaces the preview, so it has to be dropped here when the pointer
  // leaves.
  if (!isHovered()) m_hoverStar.reset();
}

void RatingBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCapsule(painter, rect(), isHovered());
  paintChip(painter, kChoiceInner, rect(), fontSize(), chipText());
  // The stars follow shownRating(), while the count text keeps to m_value.
  const int shown = shownRating();
  for (int star = 1; star <= starCount(); ++star) {
    const bool filled = star <= shown;
    paintStar(painter, starRect(star), filled,
              filled ? badge_colors::amber() : withAlpha(tokens.textMuted(), 102));
  }
  const double x = starRect(starCount()).right() + 1 + 3;
  painter.setFont(chipFont(fontSize()));
  painter.setPen(tokens.textMuted());
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, countText());
}

// ---- Colour -----------------------------------------------------------------------------------

QColor parseBadgeColor(const QString& text) {
  const QColor fallback(0x3B, 0x82, 0xF6);
  QString digits = text;
  digits.remove(u'#');
  digits = digits.trimmed();
  // The value is read as alpha, red, green, blue. Six digits have no alpha and get an opaque one:
  // "#3B82F6" becomes FF3B82F6, while "#803B82F6" keeps alpha 128.
  if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
  bool ok = false;
  // Parsed as 64 bits because an opaque colour such as FF3B82F6 exceeds a signed 32-bit number.
  const qlonglong parsed = digits.toLongLong(&ok, 16);
  // The number parser accepts a leading sign, which a colour must not have, so signs are refused
  // separately. Text that is empty or not hexadecimal gives the fallback as well.
  if (!ok || digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-')) return fallback;
  const auto bits = static_cast<quint32>(static_cast<qulonglong>(parsed) & 0xFFFFFFFFu);
  return QColor((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF, (bits >> 24) & 0xFF);
}

// Writes "#" and two lowercase digits per channel, padded with a zero: 59, 130, 246 gives
// "#3b82f6". Alpha is left out, so a translucent colour comes back opaque when parsed again.
QString badgeColorHex(const QColor& color) {
  auto channel = [](double value) {
    return QStringLiteral("%1").arg(qRound(value * 255), 2, 16, QLatin1Char('0'));
  };
  return QStringLiteral("#") + channel(color.redF()) + channel(color.greenF()) + channel(color.blueF());
}

void ColorBadge::setPickerForTests(ColorPicker picker) {
  pickerOverride() = std::move(picker);
}

void ColorBadge::setRecord(const LineResultDto& line) {
  if (!line.color()) return;
  // Compares the records' text, so the same colour written differently counts as a change.
  if (!m_hasRecord || line.color()->hex != m_data.hex) m_hex = qtText(line.color()->hex);
  m_data = *line.color();
  m_hasRecord = true;
  update();
}

QString ColorBadge::chipText() const {
  return m_data.label.empty() ? QStringLiteral("color") : qtText(m_data.label);
}

double ColorBadge::preferredWidth() const {
  return 2 * kChoiceInner + chipWidth(fontSize(), chipText()) + 5 + kSwatch + 4 +
         textAdvance(valueFont(fontSize()), m_hex) + 2;
}

void ColorBadge::openPicker() {
  const QString title = m_data.label.empty() ? QStringLiteral("Choose Color")
                                             : QStringLiteral("Choose Color (") + qtText(m_data.label) + u')';
  const ColorPicker& picker = pickerOverride() ? pickerOverride() : ColorPicker(pickWithDialog);
  // The picker may answer long after this function has returned, when the badge's row has scrolled
  // away. The callback therefore holds a QPointer instead of this, and a pick for a deleted badge
  // is dropped.
  QPointer<ColorBadge> self(this);
  picker(this, title, swatchColor(), [self](std::optional<QColor> picked) {
    if (self && picked) self->takePicked(*picked);
  });
}

// Takes the pick in the form badgeColorHex writes; text equal to the present one causes no repaint
// and no report.
void ColorBadge::takePicked(const QColor& picked) {
  const QString text = badgeColorHex(picked);
  if (text == m_hex) return;
  m_hex = text;
  update();
  report(text);
}

void ColorBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) openPicker();
}

void ColorBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCapsule(painter, rect(), isHovered());
  double x = paintChip(painter, kChoiceInner, rect(), fontSize(), chipText()) + 5;
  const QColor swatch = swatchColor();
  const QRectF circle(x, height() / 2.0 - kSwatch / 2, kSwatch, kSwatch);
  painter.setPen(Qt::NoPen);
  // A halo reaching 1.5 px beyond the swatch at 40 % of its alpha, so 102 for an opaque colour. It
  // is painted first so that the swatch covers its middle.
  painter.setBrush(withAlpha(swatch, qRound(swatch.alpha() * 0.4)));
  painter.drawEllipse(circle.adjusted(-1.5, -1.5, 1.5, 1.5));
  painter.setBrush(swatch);
  // The faint white rim does not depend on the swatch's alpha, so a fully transparent colour still
  // shows a circle.
  painter.setPen(QPen(withAlpha(badge_colors::onFillWhite(), 64), 1));
  painter.drawEllipse(circle);
  x = circle.right() + 4;
  painter.setFont(valueFont(fontSize()));
  painter.setPen(tokens.syntaxResult());
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_hex);
}

}  // namespace kiv

#include "moc_choice_badges.cpp"
