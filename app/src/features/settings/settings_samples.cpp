/*
 * Turns preferences, typed text and colours into display strings and checked values, without
 * touching a widget or keeping state between calls. The number sample is the base of the currency
 * sample, which hands it a magnitude and places the sign itself. A pin that passes its check
 * yields a key of the form "USD/MAD", and the two row texts later split that key at the slash
 * again. Failing input comes back as a value, either an error text or an empty optional, and is
 * not thrown.
 */
#include "kiv/app/features/settings/settings_samples.h"

#include <cmath>

#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv::settings_samples {

QString formatNumberSample(const EditorPreferences& preferences, double value) {
  // Bounds the stored precision to 0 to 15, so an out-of-range preference still formats. With 2
  // places, "," and ".", 1234567.5 becomes "1234567.50", splits into "1234567" and "50", and ends
  // as "1,234,567.5".
  const int places = std::clamp(preferences.decimalPrecision, 0, 15);
  const QString fixed = fixedDecimals(std::fabs(value), places);
  const qsizetype point = fixed.indexOf(u'.');
  QString whole = point < 0 ? fixed : fixed.left(point);
  QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
  if (!preferences.thousandsSeparator.isEmpty()) {
    // Works from the right so that an insertion does not shift the positions still to come:
    // "1234567" gets separators at 4 and then at 1. Stopping at 0 keeps "123" from starting with
    // one.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, preferences.thousandsSeparator);
  }
  QString text = (value < 0 ? QStringLiteral("-") : QString()) + whole;
  while (fraction.endsWith(u'0')) fraction.chop(1);
  // A fraction trimmed to nothing takes its separator with it, so 5.00 reads "5".
  if (places > 0 && !fraction.isEmpty()) text += preferences.decimalSeparator + fraction;
  return text;
}

QString formatCurrencySample(const EditorPreferences& preferences, const QString& symbol, double value) {
  // The magnitude is passed on so the sign appears once, before the symbol: -1234.5 with "$" gives
  // "-$1,234.5".
  return (value < 0 ? QStringLiteral("-") : QString()) + symbol +
         formatNumberSample(preferences, std::fabs(value));
}

PinRequest checkPin(const QString& base, const QString& rateText, const QString& target) {
  const QString from = base.trimmed().toUpper();
  const QString to = target.trimmed().toUpper();
  // Compared after trimming and upper-casing, so "usd " and "USD" count as the same currency and
  // are refused.
  if (from.isEmpty() || to.isEmpty() || from == to) {
    return {{}, 0, QStringLiteral("Please specify distinct base and target currencies")};
  }
  const std::optional<double> rate = readDouble(rateText.trimmed());
  // The empty optional is tested first, because the other two tests read its value.
  if (!rate || !std::isfinite(*rate) || *rate <= 0)
    return {{}, 0, QStringLiteral("Rate must be a valid positive number")};
  return {from + u'/' + to, *rate, {}};
}

QString pinnedRateLeft(const QString& key) {
  // A key without a slash is shown whole on the left, and the right side then shows the amount
  // alone.
  const qsizetype slash = key.indexOf(u'/');
  return QStringLiteral("1 ") + (slash < 0 ? key : key.left(slash)) + QStringLiteral(" =");
}

QString pinnedRateRight(const QString& key, double rate) {
  const QString amount = fixedDecimals(rate, 4);
  const qsizetype slash = key.indexOf(u'/');
  if (slash < 0) return amount;
  // Takes the text up to a further slash, so "USD/MAD/X" still names MAD.
  return amount + u' ' + key.mid(slash + 1).section(u'/', 0, 0);
}

std::vector<AppLanguage> filterLanguages(const QString& query) {
  std::vector<AppLanguage> found;
  const QString wanted = query.toLower().trimmed();
  for (const AppLanguageInfo& info : appLanguages()) {
    // An empty query matches each language; otherwise a hit in one of the four texts is enough.
    const bool matches = wanted.isEmpty() || QString::fromUtf8(info.englishName).toLower().contains(wanted) ||
                         QString::fromUtf8(info.nativeName).toLower().contains(wanted) ||
                         QString::fromUtf8(info.code).toLower().contains(wanted) ||
                         QString::fromUtf8(info.countryCode).toLower().contains(wanted);
    if (matches) found.push_back(info.language);
  }
  return found;
}

QString colorToHex(QColor color) {
  // The mask removes the alpha byte and the width of 6 keeps leading zeros: pure blue gives
  // "0000FF".
  return QStringLiteral("%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> hexToColor(const QString& text) {
  QString digits = text;
  // The "#" goes before the trim, so the blank in "# 1A2B3C" ends up at the edge and is trimmed
  // too.
  digits.remove(u'#');
  digits = digits.trimmed();
  if (digits.size() != 6) return std::nullopt;
  for (const QChar c : digits) {
    // Checked digit by digit because toUInt in base 16 also accepts a prefix: "0x12AB" has six
    // characters and would otherwise pass.
    if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) return std::nullopt;
  }
  bool ok = false;
  const uint rgb = digits.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return QColor::fromRgba(0xFF000000u | rgb);
}

QColor contrastingInk(QColor color) {
  // Black at 87 % on light colours, white on dark ones, whatever the theme: the ink follows the colour it
  // sits on.
  static const QColor kInkOnLight = QColor::fromRgba(0xDE000000u);
  static const QColor kInkOnDark = QColor::fromRgba(0xFFFFFFFFu);
  return relativeLuminance(color) > 0.5 ? kInkOnLight : kInkOnDark;
}

}  // namespace kiv::settings_samples
