/*
 * Turns numbers into the short texts of axes and footers, and picks the words a viewer's title
 * shows. Each number function only chooses a scale and a count of decimals, by magnitude or by
 * axis span, and leaves the rounding to fixedDecimals. formatRangeEnds and formatXAxisLabel both
 * fall back on formatAxisNumber where its rounding is fine enough.
 */
#include "kiv/app/core/plots/plot_labels.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/util/number_text.h"

namespace kiv {

QString formatAxisNumber(double value) {
  const double magnitude = std::abs(value);
  // The limits are tested before rounding, so 9999 gives "10.0k" while 10000 gives "10k".
  if (magnitude >= 1e6) return fixedDecimals(value / 1e6, 1) + QLatin1Char('M');
  if (magnitude >= 1e4) return fixedDecimals(value / 1e3, 0) + QLatin1Char('k');
  if (magnitude >= 1e3) return fixedDecimals(value / 1e3, 1) + QLatin1Char('k');
  if (magnitude >= 10) return fixedDecimals(value, 0);
  if (magnitude >= 1e-4) return fixedDecimals(value, 1);
  // NaN fails every comparison above and would otherwise pass for a zero.
  if (std::isnan(value)) return fixedDecimals(value, 1);
  return QStringLiteral("0.0");
}

namespace {

// The step to which formatAxisNumber rounds a value.
double axisNumberStep(double value) {
  // These limits must stay in step with formatAxisNumber, or formatRangeEnds misjudges when the
  // compact form is too coarse.
  const double magnitude = std::abs(value);
  if (magnitude >= 1e6) return 1e5;
  if (magnitude >= 1e4) return 1e3;
  if (magnitude >= 1e3) return 100;
  if (magnitude >= 10) return 1;
  return 0.1;
}

}  // namespace

QString formatRangeEnds(double low, double high) {
  const double width = std::abs(high - low);
  QString lowText;
  QString highText;
  // Equal or non-finite ends have no usable logarithm, so they stay compact. From 0 to 100 the
  // coarser step is 1, and 10 <= 100 keeps the compact form.
  if (!std::isfinite(width) || width == 0 ||
      std::max(axisNumberStep(low), axisNumberStep(high)) * 10 <= width) {
    lowText = formatAxisNumber(low);
    highText = formatAxisNumber(high);
  } else {
    // A width of 0.057 has a log10 of about -1.24, floored to -2, which gives 3 decimals. Widths
    // of 10 and more give 0.
    const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(width))), 0, 17);
    lowText = fixedDecimals(low, decimals);
    highText = fixedDecimals(high, decimals);
  }
  return QLatin1Char('[') + lowText + QStringLiteral(", ") + highText + QLatin1Char(']');
}

QString formatRangeNumber(double value, double range) {
  if (value == 0 || std::abs(value) < 1e-7) return QStringLiteral("0");
  // Unlike in formatAxisNumber, thousands below 1e4 are written out: 2500 on a range of 20 gives
  // "2500".
  if (std::abs(value) >= 1e6) return fixedDecimals(value / 1e6, 1) + QLatin1Char('M');
  if (std::abs(value) >= 1e4) return fixedDecimals(value / 1e3, 0) + QLatin1Char('k');
  int decimals = 0;
  if (range < 0.05) {
    decimals = 3;
  } else if (range < 0.5) {
    decimals = 2;
  } else if (range < 10) {
    decimals = 1;
  }
  return fixedDecimals(value, decimals);
}

QString formatXAxisLabel(double u, double xRange) {
  if (u == 0 || std::abs(u) < 1e-7) return QStringLiteral("0");
  if (xRange < 0.05) return fixedDecimals(u, 3);
  if (xRange < 0.5) return fixedDecimals(u, 2);
  if (xRange < 5) return fixedDecimals(u, 1);
  return formatAxisNumber(u);
}

namespace {

// "f(x)" and "s2", "s3", ...: the names the engine gives expressions that have none of their own.
bool isPlaceholderSeriesName(const QString& name) {
  static const QRegularExpression positional(QStringLiteral("^s[0-9]+$"));
  return name == QLatin1String("f(x)") || positional.match(name).hasMatch();
}

}  // namespace

QString plottedSubject(const QString& label, const QString& line) {
  const QStringList names = label.split(QStringLiteral(", "));
  // One made-up name is enough to give up the whole label.
  if (std::none_of(names.begin(), names.end(), isPlaceholderSeriesName)) return label;
  // The word must stand alone, so "replot x" does not match.
  static const QRegularExpression plotWord(QStringLiteral("(?:^|[^\\w])plot\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = plotWord.match(line);
  if (!match.hasMatch()) return label;
  QString body = line.mid(match.capturedEnd());
  // The range is no part of what is plotted: the last " from " outside brackets starts it.
  int depth = 0;
  qsizetype rangeStart = -1;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    if (c == u'(' || c == u'[' || c == u'{') ++depth;
    // A stray closing bracket must not push the depth below zero, or a later " from " would be
    // missed.
    if (c == u')' || c == u']' || c == u'}') depth = std::max(0, depth - 1);
    if (depth == 0 && body.mid(i, 6).compare(QLatin1String(" from "), Qt::CaseInsensitive) == 0)
      rangeStart = i;
  }
  if (rangeStart >= 0) body.truncate(rangeStart);
  body = body.trimmed();
  return body.isEmpty() ? label : body;
}

}  // namespace kiv
