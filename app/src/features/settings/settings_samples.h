#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/settings/editor_preferences.h"

namespace kiv {

// The pure parts of the settings window: preview texts, the pin check, the language filter and
// the colour picker's hex handling. Widgets call these; tests read them directly.
namespace settings_samples {

// A number as the formatting preview shows it: fixed to the stored decimal places with halves
// away from zero, grouped with the thousands separator, trailing zeros dropped.
QString formatNumberSample(const EditorPreferences& preferences, double value);
// "-" for a negative amount, then the symbol, then the number sample of the magnitude.
QString formatCurrencySample(const EditorPreferences& preferences, const QString& symbol, double value);

// The outcome of the "Pin" button: a key and rate to store, or the error text to show.
struct PinRequest {
  QString key;
  double rate = 0;
  QString error;  // empty when the pin is valid
};
PinRequest checkPin(const QString& base, const QString& rateText, const QString& target);

// "1 USD =" and "10.0000 MAD" of a pinned rate's row.
QString pinnedRateLeft(const QString& key);
QString pinnedRateRight(const QString& key, double rate);

// The interface languages matching a search text, in menu order.
std::vector<AppLanguage> filterLanguages(const QString& query);

// RRGGBB in upper case; the alpha is dropped.
QString colorToHex(QColor color);
// An opaque colour from six hex digits, "#"s anywhere and blanks around; nothing otherwise.
std::optional<QColor> hexToColor(const QString& text);
// 87 % black on light colours (luminance above 0.5), white on dark ones.
QColor contrastingInk(QColor color);

}  // namespace settings_samples
}  // namespace kiv
