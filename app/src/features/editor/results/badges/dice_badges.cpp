/*
 * Paints a line's dice or coin result as a clickable badge and builds the dialog that lists
 * earlier rolls. A record comes in through setRecord; a click starts the animation and calls
 * reroll, and the new outcome is taken in by setRecord while the animation may still be running.
 * The dice badge holds the old and the new roll, and shownProgress decides which of them the face,
 * the total and the tag are read from. The coin holds just the latest flip and derives the visible
 * side from its angle. Each preferredWidth adds up the same pieces that its paintEvent lays out
 * from left to right, so the two have to change together.
 */
#include "kiv/app/features/editor/results/badges/dice_badges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <vector>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/editor/results/badges/die_renderer.h"

namespace kiv {
namespace {

constexpr double kDiceGap = 5;
constexpr double kDicePadding = 6;

// Multiplies the alpha the colour already has instead of replacing it, so a half transparent
// colour at opacity 0.6 ends at 0.3.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

QFont totalFont(double fontSize) {
  return monospaceFont(std::clamp(fontSize * 0.9, 11.0, 14.0), 700);
}

QFont tagFont() {
  QFont font = monospaceFont(9, 800);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  return font;
}

// Compares just the numbers a user can see. The expression and the critical and fumble flags are
// left out, so a record that differs in those alone replaces the roll without an animation.
bool sameOutcome(const DiceRollDataDto& a, const DiceRollDataDto& b) {
  return a.total == b.total && a.sides == b.sides && a.rolls == b.rolls && a.kept == b.kept &&
         a.dropped == b.dropped;
}

QFont coinFont(double fontSize) {
  return monospaceFont(std::clamp(fontSize * 0.85, 11.0, 13.5), 700);
}

}  // namespace

// Picks one number for a die that may stand for several. A single die shows its own roll; 2d4 with
// a total of 5 shows 5, since that fits a six-sided face; 3d20 shows the first kept die. With no
// kept dice the total is used, held between 1 and the number of sides.
int diceFaceValue(const DiceRollDataDto& roll) {
  if (roll.rolls.size() == 1) return static_cast<int>(roll.rolls.front());
  if (roll.sides <= 6 && roll.total >= 1 && roll.total <= 6) return static_cast<int>(std::trunc(roll.total));
  if (!roll.kept.empty()) return static_cast<int>(roll.kept.front());
  // Zero sides count as six. The cap at 2^30 keeps the unsigned count within int, so the cast
  // can't turn it negative.
  const int top = roll.sides == 0 ? 6 : static_cast<int>(std::min<uint32_t>(roll.sides, 1u << 30));
  const double truncated = std::trunc(roll.total);
  // Written as a negated comparison so that NaN, which fails every comparison, also ends at 1 and
  // does not reach the cast below.
  if (!(truncated >= 1)) return 1;
  return truncated > top ? top : static_cast<int>(truncated);
}

// 7.0 becomes "7" and 7.5 becomes "7.50". The finite test comes first because an infinity equals
// its own rounding and would otherwise count as a whole number.
QString diceTotalText(double total) {
  if (std::isfinite(total) && total == std::round(total)) return fixedDecimals(total, 0);
  return fixedDecimals(total, 2);
}

QString diceTooltip(const DiceRollDataDto& roll) {
  QString tip = qtText(roll.expression);
  if (roll.rolls.size() >= 2) {
    // The dropped list holds values, not positions, so each dropped value marks the first equal
    // roll that is still unmarked. Rolls 3, 5, 3 with one dropped 3 read "[3 dropped], 5, 3";
    // without the break both threes would be marked.
    std::vector<bool> dropped(roll.rolls.size(), false);
    for (uint32_t value : roll.dropped) {
      for (size_t i = 0; i < roll.rolls.size(); ++i) {
        if (!dropped[i] && roll.rolls[i] == value) {
          dropped[i] = true;
          break;
        }
      }
    }
    QStringList parts;
    for (size_t i = 0; i < roll.rolls.size(); ++i) {
      const QString n = QString::number(roll.rolls[i]);
      parts << (dropped[i] ? u'[' + n + QStringLiteral(" dropped]") : n);
    }
    tip += QStringLiteral(" (rolls: ") + parts.join(QStringLiteral(", ")) + u')';
  }
  return tip + QStringLiteral(" — Click to re-roll") + QStringLiteral(" · Right-click for history");
}

// ---- Dice ---------------------------------------------------------------------------------------

void DiceRollBadge::setRecord(const LineResultDto& line) {
  // A record without a dice roll leaves the badge exactly as it was, tooltip included.
  if (!line.dice_roll()) return;
  const DiceRollDataDto& roll = *line.dice_roll();
  if (!m_hasRecord) {
    // The first record has no predecessor, so both rolls are set alike and nothing animates when
    // the badge first appears.
    m_roll = m_previous = roll;
  } else {
    const bool changed = !sameOutcome(roll, m_roll);
    // A different outcome that arrives while the badge is at rest, for example after an edit of
    // the line, starts the animation here. After a click the animation is normally under way
    // already, so the other branch swaps in the new roll and leaves m_previous as rollAgain saved
    // it.
    if (changed && !m_animation.isRunning()) {
      m_previous = m_roll;
      m_roll = roll;
      startAnimation();
    } else {
      m_roll = roll;
    }
  }
  m_hasRecord = true;
  // "2d8 + 3": the badge shows what the line is worth, the roll itself goes to the tooltip.
  const bool bareRoll = !line.numeric_value || *line.numeric_value == roll.total;
  // If 2d8 gives 9 in "2d8 + 3", the numeric value 12 differs from the total 9 and the line's own
  // text is shown. A line with no numeric value counts as a bare roll, and the empty text makes
  // totalText fall back to the total.
  m_valueText = bareRoll ? QString() : qtText(line.result);
  QString tip = diceTooltip(displayedRoll());
  if (!m_valueText.isEmpty())
    tip = QStringLiteral("Roll ") + diceTotalText(roll.total) + QStringLiteral(" · ") + tip;
  setToolTip(tip);
  update();
}

void DiceRollBadge::startAnimation() {
  // With animations switched off nothing starts, shownProgress stays at 1 and the new roll is
  // visible at once.
  if (!badgeAnimationsEnabled()) return;
  m_animation.start();
  m_animatedOnce = true;
  keepAnimating();
}

// The order matters: the present roll is saved and the animation started before reroll is called,
// so that a new record finds the animation running and does not overwrite the old roll. Clicks
// during a running animation are ignored, which keeps one roll per animation.
void DiceRollBadge::rollAgain() {
  if (m_animation.isRunning()) return;
  m_previous = m_roll;
  startAnimation();
  reroll();
}

// At rest, or with animations off, the progress reads as 1, which is past every threshold, so the
// callers need no separate case for a badge that stands still.
double DiceRollBadge::shownProgress() const {
  return m_animation.isRunning() && badgeAnimationsEnabled() ? m_animation.value() : 1.0;
}

// The face changes at 0.2, where diePose goes from shaking to throwing, well before the total
// follows at kRevealAt. In between, the die already carries the new face while the text is still
// "…".
int DiceRollBadge::shownFace() const {
  return diceFaceValue(shownProgress() < 0.2 ? m_previous : m_roll);
}

QString DiceRollBadge::tagText() const {
  if (showsCrit()) return displayedRoll().sides == 20 ? QStringLiteral("NAT 20") : QStringLiteral("CRIT!");
  if (showsFumble()) return QStringLiteral("NAT 1");
  return {};
}

QString DiceRollBadge::totalText() const {
  if (!revealed()) return QStringLiteral("…");
  return m_valueText.isEmpty() ? diceTotalText(displayedRoll().total) : m_valueText;
}

// A row height of 24 gives 21.6; rows under 20 stay at 18 and rows above about 26.7 stay at 24.
double DiceRollBadge::dieSize() const {
  return std::clamp(0.9 * rowHeight(), 18.0, 24.0);
}

// Reserves room for the widest of the old total, the new total and the line's value, so the text
// part keeps its width when the total is revealed. The refresh glyph's 13.5 is included without
// hover as well, so pointing at the badge does not resize it. The tag does add width as soon as it
// shows: 8 for its inner padding and 4 for the gap after it.
double DiceRollBadge::preferredWidth() const {
  double width = kDicePadding + dieSize() + kDiceGap;
  const QString tag = tagText();
  if (!tag.isEmpty()) width += textAdvance(tagFont(), tag) + 8 + 4;
  width += std::max({textAdvance(totalFont(fontSize()), diceTotalText(m_roll.total)),
                     textAdvance(totalFont(fontSize()), diceTotalText(m_previous.total)),
                     textAdvance(totalFont(fontSize()), m_valueText)});
  return width + 4 + 13.5 + kDicePadding + 4;
}

void DiceRollBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool crit = showsCrit();
  const bool fumble = showsFumble();
  // Inset by one pixel on each side so that the stroke, which is centred on the outline, is not
  // cut off at the widget's edge.
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = withOpacity(tokens.bgSecondary(), 0.75);
  QPen border(tokens.hairlineBorder(), 1);
  if (crit) {
    fill = tokens.warning();
    fill.setAlpha(0x24);
    border = QPen(badge_colors::deepAmber(), 1.3);
    // The wide, faint stroke is a halo. It is drawn before the pill so that the sharp border lies
    // on top of it.
    painter.setPen(QPen(withOpacity(badge_colors::deepAmber(), 0.25), 3));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  } else if (fumble) {
    fill = tokens.danger();
    fill.setAlpha(0x24);
    border = QPen(badge_colors::red(), 1.3);
  } else if (isHovered()) {
    fill = tokens.surfaceHover();
    border = QPen(withOpacity(badge_colors::indigo(), 0.6), 1);
  }
  painter.setBrush(fill);
  painter.setPen(border);
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

