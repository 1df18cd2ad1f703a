#pragma once

#include <QColor>
#include <QStringList>
#include <optional>

#include "kiv/app/features/editor/results/badges/badge_kit.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"

namespace kiv {

// A toggle line's control: chip, switch and "true"/"false"; a click anywhere flips it.
class ToggleBadge : public ResultBadge {
  Q_OBJECT

 public:
  explicit ToggleBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}
  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;
  bool enabled() const { return m_enabled; }
  QString chipText() const;
  void toggle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool isAnimating() const override { return m_knob.isRunning(); }

 private:
  ToggleDataDto m_data;
  bool m_hasRecord = false;
  bool m_enabled = false;
  BadgeAnimation m_knob{160};
};

// A choice line's control: chip, the selected option and a chevron; pressing opens the options.
class ChoiceBadge : public ResultBadge {
  Q_OBJECT

 public:
  // Shows the options at a global point and answers the chosen one, none when dismissed.
  using MenuRunner = std::function<std::optional<QString>(
      QWidget* owner, const QPoint& globalPos, const QStringList& options, const QString& selected)>;
  static void setMenuRunnerForTests(MenuRunner runner);

  explicit ChoiceBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}
  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;
  QString selected() const { return m_selected; }
  QString chipText() const;
  // Opens the menu at a global point; false when there is nothing to offer.
  bool showMenu(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ChoiceDataDto m_data;
  bool m_hasRecord = false;
  QString m_selected;
};

// A rating line's control: chip, the stars and "value/stars". A click on a star sets it.
class RatingBadge : public ResultBadge {
  Q_OBJECT

 public:
  explicit RatingBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}
  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;
  int value() const { return m_value; }
  int starCount() const;
  // The rating the stars show: the hovered star, else the value.
  int shownRating() const { return m_hoverStar ? *m_hoverStar : m_value; }
  QString countText() const;
  QString chipText() const;
  QRectF starRect(int star) const;  // 1-based
  void chooseStar(int star);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void onHoverChanged() override;

 private:
  std::optional<int> starAt(const QPointF& point) const;
  double starSize() const;

  RatingDataDto m_data;
  bool m_hasRecord = false;
  int m_value = 0;
  std::optional<int> m_hoverStar;
};

// A colour text as the swatch reads it: "#" removed and trimmed, "FF" put in front of six digits,
// then hexadecimal as alpha, red, green, blue. Anything that is not hexadecimal gives the default
// blue.
QColor parseBadgeColor(const QString& text);
// "#" and the red, green and blue of a colour in lower-case hexadecimal; alpha is dropped.
QString badgeColorHex(const QColor& color);

// A colour line's control: chip, swatch and the colour text. A click opens the colour picker.
class ColorBadge : public ResultBadge {
  Q_OBJECT

 public:
  // Answers a colour request once: the colour, or none when cancelled.
  using PickerDone = std::function<void(std::optional<QColor>)>;
  // Asks for a colour with a title, starting at (and defaulting to) a colour, and returns at once;
  // the answer comes through done.
  using ColorPicker =
      std::function<void(QWidget* owner, const QString& title, const QColor& initial, PickerDone done)>;
  static void setPickerForTests(ColorPicker picker);

  explicit ColorBadge(QWidget* parent = nullptr) : ResultBadge(parent) {}
  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;
  QString hex() const { return m_hex; }
  QString chipText() const;
  QColor swatchColor() const { return parseBadgeColor(m_hex); }
  void openPicker();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Shows and reports a colour the picker answered with.
  void takePicked(const QColor& picked);

  ColorDataDto m_data;
  bool m_hasRecord = false;
  QString m_hex;
};

}  // namespace kiv
