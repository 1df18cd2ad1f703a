/*
 * Measures the height of an editor line once and remembers it. A lookup builds a text key, returns
 * the stored height on a hit, and otherwise calls the measure function given to the constructor
 * and stores its result. Entries are not removed here, so a height holds for the life of the
 * cache.
 */
#include "kiv/app/core/theme/line_height_cache.h"

#include <QTextLayout>
#include <algorithm>

namespace kiv {

LineHeightCache::LineHeightCache(Measure measure) : m_measure(std::move(measure)) {}

LineHeightCache& LineHeightCache::shared() {
  static LineHeightCache cache;
  return cache;
}

LineHeightCache::Measure LineHeightCache::layoutMeasure() {
  return [](const TextStyle& style, const StrutStyle& strut) {
    QTextLayout layout(QStringLiteral(" "), style.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // An invalid line counts as height 0, which leaves the strut's height to win.
    const double natural = line.isValid() ? line.height() : 0;
    layout.endLayout();
    // A forced strut sets the line box whatever the glyphs need; without it the taller one wins.
    return strut.forceHeight ? strut.lineHeight() : std::max(natural, strut.lineHeight());
  };
}

QString LineHeightCache::keyFor(double fontSize, double multiplier, const QString& family) {
  return QString::number(fontSize) + QLatin1Char('-') + QString::number(multiplier) + QLatin1Char('-') +
         family;
}

double LineHeightCache::lineHeight(const TextStyle& style, const StrutStyle& strut) {
  // Size 14, multiplier 1.5 and first family Consolas give the key "14-1.5-Consolas"; the style's
  // later families play no part in it.
  const QString key = keyFor(strut.size, strut.height, style.families.value(0));
  const auto found = m_heights.constFind(key);
  if (found != m_heights.constEnd()) return found.value();
  const double height = m_measure(style, strut);
  m_heights.insert(key, height);
  return height;
}

}  // namespace kiv
