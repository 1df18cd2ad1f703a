#include "kiv/app/core/theme/text_style.h"

#include <QGuiApplication>
#include <QScreen>

namespace kiv {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kStandardDpi = 96;

// Sizes are logical pixels; QFont takes fractional sizes only in points.
double pointsForPixels(double pixels) {
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  const double dpi = screen ? screen->logicalDotsPerInchY() : kStandardDpi;
  return pixels * kPointsPerInch / (dpi > 0 ? dpi : kStandardDpi);
}

}  // namespace

QFont TextStyle::font() const {
  QFont font;
  font.setFamilies(families);
  // Where none of the named families is installed, a stack that ends in the generic monospace
  // family must still give a fixed-pitch font, not the system's default face.
  if (families.contains(QStringLiteral("monospace"))) font.setStyleHint(QFont::Monospace);
  if (size > 0) font.setPointSizeF(pointsForPixels(size));
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

QStringList interfaceFontFamilies() {
  return {QStringLiteral("Segoe UI"), QStringLiteral("-apple-system"), QStringLiteral("BlinkMacSystemFont"),
          QStringLiteral("Roboto"),   QStringLiteral("Inter"),         QStringLiteral("sans-serif")};
}

QStringList editorFontFamilies(const QString& chosenFamily) {
  // "monospace" stands twice in the stack as it was designed; the font machinery skips the repeat.
  return {chosenFamily,
          QStringLiteral("Cascadia Code"),
          QStringLiteral("Consolas"),
          QStringLiteral("Segoe UI Symbol"),
          QStringLiteral("SF Mono"),
          QStringLiteral("Menlo"),
          QStringLiteral("monospace"),
          QStringLiteral("Courier New"),
          QStringLiteral("monospace")};
}

}  // namespace kiv
