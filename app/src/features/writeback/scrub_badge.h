#pragma once

#include <QColor>
#include <QWidget>

#include "kiv/app/core/theme/brand_colors.h"

namespace kiv {

// The scrub pill's fill, indigo in every theme.
inline constexpr QColor kScrubIndigo = kBrandIndigo;

// The pill that follows the pointer while a number is scrubbed: a swap arrow and the value being
// written, in a fixed indigo that does not follow the theme. It lets every mouse event through.
class ScrubBadge : public QWidget {
  Q_OBJECT

 public:
  static QColor badgeColor() { return kScrubIndigo; }

  explicit ScrubBadge(QWidget* parent);

  // Shows text at its place for a pointer at `pointer` over an editor `editorWidth` wide, with the
  // editor font size fontSize.
  void showValue(const QString& text, QPointF pointer, double editorWidth, double fontSize);
  const QString& text() const { return m_text; }

  // The badge's top-left for a pointer: 48 to the left (kept 12 from the editor's left and 140
  // from its right) and 34 above it (not above the top).
  static QPointF placeFor(QPointF pointer, double editorWidth);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont valueFont() const;

  QString m_text;
  double m_fontSize = 14.5;
};

}  // namespace kiv
