/*
 * Shows one activity, such as a wheel, a card draw or a clock, as a hand-painted pill that can be
 * pressed. Snapshots arrive by two paths, from an evaluated line through setRecord() and as the
 * answer to a command through send(), and both end up in m_current, which the painting, the width
 * and the tooltips read. A running clock is kept up to date by a timer that sends Refresh. After
 * an activation the animation's value, from 0 to 1, drives the emblem, the wheel angle and the
 * moment the label is revealed; at rest they all use 1.
 */
#include "kiv/app/features/editor/results/badges/activity_badge.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QToolTip>
#include <array>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {
namespace {

constexpr double kActivityGap = 4;
constexpr double kMaxLabelWidth = 280;

constexpr std::array<QRgb, 20> kWheelPalette = {0xFF38BDF8, 0xFF60A5FA, 0xFF818CF8, 0xFFA78BFA, 0xFFC084FC,
                                                0xFFE879F9, 0xFFF472B6, 0xFFFB7185, 0xFFF87171, 0xFFFB923C,
                                                0xFFFBBF24, 0xFFFACC15, 0xFF4ADE80, 0xFF34D399, 0xFF2DD4BF,
                                                0xFF22D3EE, 0xFFF4F4F5, 0xFFA1A1AA, 0xFF71717A, 0xFF52525B};

// Both preferredWidth() and paintEvent() measure with this font. If they used different ones, a
// label could be elided in a badge of its preferred width. A font size of 20 gives 17.
QFont labelFont(double fontSize) {
  TextStyle style = AppTypography::current().lineResult();
  style.size = fontSize * 0.85;
  return style.font();
}

// The picture shows what a press will do, not the present state: two pause bars while running, a
// play triangle while stopped. Heights are also fractions of the width, so the box is expected to
// be square.
void paintPlay(QPainter& painter, const QRectF& box, bool running, const QColor& color) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const double w = box.width();
  if (running) {
    painter.drawRoundedRect(QRectF(box.left() + 0.22 * w, box.top() + 0.2 * w, 0.2 * w, 0.6 * w), 1, 1);
    painter.drawRoundedRect(QRectF(box.left() + 0.58 * w, box.top() + 0.2 * w, 0.2 * w, 0.6 * w), 1, 1);
  } else {
    painter.drawPolygon(QPolygonF({QPointF(box.left() + 0.28 * w, box.top() + 0.18 * w),
                                   QPointF(box.left() + 0.82 * w, box.center().y()),
                                   QPointF(box.left() + 0.28 * w, box.bottom() - 0.18 * w)}));
  }
}

void paintRestart(QPainter& painter, const QRectF& box, const QColor& color) {
  const double r = box.width() * 0.34;
  const QPointF c = box.center();
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  // The arc starts at 100 degrees, just left of the top, and runs 290 degrees counter-clockwise to
  // 30, leaving a gap of 70 degrees at the upper right.
  painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 100 * 16, 290 * 16);
  // The point of the circle at 100 degrees, where the arc starts, written as 10 degrees left of
  // the top. The arrowhead placed there points right, into the gap.
  const QPointF tip(c.x() - r * std::sin(10 * M_PI / 180), c.y() - r * std::cos(10 * M_PI / 180));
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(QPolygonF({tip + QPointF(-3, -3), tip + QPointF(2.5, 0), tip + QPointF(-3, 3)}));
}

