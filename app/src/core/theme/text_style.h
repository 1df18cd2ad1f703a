#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>

namespace kiv {

// A named text style: font stack, size in logical pixels, weight (400, 500, 600), colour and
// the finer settings. Built on every read from the current theme; never kept by a window.
struct TextStyle {
  QStringList families;  // the chosen family first, then its fallbacks
  double size = 14;
  int weight = 400;
  QColor color;
  double letterSpacing = 0;
  std::optional<double> lineHeight;  // a multiple of size; none keeps the font's own
  bool tabularFigures = false;
  bool evenLeading = false;  // the extra line height split evenly above and below the glyphs

  // The font of the style for a widget or a text layout.
  QFont font() const;
  bool operator==(const TextStyle&) const = default;
};

// The strut that forces every line of the editor, its gutter and the results column to one height.
struct StrutStyle {
  QStringList families;
  double size = 14;
  double height = 1;  // a multiple of size
  double leading = 0;
  bool forceHeight = true;

  double lineHeight() const { return size * height; }
};

// The two font stacks every style uses.
QStringList interfaceFontFamilies();
QStringList editorFontFamilies(const QString& chosenFamily);

}  // namespace kiv