  const double size = dieSize();
  double x = kDicePadding;
  DieLook look;
  look.face = shownFace();
  // The number of sides comes from the new roll even while the old face shows, so the kind of
  // solid stays the same through the whole animation.
  look.sides = static_cast<int>(std::min<uint32_t>(m_roll.sides, 1u << 30));
  look.size = size;
  look.rolling = m_animation.isRunning() && badgeAnimationsEnabled();
  look.progress = shownProgress();
  look.isCrit = crit;
  look.isFumble = fumble;
  paintDie(painter, QPointF(x, height() / 2.0 - size / 2 - 1), look);
  x += size + kDiceGap;

  const QString tag = tagText();
  if (!tag.isEmpty()) {
    const QFont font = tagFont();
    const QRectF tagBox(x, height() / 2.0 - 7, textAdvance(font, tag) + 8, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(crit ? badge_colors::deepAmber() : badge_colors::red());
    painter.drawRoundedRect(tagBox, 4, 4);
    painter.setFont(font);
    painter.setPen(crit ? badge_colors::onAmberBlack() : badge_colors::onFillWhite());
    painter.drawText(tagBox, Qt::AlignCenter, tag);
    x = tagBox.right() + 4;
  }
  const QFont font = totalFont(fontSize());
  QColor ink = crit ? badge_colors::deepAmber() : fumble ? badge_colors::red() : tokens.textPrimary();
  // The "…" placeholder is drawn faded; the ink gets its full strength once the total is revealed.
  if (!revealed()) ink = withOpacity(ink, 0.45);
  painter.setFont(font);
  painter.setPen(ink);
  const QString total = totalText();
  painter.drawText(QRectF(x, 0, textAdvance(font, total) + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   total);
  x += textAdvance(font, total) + 4;
  if (isHovered()) {  // a refresh glyph
    const double r = 13.5 * 0.34;
    const QPointF c(x + 13.5 / 2, height() / 2.0);
    painter.setPen(QPen(tokens.textMuted(), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree. The span of 280 degrees leaves a gap of 80,
    // which makes the circle read as a refresh sign.
    painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 60 * 16, 280 * 16);
  }
}

void DiceRollBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) rollAgain();
  if (event->button() == Qt::RightButton && callbacks().showHistory) callbacks().showHistory();
}

// ---- Coin ---------------------------------------------------------------------------------------

void CoinFlipBadge::setRecord(const LineResultDto& line) {
  if (!line.coin_flip) return;
  // The first record and a repeat of the same side start no turn here. After a click the coin
  // still turns when the side stays the same, because flipAgain starts the animation itself.
  if (m_hasRecord && line.coin_flip->heads != m_flip.heads) {
    m_animation.start();
    keepAnimating();
  }
  m_flip = *line.coin_flip;
  m_hasRecord = true;
  setToolTip(QStringLiteral("Click to flip again"));
  update();
}

// Eases from 0 to 6π, which is three whole turns. Ending on a multiple of 2π leaves the front
// towards the viewer, so there is no jump when the animation stops and the angle falls back to 0.
double CoinFlipBadge::flipAngle() const {
  if (!m_animation.isRunning()) return 0;
  return easeOutCubic(m_animation.value()) * 6 * M_PI;
}

// The cosine is negative while the back faces the viewer. At an angle of 3π it is -1, so a coin
// that landed on heads shows tails at that moment, in its glyph, its colour and its text.
bool CoinFlipBadge::showsHeads() const {
  const bool front = !m_animation.isRunning() || std::cos(flipAngle()) >= 0;
  return front ? m_flip.heads : !m_flip.heads;
}

// Unlike the die, the coin also accepts a click while it is still turning.
void CoinFlipBadge::flipAgain() {
  m_animation.start();  // the coin turns whatever the animation setting says
  keepAnimating();
  reroll();
}

// Measuring "Heads" is enough for both sides: "Tails" has as many letters and the font is
// monospaced, so the width holds while the text alternates during the turn.
double CoinFlipBadge::preferredWidth() const {
  return kDicePadding + 0.72 * rowHeight() + kDiceGap +
         textAdvance(coinFont(fontSize()), QStringLiteral("Heads")) + 4 + 13.5 + kDicePadding + 2;
}

void CoinFlipBadge::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool heads = showsHeads();
  const QColor c = heads ? badge_colors::coinHeads() : badge_colors::coinTails();
  const bool hovered = isHovered();
  const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (hovered) {
    painter.setPen(QPen(withOpacity(c, 0.2), 3));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  }
  painter.setBrush(withOpacity(c, hovered ? 0.18 : 0.1));
  painter.setPen(QPen(withOpacity(c, hovered ? 0.8 : 0.45), 1.1));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