// Simple glyphs for the emblems that are not animated drawings.
void paintGlyph(QPainter& painter, ActivityKind kind, const QRectF& box, const QColor& color) {
  // The stroke scales with the box but does not fall below 1.2: a box of 20 gives 1.6, while a box
  // of 10 would give 0.8 and gets 1.2.
  painter.setPen(QPen(color, std::max(1.2, box.width() * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  const double w = box.width();
  const QPointF o = box.topLeft();
  switch (kind) {
    case ActivityKind::Countdown: {  // an hourglass
      // The corners go top left, top right, bottom left, bottom right, so two edges cross in the
      // middle and form the two bulbs.
      QPolygonF glass({o + QPointF(0.25 * w, 0.15 * w), o + QPointF(0.75 * w, 0.15 * w),
                       o + QPointF(0.25 * w, 0.85 * w), o + QPointF(0.75 * w, 0.85 * w)});
      painter.drawPolygon(glass);
      break;
    }
    case ActivityKind::Stopwatch: {  // a timer
      painter.drawEllipse(QRectF(o.x() + 0.18 * w, o.y() + 0.24 * w, 0.64 * w, 0.64 * w));
      painter.drawLine(o + QPointF(0.5 * w, 0.56 * w), o + QPointF(0.5 * w, 0.38 * w));
      painter.drawLine(o + QPointF(0.4 * w, 0.1 * w), o + QPointF(0.6 * w, 0.1 * w));
      break;
    }
    case ActivityKind::Bag: {  // a shopping bag
      painter.drawRoundedRect(QRectF(o.x() + 0.18 * w, o.y() + 0.35 * w, 0.64 * w, 0.55 * w), 2, 2);
      painter.drawArc(QRectF(o.x() + 0.34 * w, o.y() + 0.12 * w, 0.32 * w, 0.4 * w), 0, 180 * 16);
      break;
    }
    case ActivityKind::Shuffle: {  // two crossing arrows
      painter.drawLine(o + QPointF(0.15 * w, 0.3 * w), o + QPointF(0.85 * w, 0.7 * w));
      painter.drawLine(o + QPointF(0.15 * w, 0.7 * w), o + QPointF(0.85 * w, 0.3 * w));
      painter.drawPolyline(QPolygonF(
          {o + QPointF(0.7 * w, 0.2 * w), o + QPointF(0.85 * w, 0.3 * w), o + QPointF(0.75 * w, 0.45 * w)}));
      painter.drawPolyline(QPolygonF(
          {o + QPointF(0.75 * w, 0.55 * w), o + QPointF(0.85 * w, 0.7 * w), o + QPointF(0.7 * w, 0.8 * w)}));
      break;
    }
    default: {  // a rounded grid
      // Squares of 0.2 start at 0.22 and 0.58 of the width and so end at 0.78, which leaves equal
      // margins. The back of a card is drawn through this branch.
      const double s = 0.2 * w;
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
          painter.drawRoundedRect(
              QRectF(o.x() + (0.22 + 0.36 * i) * w - s / 2 + s / 2, o.y() + (0.22 + 0.36 * j) * w, s, s), 1.5,
              1.5);
        }
      }
    }
  }
}

}  // namespace

bool isClockActivity(ActivityKind kind) {
  return kind == ActivityKind::Countdown || kind == ActivityKind::Stopwatch;
}

bool isCollectionActivity(ActivityKind kind) {
  return kind == ActivityKind::Cards || kind == ActivityKind::Bag;
}

// Gives the wheel's rotation, in whole turns, that brings the middle of the selected slice under
// the pointer at the top. Slice 1 of 4 has its middle 1.5 slices past the start, so the wheel
// turns back by 1.5 / 4 and the result is -0.375. Without items it returns 0, which also avoids
// the division by zero.
double activityRestingTurns(const ActivitySnapshotDto& snapshot) {
  if (snapshot.items.empty()) return 0;
  return -(static_cast<double>(snapshot.selected_index) + 0.5) / static_cast<double>(snapshot.items.size());
}

// For a clock the label depends on is_running, so it has to be asked for again after each new
// snapshot, as setRecord() and send() do through the tooltip.
QString activityActionLabel(const ActivitySnapshotDto& snapshot) {
  switch (snapshot.kind) {
    case ActivityKind::Cards: return QStringLiteral("Draw cards");
    case ActivityKind::Spinner: return QStringLiteral("Spin the wheel");
    case ActivityKind::EightBall: return QStringLiteral("Shake the 8-ball");
    case ActivityKind::Bag: return QStringLiteral("Draw a token");
    case ActivityKind::Shuffle: return QStringLiteral("Shuffle items");
    case ActivityKind::Countdown:
    case ActivityKind::Stopwatch:
      return snapshot.is_running ? QStringLiteral("Pause") : QStringLiteral("Start / resume");
  }
  return {};
}

