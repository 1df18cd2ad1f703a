#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "kiv/app/core/theme/text_style.h"

namespace kiv {

// Editor line heights by font size, multiplier and family. The editor's per-line geometry asks
// for them constantly and a text layout per call would be too slow, so each is measured once.
class LineHeightCache {
 public:
  using Measure = std::function<double(const TextStyle& style, const StrutStyle& strut)>;

  explicit LineHeightCache(Measure measure = layoutMeasure());

  // The cache the tokens use; it lives for the process and is never cleared.
  static LineHeightCache& shared();
  // Lays out a single space with the style under the strut and takes the line's height.
  static Measure layoutMeasure();

  double lineHeight(const TextStyle& style, const StrutStyle& strut);
  static QString keyFor(double fontSize, double multiplier, const QString& family);

 private:
  Measure m_measure;
  QHash<QString, double> m_heights;
};

}  // namespace kiv
