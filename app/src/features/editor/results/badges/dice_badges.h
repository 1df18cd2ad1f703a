#pragma once

#include "kiv/app/features/editor/results/badges/badge_kit.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"

#include <QPointer>

#include "kiv/app/core/widgets/modal_barrier.h"

namespace kiv {

// The value a roll shows on the die's face.
int diceFaceValue(const DiceRollDataDto& roll);
// The total as the badge writes it: whole totals without decimals, others with two.
QString diceTotalText(double total);
// The badge's tooltip for a roll, dropped rolls marked.
QString diceTooltip(const DiceRollDataDto& roll);

// A dice line's badge: the die, a critical or fumble tag, and the total (the line's value when the
// line adds to the roll, "2d8 + 3", with the roll in the tooltip). A click rolls again
// (1200 ms animation: the old face until 0.2, the new one from 0.2, the values from 0.82); a right
// click opens the line's roll history.
class DiceRollBadge : public ResultBadge {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 1200;
  static constexpr double kRevealAt = 0.82;

  explicit DiceRollBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;

  // What is shown at the present animation value.
  double shownProgress() const;
  bool revealed() const { return shownProgress() >= kRevealAt; }
  const DiceRollDataDto& displayedRoll() const { return revealed() ? m_roll : m_previous; }
  bool showsCrit() const { return revealed() && displayedRoll().is_crit; }
  bool showsFumble() const { return revealed() && displayedRoll().is_fumble && !showsCrit(); }
  int shownFace() const;
  QString tagText() const;
  QString totalText() const;
  bool isRolling() const { return m_animation.isRunning(); }
  double dieSize() const;

  void rollAgain();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool isAnimating() const override { return m_animation.isRunning(); }

 private:
  void startAnimation();

  DiceRollDataDto m_roll;
  DiceRollDataDto m_previous;
  QString m_valueText;  // the line's value where it is more than the bare roll
  bool m_hasRecord = false;
  BadgeAnimation m_animation{kAnimationMs, 0.0};
  bool m_animatedOnce = false;
};

// A coin line's badge: the coin turning about its vertical axis, and "Heads" or "Tails". A click
// flips again (700 ms, three whole turns, always animated).
class CoinFlipBadge : public ResultBadge {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 700;

  explicit CoinFlipBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;

  double flipAngle() const;
  // The side shown at the present angle: the outcome, or the other side while the coin's back faces us.
  bool showsHeads() const;
  QString sideText() const { return showsHeads() ? QStringLiteral("Heads") : QStringLiteral("Tails"); }
  bool isFlipping() const { return m_animation.isRunning(); }
  void flipAgain();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool isAnimating() const override { return m_animation.isRunning(); }

 private:
  CoinFlipDataDto m_flip;
  bool m_hasRecord = false;
  BadgeAnimation m_animation{kAnimationMs, 1.0};
};

// The header line of a roll history: the count, " rolls · Average " and the engine's average text.
QString rollHistoryHeader(const RollHistoryDto& history);
// One record as the history lists it: "label: total" over "[rolls]".
QString rollHistoryEntry(const RollRecordDto& record);

// Opens the line's roll history as a dialog of the window of context; answers its barrier, none
// without a window. The panel is named "rollHistoryDialog".
QPointer<ModalBarrier> showRollHistoryDialog(QWidget* context, const RollHistoryDto& history);

}  // namespace kiv