QString activityTooltip(const ActivitySnapshotDto& snapshot) {
  QString tip = qtText(snapshot.label) + u'\n' + activityActionLabel(snapshot);
  if (isCollectionActivity(snapshot.kind))
    tip += u'\n' + QString::number(snapshot.remaining) + QStringLiteral(" remaining");
  if (!snapshot.counts.empty()) {
    QStringList lines;
    for (const ActivityCountDto& count : snapshot.counts) {
      lines << qtText(count.name) + QStringLiteral(": ") + QString::number(count.count);
    }
    tip += u'\n' + lines.join(u'\n');
  }
  return tip + QStringLiteral("\nReset to start again");
}

// Slice 0 starts at the top when the angle is 0, and further slices follow clockwise. The angle is
// in radians, and a count of zero or less draws nothing and avoids dividing by it.
void paintActivityWheel(QPainter& painter, const QRectF& box, int items, double angle, const QColor& ink) {
  if (items <= 0) return;
  const double r = 0.43 * std::min(box.width(), box.height());
  const QPointF c = box.center();
  const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
  const double sweep = 2 * M_PI / items;
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < items; ++i) {
    const double start = angle - M_PI / 2 + sweep * i;  // clockwise from the right
    // The palette repeats after its 20 colours, so slice 20 has the colour of slice 0.
    painter.setBrush(QColor::fromRgba(kWheelPalette[static_cast<size_t>(i) % kWheelPalette.size()]));
    // QPainter's angles run counter-clockwise in sixteenths of a degree.
    painter.drawPie(disc, qRound(-start * 180 / M_PI * 16), qRound(-sweep * 180 / M_PI * 16));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ink, 0.6));
  painter.drawEllipse(disc);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  // The pointer hangs from the top of the box and overlaps the disc: in a box of 20 the disc
  // begins at 1.4 and the tip reaches down to 4.4.
  painter.drawPolygon(QPolygonF({QPointF(c.x() - 2, box.top()), QPointF(c.x() + 2, box.top()),
                                 QPointF(c.x(), box.top() + 0.22 * box.height())}));
}

ActivityBadge::ActivityBadge(Command command, QWidget* parent)
    : ResultBadge(parent), m_command(std::move(command)) {
  // Only the interval is set here; updatePolling() decides when the timer runs.
  m_poll.setInterval(kPollMs);
  connect(&m_poll, &QTimer::timeout, this, [this] { send(ActivityCommand::Refresh); });
}

// Takes over the snapshot of a newly evaluated line; a line without an activity leaves the badge
// as it was. For the same activity, the spin bounds stay untouched, so an evaluation that arrives
// while the wheel turns does not make it jump.
void ActivityBadge::setRecord(const LineResultDto& line) {
  if (!line.activity()) return;
  const ActivitySnapshotDto& snapshot = *line.activity();
  if (!m_hasRecord || snapshot.id != m_current.id) {
    m_animation.stop(1.0);
    m_current = snapshot;
    // Equal bounds make the wheel rest on the selected item at once, whatever the animation's
    // value is.
    m_spinFrom = m_spinTo = activityRestingTurns(snapshot);
  } else if (!(isClockActivity(snapshot.kind) && snapshot.revision == m_current.revision)) {
    // A clock refreshed here is newer than an evaluation of the same revision.
    m_current = snapshot;
  }
  m_hasRecord = true;
  setToolTip(activityTooltip(m_current));
  setAccessibleName(activityActionLabel(m_current) + QStringLiteral(": ") + qtText(m_current.label));
  updatePolling();
  update();
}

// Must run after each change of m_current. A timer that is already active is not started again,
// because start() would restart its interval.
void ActivityBadge::updatePolling() {
  if (isClockActivity(m_current.kind) && m_current.is_running) {
    if (!m_poll.isActive()) m_poll.start();
  } else {
    m_poll.stop();
  }
}