  const double d = 0.72 * rowHeight();
  const QPointF centre(kDicePadding + d / 2, height() / 2.0);
  painter.save();
  // The origin moves to the coin's centre first, so that the turn below runs about the coin's own
  // axis and not about the widget's left edge.
  painter.translate(centre);
  const double angle = flipAngle();
  // The turn about the vertical axis with perspective.
  painter.setTransform(QTransform(std::cos(angle), 0, 0.002 * std::sin(angle), 0, 1, 0, 0, 0, 1), true);
  painter.setBrush(withOpacity(c, 0.25));
  painter.setPen(QPen(c, 1.2));
  painter.drawEllipse(QPointF(0, 0), d / 2, d / 2);
  const double g = 0.45 * rowHeight() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(c);
  QPolygonF glyph;
  // Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it; starting at
  // -π/2 puts the first tip at the top. Both glyphs are symmetric left to right, so the mirroring
  // on the coin's back does not show.
  if (heads) {  // a star
    for (int i = 0; i < 10; ++i) {
      const double r = i % 2 == 0 ? g : g * 0.45;
      const double a = i * M_PI / 5 - M_PI / 2;
      glyph << QPointF(r * std::cos(a), r * std::sin(a));
    }
  } else {  // a shield
    glyph << QPointF(-g * 0.8, -g * 0.8) << QPointF(g * 0.8, -g * 0.8) << QPointF(g * 0.8, 0) << QPointF(0, g)
          << QPointF(-g * 0.8, 0);
  }
  painter.drawPolygon(glyph);
  painter.restore();

