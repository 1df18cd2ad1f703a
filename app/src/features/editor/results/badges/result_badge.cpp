/*
 * Supplies the behaviour shared by the row badges: hover state, metrics and a frame timer, plus
 * the factory that picks a badge class for a result view. A subclass starts an animation with
 * keepAnimating(), and the timer then runs until its isAnimating() turns false. The services for
 * the running application forward to the one EngineClient instance, and of these the factory
 * passes on only the activity command.
 */
#include "kiv/app/features/editor/results/badges/result_badge.h"

#include "kiv/app/api/engine_client.h"
#include "kiv/app/features/editor/results/badges/activity_badge.h"
#include "kiv/app/features/editor/results/badges/choice_badges.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/slider_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"

namespace kiv {

BadgeServices BadgeServices::forApplication() {
  BadgeServices services;
  services.activityCommand = [](const std::string& id, ActivityCommand command) {
    return EngineClient::instance().call<calls::ActivityCommand>({id, command});
  };
  services.rollHistory = [](const QString& scopeId, int line) {
    // A negative line becomes 0 before the cast, because -1 as uint64_t would wrap to a huge
    // index.
    return EngineClient::instance().call<calls::GetRollHistory>(
        {wireText(scopeId), static_cast<uint64_t>(std::max(line, 0))});
  };
  services.streamSlice = [](const QString& sheet, int line, uint64_t offset, uint64_t count) {
    return EngineClient::instance().call<calls::GetStreamSlice>(
        {wireText(sheet), static_cast<uint64_t>(std::max(line, 0)), offset, count});
  };
  return services;
}

ResultBadge::ResultBadge(QWidget* parent) : QWidget(parent) {
  // Move events must arrive with no button held, since the stepper finds its hovered button from
  // them.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  m_frames.setInterval(16);
  connect(&m_frames, &QTimer::timeout, this, [this] {
    // The repaint below still follows the stop, so the last frame drawn is the resting state.
    if (!isAnimating()) m_frames.stop();
    update();
  });
}

void ResultBadge::setMetrics(double rowHeight, double fontSize) {
  if (rowHeight == m_rowHeight && fontSize == m_fontSize) return;
  m_rowHeight = rowHeight;
  m_fontSize = fontSize;
  update();
}

void ResultBadge::enterEvent(QEnterEvent* /*event*/) {
  // The flag is set before the hook runs, so an override of onHoverChanged() can read isHovered().
  m_hovered = true;
  onHoverChanged();
  update();
}

void ResultBadge::leaveEvent(QEvent* /*event*/) {
  m_hovered = false;
  onHoverChanged();
  update();
}

void ResultBadge::keepAnimating() {
  if (!m_frames.isActive()) m_frames.start();
  update();
}

// Must list the same views as the switch in makeResultBadge(), which returns null for the rest.
bool isBadgeView(ResultView view) {
  switch (view) {
    case ResultView::slider:
    case ResultView::stepper:
    case ResultView::toggle:
    case ResultView::choice:
    case ResultView::rating:
    case ResultView::color:
    case ResultView::activity:
    case ResultView::diceRoll:
    case ResultView::coinFlip:
    case ResultView::stream: return true;
    default: return false;
  }
}

// A non-null Qt parent deletes its children too, so the returned pointer must be destroyed or
// released before the parent goes.
std::unique_ptr<ResultBadge> makeResultBadge(ResultView view, const BadgeServices& services,
                                             QWidget* parent) {
  switch (view) {
    case ResultView::slider: return std::make_unique<SliderBadge>(parent);
    case ResultView::stepper: return std::make_unique<StepperBadge>(parent);
    case ResultView::toggle: return std::make_unique<ToggleBadge>(parent);
    case ResultView::choice: return std::make_unique<ChoiceBadge>(parent);
    case ResultView::rating: return std::make_unique<RatingBadge>(parent);
    case ResultView::color: return std::make_unique<ColorBadge>(parent);
    case ResultView::activity: return std::make_unique<ActivityBadge>(services.activityCommand, parent);
    case ResultView::diceRoll: return std::make_unique<DiceRollBadge>(parent);
    case ResultView::coinFlip: return std::make_unique<CoinFlipBadge>(parent);
    case ResultView::stream: return std::make_unique<StreamChip>(parent);
    default: return nullptr;
  }
}

}  // namespace kiv

#include "moc_result_badge.cpp"