void ActivityBadge::send(ActivityCommand command) {
  // A second activation is ignored until the running animation ends; Reset and Refresh still pass.
  if (command == ActivityCommand::Activate && m_animation.isRunning()) return;
  if (!m_command) return;
  // The command is a callback that may lead to this badge being deleted, so no member is touched
  // after it until the guard has been checked.
  QPointer<ActivityBadge> self(this);
  EngineResult<ActivitySnapshotDto> answer = m_command(m_current.id, command);
  if (!self) return;
  if (!answer) {
    // Stopping the timer keeps a failing clock from raising a toast at every tick. The old
    // snapshot stays, and polling resumes when a later record or a successful command reaches
    // updatePolling().
    m_poll.stop();
    ToastOptions options;
    options.isError = true;
    AppToast::show(this, answer.error().message, options);
    return;
  }
  m_current = std::move(answer.value());
  if (command == ActivityCommand::Activate && !isClockActivity(m_current.kind)) {
    m_spinFrom = m_spinTo;
    // Whole turns do not change where the wheel stops, so they are added freely to make it spin
    // forward. From -0.375 to a new rest of -0.125, the target is 0 + 4 - 0.125 = 3.875. A rest
    // lies between -1 and 0 for an index within the items, so a spin covers more than three turns.
    m_spinTo = std::ceil(m_spinTo) + 4 + activityRestingTurns(m_current);
    // With animations off nothing starts, and wheelAngle() gives the new target straight away.
    if (badgeAnimationsEnabled()) {
      m_animation.start();
      keepAnimating();
    }
  } else if (command == ActivityCommand::Reset) {
    m_animation.stop(1.0);
  }
  setToolTip(activityTooltip(m_current));
  updatePolling();
  update();
  // Refresh is left out, since a running clock would otherwise call reroll() at every tick of the
  // timer.
  if (command != ActivityCommand::Refresh) reroll();
}

// Turns the eased position between the two bounds into radians for paintActivityWheel(). When no
// animation runs, t is 1 and the result is the resting position m_spinTo.
double ActivityBadge::wheelAngle() const {
  const double t = m_animation.isRunning() ? m_animation.value() : 1;
  return 2 * M_PI * (m_spinFrom + (m_spinTo - m_spinFrom) * easeOutCubic(t));
}

// The new label is already in m_current when the animation starts, so an ellipsis hides the
// outcome until 85 percent of it has passed.
QString ActivityBadge::labelText() const {
  const bool hidden = m_animation.isRunning() && m_animation.value() < 0.85;
  return hidden ? QStringLiteral("…") : qtText(m_current.label);
}

// Measures the real label rather than labelText(), so the badge does not ask for less room while
// the ellipsis shows. The sums mirror paintEvent(): with a row height of 20 and a label 50 wide, 8
// + 17 + 4 + 50 plus 28 for the reset side makes 107. There the reset icon starts at 85, and 85 -
// 6 - 29 leaves exactly 50 for the label.
double ActivityBadge::preferredWidth() const {
  const double e = 0.85 * rowHeight();
  double width = 8 + e + kActivityGap +
                 std::min(kMaxLabelWidth, textAdvance(labelFont(fontSize()), qtText(m_current.label)));
  if (isCollectionActivity(m_current.kind)) {
    width += kActivityGap +
             textAdvance(AppTypography::current().caption().font(), QString::number(m_current.remaining));
  }
  if (isClockActivity(m_current.kind)) width += kActivityGap + 0.65 * rowHeight();
  return width + 2 + 4 + 0.6 * rowHeight() + 4 + 6;
}

// Anchored to the actual right edge, not to the preferred width, so the icon stays in place when
// the badge is made narrower. Painting, pressing and the tooltip share this rectangle.
QRectF ActivityBadge::resetRect() const {
  const double side = 0.6 * rowHeight();
  return QRectF(width() - 6 - 4 - side, height() / 2.0 - side / 2, side, side);
}