  double x = kDicePadding + d + kDiceGap;
  const QFont font = coinFont(fontSize());
  painter.setFont(font);
  painter.setPen(c);
  painter.drawText(QRectF(x, 0, textAdvance(font, sideText()) + 2, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, sideText());
  x += textAdvance(font, sideText()) + 4;
  if (hovered) {  // a swap-vertical glyph
    painter.setPen(QPen(withOpacity(c, 0.8), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double y = height() / 2.0;
    painter.drawLine(QPointF(x + 4, y - 5), QPointF(x + 4, y + 5));
    painter.drawPolyline(
        QPolygonF({QPointF(x + 1.5, y - 2.5), QPointF(x + 4, y - 5), QPointF(x + 6.5, y - 2.5)}));
    painter.drawLine(QPointF(x + 9.5, y - 5), QPointF(x + 9.5, y + 5));
    painter.drawPolyline(
        QPolygonF({QPointF(x + 7, y + 2.5), QPointF(x + 9.5, y + 5), QPointF(x + 12, y + 2.5)}));
  }
}

void CoinFlipBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) flipAgain();
}

// ---- Roll history -------------------------------------------------------------------------------

QString rollHistoryHeader(const RollHistoryDto& history) {
  const size_t count = history.records.size();
  return QString::number(count) + (count == 1 ? QStringLiteral(" roll") : QStringLiteral(" rolls")) +
         QStringLiteral(" · Average ") + qtText(history.label);
}

// A record labelled "2d6" with rolls 3 and 4 and a total of 7 becomes "2d6: 7" with "[3, 4]" on
// the second line.
QString rollHistoryEntry(const RollRecordDto& record) {
  QStringList rolls;
  for (uint32_t roll : record.rolls) rolls << QString::number(roll);
  // A whole total reads as the badge shows it; a fractional one keeps every digit it has.
  const bool whole = std::isfinite(record.total) && record.total == std::round(record.total);
  const QString total = whole ? diceTotalText(record.total) : shortestDoubleText(record.total);
  return qtText(record.label) + QStringLiteral(": ") + total + QStringLiteral("\n[") +
         rolls.join(QStringLiteral(", ")) + u']';
}

QPointer<ModalBarrier> showRollHistoryDialog(QWidget* context, const RollHistoryDto& history) {
  // The parts that set their own colours, coloured again after every change of theme.
  std::vector<std::function<void()>> styles;
  // Only queues the colouring; nothing is coloured until the queue runs. The queued function
  // copies the widget pointer and the role, while the reference to styles is used just during this
  // call. The widgets must be children of the dialog, because the queue is handed to the dialog's
  // theme binding further down.
  auto tint = [&styles](QWidget* widget, QColor (AppTokens::*role)() const) {
    styles.push_back([widget, role] {
      widget->setStyleSheet(QStringLiteral("color: %1").arg(cssColor((AppTokens::current().*role)())));
    });
  };
  auto* dialog = new DialogSurface;
  dialog->setObjectName(QStringLiteral("rollHistoryDialog"));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(20, 18, 20, 16);
  auto* title = new QLabel(QStringLiteral("Dice roll history"), dialog);
  title->setFont(AppTypography::current().title().font());
  layout->addWidget(title);

  auto* content = new QWidget(dialog);
  // The same fixed size serves the empty and the filled history. With the side margins of 20 the
  // panel is 560 wide, which fits the limit of 640 given to the barrier.
  content->setFixedSize(520, 380);
  auto* body = new QVBoxLayout(content);
  body->setContentsMargins(0, 0, 0, 0);
  if (history.records.empty()) {
    auto* empty = new QLabel(QStringLiteral("Roll this die to start its history."), content);
    empty->setObjectName(QStringLiteral("emptyHistory"));
    empty->setAlignment(Qt::AlignCenter);
    body->addWidget(empty);
  } else {
    auto* header = new QLabel(rollHistoryHeader(history), content);
    header->setObjectName(QStringLiteral("historyHeader"));
    header->setFont(AppTypography::current().lineResult().font());
    tint(header, &AppTokens::accent);
    body->addWidget(header);
    body->addSpacing(12);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(16);
    // Builds one scrolling column and hands back two things: the scroll area as the result and the
    // widget that takes the rows through the reference. The layout is installed before setWidget,
    // as QScrollArea expects, and the resizable setting ties the rows to the column's width, which
    // word wrapping relies on.
    auto column = [content](QWidget*& inner) {
      auto* scroll = new QScrollArea(content);
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      inner = new QWidget(scroll);
      auto* rows = new QVBoxLayout(inner);
      rows->setSpacing(4);
      rows->setContentsMargins(0, 0, 0, 0);
      scroll->setWidget(inner);
      return scroll;
    };
    QWidget* totals = nullptr;
    QWidget* records = nullptr;
    columns->addWidget(column(totals), 1);
    columns->addWidget(column(records), 1);
    const QFont small = interfaceFont(11, 400);
    for (const ActivityCountDto& total : history.totals) {
      auto* row = new QWidget(totals);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(4);
      auto* name = new QLabel(qtText(total.name), row);
      // One fixed width for the names makes the bars of all rows start at the same place.
      name->setFixedWidth(48);
      auto* bar = new QProgressBar(row);
      bar->setRange(0, 1000);
      // The bar counts in thousandths, so a share of 0.256 sets 256. Shares outside 0 to 1 are
      // clamped, since QProgressBar ignores a value beyond its range.
      bar->setValue(qRound(std::clamp(total.share, 0.0, 1.0) * 1000));
      bar->setTextVisible(false);
      bar->setFixedHeight(6);
      styles.push_back([bar] {
        bar->setStyleSheet(
            QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                           "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                .arg(cssColor(AppTokens::current().hairlineBorder()), cssColor(badge_colors::indigo())));
      });
      auto* count = new QLabel(QString::number(total.count), row);
      for (QLabel* label : {name, count}) {
        label->setFont(small);
        tint(label, &AppTokens::textMuted);
      }
      line->addWidget(name);
      line->addWidget(bar, 1);
      line->addWidget(count);
      totals->layout()->addWidget(row);
    }
    // QWidget::layout returns a plain QLayout, which has no addStretch. The cast holds because the
    // column function above installed a QVBoxLayout. The stretch keeps a few rows together at the
    // top.
    static_cast<QVBoxLayout*>(totals->layout())->addStretch(1);
    // Walks the list backwards, so the record added last stands at the top.
    for (auto it = history.records.rbegin(); it != history.records.rend(); ++it) {
      auto* entry = new QLabel(rollHistoryEntry(*it), records);
      entry->setObjectName(QStringLiteral("historyEntry"));
      entry->setFont(monospaceFont(12, 400));
      // A line of many dice terms or dice wraps within its column.
      entry->setWordWrap(true);
      tint(entry, &AppTokens::textPrimary);
      records->layout()->addWidget(entry);
    }
    static_cast<QVBoxLayout*>(records->layout())->addStretch(1);
    body->addLayout(columns, 1);
  }
  layout->addWidget(content);
  auto* close = pushTextButton(QStringLiteral("Close"), ButtonRole::secondary, {}, dialog);
  auto* actions = new QHBoxLayout();
  actions->addStretch(1);
  actions->addWidget(close);
  layout->addLayout(actions);
  // The panel takes the dialogs' surface colours and follows the theme, also while it is open; its
  // rounded surface paints the background itself.
  bindWindowTheme(*dialog, WindowSurface::secondary, [dialog, styles = std::move(styles)] {
    dialog->setAutoFillBackground(false);
    for (const std::function<void()>& style : styles) style();
  });
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(640, 560);
  QPointer<ModalBarrier> barrier = ModalBarrier::show(context, dialog, options);
  if (barrier) {
    // With the barrier as the receiver, Qt drops the connection when the barrier is destroyed.
    QObject::connect(close, &QPushButton::clicked, barrier.data(), &ModalBarrier::close);
  }
  return barrier;
}

}  // namespace kiv

#include "moc_dice_badges.cpp"
