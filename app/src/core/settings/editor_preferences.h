#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/user_preferences.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// A settings value of the wrong JSON type where the whole read is refused (the settings import).
class SettingsTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One offered sync frequency: its id and its minutes.
struct SyncFrequencyOption {
  QString id;
  int minutes = 60;

  static const std::vector<SyncFrequencyOption>& all();
  // The option with this id; the one-hour option when none has it.
  static const SyncFrequencyOption& fromId(const QString& id);
};

// The application's whole settings record. The values read from files are checked against the
// offered choices and bounds; a value outside them takes its default.
struct EditorPreferences {
  static constexpr double kMinFontSize = 11;  // the setter's and the slider's lower bound
  static constexpr double kMaxFontSize = 24;

  int decimalPrecision = 4;
  bool stripTrailingZeros = true;
  QString roundingMode = QStringLiteral("half_up");
  QString angleUnit = QStringLiteral("deg");
  int bitwiseWordSize = 32;
  double cssBaseFontSize = 16.0;
  bool exactMode = false;
  QString factorDomain = QStringLiteral("complex");
  QString thousandsSeparator = QStringLiteral(",");
  QString decimalSeparator = QStringLiteral(".");
  QString currencyPlacement = QStringLiteral("prefix");
  bool autoCurrencySync = true;
  QString syncFrequency = QStringLiteral("1h");
  int syncIntervalMins = 60;
  QMap<QString, double> customRates;
  QString themeId = QStringLiteral("obsidian");
  std::optional<Argb> customAccentColor;
  QMap<QString, Argb> customSyntaxColors;
  QString fontFamily = QStringLiteral("JetBrains Mono");
  double fontSize = 14.5;
  double lineHeightMultiplier = 1.6;
  double windowOpacity = 1.0;
  double uiScale = 1.0;
  bool autoPairBrackets = true;
  bool evaluateOnType = true;
  int debounceDelayMs = 50;
  QString copyFormatOnResultClick = QStringLiteral("formatted");
  QMap<QString, QString> keybindings;
  bool orbit3dSidePanel = true;

  bool operator==(const EditorPreferences&) const = default;

  // Reads over the defaults; throws SettingsTypeError when a value has the wrong JSON type.
  static EditorPreferences fromJson(const Json& object);
  // Reads over base, keeping every key that reads: a value of the wrong JSON type leaves base's
  // value and its key is added to badKeys. Throws only when the JSON is no object.
  static EditorPreferences fromJson(const Json& object, const EditorPreferences& base, QStringList& badKeys);
  // The thirty keys of the settings file, the ten compact keys first.
  Json toJson() const;
  UserPreferences toUserPreferences() const;
  // The engine settings message: eleven keys in a fixed order.
  Json toEngineConfigMap() const;
  std::string engineConfigText() const { return dumpCompact(toEngineConfigMap()); }

 private:
  static EditorPreferences read(const Json& object, const EditorPreferences& base, QStringList* badKeys);
};

// The compact record's JSON form (ten keys) and its readers: the strict one throws
// SettingsTypeError, the other gives a bad value's key in badKeys and its default in the record.
Json userPreferencesToJson(const UserPreferences& preferences);
UserPreferences userPreferencesFromJson(const Json& object);
UserPreferences userPreferencesFromJson(const Json& object, QStringList& badKeys);

// Shared by the readers, the setters and the file checks.
namespace settings_choices {
bool isRoundingMode(const QString& id);
bool isAngleUnit(const QString& id);
bool isFactorDomain(const QString& id);
bool isThousandsSeparator(const QString& text);
bool isDecimalSeparator(const QString& text);
bool isCopyFormat(const QString& id);
bool isWordSize(int bits);
bool isThemeId(const QString& id);
// A pinned pair "AAA/BBB" (trimmed, upper case); nothing when the text is no such pair.
std::optional<QString> normalizedRatePair(const QString& text);
}  // namespace settings_choices

}  // namespace kiv