// Draws the picture for the moment t of the animation. The movements fade out or return to their
// start as t reaches 1, so the last frame agrees with the resting picture. The wheel ignores t and
// takes its position from wheelAngle().
void ActivityBadge::paintEmblem(QPainter& painter, const QRectF& box, double t) const {
  const AppTokens tokens = AppTokens::current();
  const double e = box.width();
  const QColor light = badge_colors::lightIndigo();
  switch (m_current.kind) {
    case ActivityKind::Spinner:
      paintActivityWheel(painter, box, static_cast<int>(m_current.items.size()), wheelAngle(),
                         tokens.textPrimary());
      break;
    case ActivityKind::EightBall: {
      // Shakes sideways through six full swings, starting from a limit of 3 pixels that shrinks to
      // nothing.
      const QRectF disc = box.translated(3 * (1 - t) * std::sin(12 * M_PI * t), 0);
      QRadialGradient gradient(disc.topLeft(), e * 1.4);
      gradient.setColorAt(0, badge_colors::indigo());
      gradient.setColorAt(1, tokens.bgPrimary());
      painter.setPen(Qt::NoPen);
      painter.setBrush(gradient);
      painter.drawEllipse(disc);
      TextStyle style = AppTypography::current().lineResult();
      style.size = 0.65 * e;
      painter.setFont(style.font());
      painter.setPen(tokens.textPrimary());
      painter.drawText(disc, Qt::AlignCenter, QStringLiteral("8"));
      break;
    }
    case ActivityKind::Cards: {
      // The same painter goes on to draw the label, so the turn must be undone by the restore()
      // below.
      painter.save();
      const QPointF c = box.center();
      QTransform turn;
      // The angle rises from 0 to a half turn at t = 0.5 and falls back to 0 at t = 1.
      const double angle = M_PI * std::sin(M_PI * t);
      // A turn about the vertical axis with perspective.
      turn.setMatrix(std::cos(angle), 0, 0.003 * std::sin(angle) * -1, 0, 1, 0, 0, 0, 1);
      // The centre is moved to the origin before the turn is combined in, so the card turns about
      // its own middle.
      painter.translate(c);
      painter.setTransform(turn, true);
      const QRectF card(-0.36 * e, -0.5 * e, 0.72 * e, e);
      // Checking for an item here guards the front() below, which is undefined on an empty
      // container.
      const bool face = t >= 0.65 && !m_current.items.empty();
      painter.setPen(QPen(light, 1));
      painter.setBrush(t >= 0.65 ? tokens.textPrimary() : badge_colors::indigo());
      painter.drawRoundedRect(card, 4, 4);
      if (face) {
        TextStyle style = AppTypography::current().lineResult();
        style.size = 0.48 * e;
        QFont font = style.font();
        const QString text = qtText(m_current.items.front());
        const double natural = textAdvance(font, text);
        // Shrinks the font so that the text fits with one pixel to spare on both sides: 36 wide in
        // a card of 20 scales by 18 / 36, to half the size. The floor of 1 keeps the size valid
        // for very long text.
        if (natural > card.width() - 2)
          font.setPointSizeF(std::max(1.0, font.pointSizeF() * (card.width() - 2) / natural));
        painter.setFont(font);
        painter.setPen(tokens.bgPrimary());
        painter.drawText(card, Qt::AlignCenter, text);
      } else {
        paintGlyph(painter, ActivityKind::Cards, QRectF(-0.25 * e, -0.25 * e, 0.5 * e, 0.5 * e),
                   tokens.textPrimary());
      }
      painter.restore();
      break;
    }
    case ActivityKind::Countdown: {
      painter.setPen(QPen(tokens.hairlineBorder(), 1.5));
      painter.setBrush(Qt::NoBrush);
      const QRectF ring = box.adjusted(0.75, 0.75, -0.75, -0.75);
      painter.drawEllipse(ring);
      painter.setPen(QPen(badge_colors::indigo(), 1.5));
      // Starts at the top, and the negative span runs clockwise: a progress of 0.25 gives -1440
      // sixteenths, a quarter of the ring. The clamp keeps values outside 0 to 1 from drawing a
      // wrong arc.
      painter.drawArc(ring, 90 * 16, -qRound(std::clamp(m_current.progress, 0.0, 1.0) * 360 * 16));
      const double g = 0.7 * e;
      paintGlyph(painter, ActivityKind::Countdown,
                 QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g), light);
      break;
    }
    case ActivityKind::Stopwatch: {
      const double g = 0.7 * e;
      paintGlyph(painter, ActivityKind::Stopwatch,
                 QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g), light);
      break;
    }
    case ActivityKind::Bag: {
      // The absolute sine gives three hops upward, each lower than the one before because of the
      // factor 1 - t.
      const QRectF hop = box.translated(0, -6 * (1 - t) * std::abs(std::sin(3 * M_PI * t)));
      paintGlyph(painter, ActivityKind::Bag, hop, light);
      if (t < 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge_colors::amber());
        // The token drops by one emblem height over the animation, from half a height above the
        // bag to half a height inside it, and is gone at rest.
        painter.drawEllipse(QRectF(hop.left() + 0.5 * e, hop.top() - 0.5 * e + t * e, 0.22 * e, 0.22 * e));
      }
      break;
    }
    case ActivityKind::Shuffle: {
      if (t >= 1) {
        paintGlyph(painter, ActivityKind::Shuffle, box, light);
        break;
      }
      painter.setPen(Qt::NoPen);
      for (int i = 0; i < 3; ++i) {
        QColor bar = light;
        bar.setAlphaF(1 - 0.18 * i);
        painter.setBrush(bar);
        // The bars sway three times, each out of step with the one above by 0.7 of a half cycle,
        // and settle at an inset of 0.08 of the emblem.
        const double left = 0.08 * e + 0.16 * e * (1 - t) * std::sin(0.7 * M_PI * i + 6 * M_PI * t);
        painter.drawRoundedRect(
            QRectF(box.left() + left, box.top() + (0.15 + 0.26 * i) * e, 0.8 * e, 0.13 * e), 4, 4);
      }
      break;
    }
  }
}

// Lays the parts out from left to right with x as the running edge, using the gaps that
// preferredWidth() counts; the reset icon alone is placed from the right.
void ActivityBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(isHovered() ? tokens.surfaceHover() : tokens.bgSecondary());
  painter.setPen(QPen(m_current.is_done ? badge_colors::amber() : tokens.hairlineBorder(), 1));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

  const double t = m_animation.isRunning() ? m_animation.value() : 1;
  const double e = 0.85 * rowHeight();
  double x = 8;
  paintEmblem(painter, QRectF(x, height() / 2.0 - e / 2, e, e), t);
  x += e + kActivityGap;

  const QFont font = labelFont(fontSize());
  const QString label = labelText();
  const double labelWidth = std::min(kMaxLabelWidth, textAdvance(font, label));
  painter.setFont(font);
  painter.setPen(m_current.is_done ? badge_colors::amber() : tokens.textPrimary());
  // A badge narrower than it prefers shortens the label first, and the lower bound keeps the width
  // from going negative when even the fixed parts do not fit.
  const double room = std::max(0.0, std::min(labelWidth, resetRect().left() - 6 - x));
  painter.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(label, Qt::ElideRight, room));
  x += room + kActivityGap;
  if (isCollectionActivity(m_current.kind)) {
    const QFont caption = AppTypography::current().caption().font();
    const QString count = QString::number(m_current.remaining);
    painter.setFont(caption);
    painter.setPen(AppTypography::current().caption().color);
    painter.drawText(QRectF(x, 0, textAdvance(caption, count) + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, count);
    x += textAdvance(caption, count) + kActivityGap;
  }
  if (isClockActivity(m_current.kind)) {
    const double g = 0.65 * rowHeight();
    paintPlay(painter, QRectF(x, height() / 2.0 - g / 2, g, g), m_current.is_running, badge_colors::indigo());
  }
  paintRestart(painter, resetRect(), tokens.textMuted());
}

// The right button resets from anywhere on the badge. For the left button the reset area is 4
// pixels larger than the icon on each side, so an icon of 12 answers over 20; the rest of the
// badge activates.
void ActivityBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return send(ActivityCommand::Reset);
  if (event->button() != Qt::LeftButton) return;
  send(resetRect().adjusted(-4, -4, 4, 4).contains(event->position()) ? ActivityCommand::Reset
                                                                      : ActivityCommand::Activate);
}

// Uses the same enlarged area as mousePressEvent(), so the tip names what a press at that point
// would do. Returning true keeps the widget from also showing the text given to setToolTip().
bool ActivityBadge::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = resetRect().adjusted(-4, -4, 4, 4).contains(help->pos()) ? QStringLiteral("Reset")
                                                                                 : activityTooltip(m_current);
    QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return ResultBadge::event(event);
}

}  // namespace kiv

#include "moc_activity_badge.cpp"
