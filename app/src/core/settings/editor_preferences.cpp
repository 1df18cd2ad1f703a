#include "kiv/app/core/settings/editor_preferences.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kiv {
namespace {

// Readers of one key: a missing or null key keeps the default; a value of the wrong type throws.
bool present(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && !it->is_null();
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw SettingsTypeError(std::string("\"") + key + "\" is not " + expected);
}

void readBool(const Json& object, const char* key, bool& out) {
  if (!present(object, key)) return;
  const Json& value = object.at(key);
  if (!value.is_boolean()) wrongType(key, "a bool");
  out = value.get<bool>();
}

std::optional<double> readNumber(const Json& object, const char* key) {
  if (!present(object, key)) return std::nullopt;
  const Json& value = object.at(key);
  if (!value.is_number()) wrongType(key, "a number");
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

void readReal(const Json& object, const char* key, double& out, double low, double high) {
  if (std::optional<double> number = readNumber(object, key)) out = std::clamp(*number, low, high);
}

void readInt(const Json& object, const char* key, int& out, int low, int high) {
  if (std::optional<double> number = readNumber(object, key))
    out = static_cast<int>(std::clamp(std::trunc(*number), double(low), double(high)));
}

std::optional<QString> readText(const Json& object, const char* key) {
  if (!present(object, key)) return std::nullopt;
  const Json& value = object.at(key);
  if (!value.is_string()) wrongType(key, "a text");
  return toQString(value);
}

// A text that must be one of the offered choices; anything else keeps the default.
void readChoice(const Json& object, const char* key, QString& out, bool (*offered)(const QString&)) {
  if (std::optional<QString> text = readText(object, key); text && offered(*text)) out = *text;
}

void readAccent(const Json& object, std::optional<Argb>& out) {
  if (!present(object, "customAccentColor")) return;
  const Json& value = object.at("customAccentColor");
  if (!value.is_number_integer()) wrongType("customAccentColor", "an integer");
  const int64_t argb = value.get<int64_t>();
  if (argb >= 0 && argb <= 0xFFFFFFFFLL) out = static_cast<Argb>(argb);
}

Json accentJson(const std::optional<Argb>& color) {
  return color ? Json(static_cast<int64_t>(*color)) : Json(nullptr);
}

}  // namespace

namespace settings_choices {

bool isRoundingMode(const QString& id) {
  return id == "half_up" || id == "half_even" || id == "floor" || id == "ceil";
}
bool isAngleUnit(const QString& id) {
  return id == "deg" || id == "rad";
}
bool isFactorDomain(const QString& id) {
  return id == "rational" || id == "real" || id == "complex";
}
bool isThousandsSeparator(const QString& text) {
  return text == "," || text == "." || text == " " || text == "_" || text.isEmpty();
}
bool isDecimalSeparator(const QString& text) {
  return text == "." || text == ",";
}
bool isCopyFormat(const QString& id) {
  return id == "formatted" || id == "raw";
}
bool isWordSize(int bits) {
  return bits == 8 || bits == 16 || bits == 32 || bits == 64;
}
bool isThemeId(const QString& id) {
  const auto& presets = AppThemeData::presets();
  return std::any_of(presets.begin(), presets.end(),
                     [&id](const AppThemeData& theme) { return theme.id == id; });
}

std::optional<QString> normalizedRatePair(const QString& text) {
  static const QRegularExpression pair(QStringLiteral("^[A-Z]{3}/[A-Z]{3}$"));
  const QString upper = text.trimmed().toUpper();
  if (!pair.match(upper).hasMatch()) return std::nullopt;
  return upper;
}

}  // namespace settings_choices

const std::vector<SyncFrequencyOption>& SyncFrequencyOption::all() {
  static const std::vector<SyncFrequencyOption> options = {{QStringLiteral("15m"), 15},
                                                           {QStringLiteral("1h"), 60},
                                                           {QStringLiteral("6h"), 360},
                                                           {QStringLiteral("manual"), 0}};
  return options;
}

const SyncFrequencyOption& SyncFrequencyOption::fromId(const QString& id) {
  for (const SyncFrequencyOption& option : all())
    if (option.id == id) return option;
  return all()[1];
}

EditorPreferences EditorPreferences::fromJson(const Json& object) {
  using namespace settings_choices;
  if (!object.is_object()) throw SettingsTypeError("the settings are not a JSON object");
  EditorPreferences p;
  readInt(object, "decimalPrecision", p.decimalPrecision, 0, 15);
  readBool(object, "stripTrailingZeros", p.stripTrailingZeros);
  readChoice(object, "roundingMode", p.roundingMode, isRoundingMode);
  readChoice(object, "angleUnit", p.angleUnit, isAngleUnit);
  int wordSize = p.bitwiseWordSize;
  readInt(object, "bitwiseWordSize", wordSize, 0, 1024);
  if (isWordSize(wordSize)) p.bitwiseWordSize = wordSize;
  readReal(object, "cssBaseFontSize", p.cssBaseFontSize, 10, 32);
  readBool(object, "exactMode", p.exactMode);
  readChoice(object, "factorDomain", p.factorDomain, isFactorDomain);
  if (object.contains("thousandsSeparatorChar")) {
    readChoice(object, "thousandsSeparatorChar", p.thousandsSeparator, isThousandsSeparator);
  } else if (object.contains("thousandsSeparator")) {
    bool grouping = true;
    readBool(object, "thousandsSeparator", grouping);
    p.thousandsSeparator = grouping ? QStringLiteral(",") : QString();
  }
  readChoice(object, "decimalSeparator", p.decimalSeparator, isDecimalSeparator);
  readChoice(object, "currencyPlacement", p.currencyPlacement,
             [](const QString& id) { return id == "prefix" || id == "suffix"; });
  readBool(object, "autoCurrencySync", p.autoCurrencySync);
  if (std::optional<QString> frequency = readText(object, "syncFrequency")) {
    // The interval always follows the offered frequency, so a file cannot ask for another one.
    p.syncFrequency = SyncFrequencyOption::fromId(*frequency).id;
  }
  p.syncIntervalMins = SyncFrequencyOption::fromId(p.syncFrequency).minutes;
  if (present(object, "customRates") && object.at("customRates").is_object()) {
    for (const auto& [key, value] : object.at("customRates").items()) {
      if (!value.is_number()) continue;
      const double rate = value.get<double>();
      const std::optional<QString> pair = normalizedRatePair(QString::fromStdString(key));
      if (pair && std::isfinite(rate) && rate > 0) p.customRates.insert(*pair, rate);
    }
  }
  readChoice(object, "themeId", p.themeId, isThemeId);
  readAccent(object, p.customAccentColor);
  if (present(object, "customSyntaxColors") && object.at("customSyntaxColors").is_object()) {
    for (const auto& [key, value] : object.at("customSyntaxColors").items()) {
      if (!value.is_number()) continue;
      const double number = std::trunc(value.get<double>());
      if (number >= 0 && number <= 4294967295.0)
        p.customSyntaxColors.insert(QString::fromStdString(key), static_cast<Argb>(number));
    }
  }
  if (std::optional<QString> family = readText(object, "fontFamily")) p.fontFamily = *family;
  readReal(object, "fontSize", p.fontSize, kMinFontSize, kMaxFontSize);
  readReal(object, "lineHeightMultiplier", p.lineHeightMultiplier, 1.2, 1.8);
  readReal(object, "windowOpacity", p.windowOpacity, 0.7, 1.0);
  readReal(object, "uiScale", p.uiScale, 0.75, 2.0);
  readBool(object, "autoPairBrackets", p.autoPairBrackets);
  readBool(object, "evaluateOnType", p.evaluateOnType);
  readInt(object, "debounceDelayMs", p.debounceDelayMs, 0, 200);
  readChoice(object, "copyFormatOnResultClick", p.copyFormatOnResultClick, isCopyFormat);
  if (present(object, "keybindings") && object.at("keybindings").is_object()) {
    for (const auto& [key, value] : object.at("keybindings").items()) {
      const QString text = value.is_string() ? toQString(value) : QString::fromStdString(value.dump());
      p.keybindings.insert(QString::fromStdString(key), text);
    }
  }
  readBool(object, "orbit3dSidePanel", p.orbit3dSidePanel);
  return p;
}

Json EditorPreferences::toJson() const {
  Json json = userPreferencesToJson(toUserPreferences());
  json["stripTrailingZeros"] = stripTrailingZeros;
  json["roundingMode"] = jsonString(roundingMode);
  json["angleUnit"] = jsonString(angleUnit);
  json["bitwiseWordSize"] = bitwiseWordSize;
  json["cssBaseFontSize"] = cssBaseFontSize;
  json["thousandsSeparatorChar"] = jsonString(thousandsSeparator);
  json["decimalSeparator"] = jsonString(decimalSeparator);
  json["currencyPlacement"] = jsonString(currencyPlacement);
  json["autoCurrencySync"] = autoCurrencySync;
  json["syncFrequency"] = jsonString(syncFrequency);
  json["syncIntervalMins"] = syncIntervalMins;
  Json rates = Json::object();
  for (auto it = customRates.begin(); it != customRates.end(); ++it)
    rates[it.key().toStdString()] = it.value();
  json["customRates"] = rates;
  Json colors = Json::object();
  for (auto it = customSyntaxColors.begin(); it != customSyntaxColors.end(); ++it)
    colors[it.key().toStdString()] = static_cast<int64_t>(it.value());
  json["customSyntaxColors"] = colors;
  json["windowOpacity"] = windowOpacity;
  json["autoPairBrackets"] = autoPairBrackets;
  json["evaluateOnType"] = evaluateOnType;
  json["debounceDelayMs"] = debounceDelayMs;
  json["copyFormatOnResultClick"] = jsonString(copyFormatOnResultClick);
  Json keys = Json::object();
  for (auto it = keybindings.begin(); it != keybindings.end(); ++it)
    keys[it.key().toStdString()] = jsonString(it.value());
  json["keybindings"] = keys;
  json["orbit3dSidePanel"] = orbit3dSidePanel;
  return json;
}

UserPreferences EditorPreferences::toUserPreferences() const {
  UserPreferences u;
  u.themeId = themeId;
  u.customAccentColor = customAccentColor;
  u.fontFamily = fontFamily;
  u.fontSize = fontSize;
  u.lineHeightMultiplier = lineHeightMultiplier;
  u.decimalPrecision = decimalPrecision;
  u.thousandsSeparator = !thousandsSeparator.isEmpty();
  u.exactMode = exactMode;
  u.factorDomain = factorDomain;
  u.uiScale = uiScale;
  return u;
}

Json EditorPreferences::toEngineConfigMap() const {
  Json message = Json::object();
  message["decimal_places"] = std::clamp(decimalPrecision, 0, 15);
  message["rounding_mode"] = jsonString(roundingMode);
  message["thousands_separator"] = jsonString(thousandsSeparator);
  message["decimal_separator"] = jsonString(decimalSeparator);
  message["angle_unit"] = jsonString(angleUnit);
  message["bitwise_width"] = bitwiseWordSize;
  // Manual sync means no polling at all: the engine then fetches only when asked to.
  message["auto_currency_sync"] = autoCurrencySync && syncFrequency != QLatin1String("manual");
  message["sync_interval_mins"] = syncIntervalMins;
  Json rates = Json::object();
  for (auto it = customRates.begin(); it != customRates.end(); ++it)
    rates[it.key().toStdString()] = it.value();
  message["custom_rates"] = rates;
  message["exact_mode"] = exactMode;
  message["factor_domain"] = jsonString(factorDomain);
  return message;
}

Json userPreferencesToJson(const UserPreferences& u) {
  Json json = Json::object();
  json["themeId"] = jsonString(u.themeId);
  json["customAccentColor"] = accentJson(u.customAccentColor);
  json["fontFamily"] = jsonString(u.fontFamily);
  json["fontSize"] = u.fontSize;
  json["lineHeightMultiplier"] = u.lineHeightMultiplier;
  json["decimalPrecision"] = u.decimalPrecision;
  json["thousandsSeparator"] = u.thousandsSeparator;
  json["exactMode"] = u.exactMode;
  json["factorDomain"] = jsonString(u.factorDomain);
  json["uiScale"] = u.uiScale;
  return json;
}

UserPreferences userPreferencesFromJson(const Json& object) {
  using namespace settings_choices;
  if (!object.is_object()) throw SettingsTypeError("the preferences are not a JSON object");
  UserPreferences u;
  readChoice(object, "themeId", u.themeId, isThemeId);
  readAccent(object, u.customAccentColor);
  if (std::optional<QString> family = readText(object, "fontFamily")) u.fontFamily = *family;
  readReal(object, "fontSize", u.fontSize, EditorPreferences::kMinFontSize, EditorPreferences::kMaxFontSize);
  readReal(object, "lineHeightMultiplier", u.lineHeightMultiplier, 1.2, 1.8);
  readInt(object, "decimalPrecision", u.decimalPrecision, 0, 15);
  readBool(object, "thousandsSeparator", u.thousandsSeparator);
  readBool(object, "exactMode", u.exactMode);
  readChoice(object, "factorDomain", u.factorDomain, isFactorDomain);
  readReal(object, "uiScale", u.uiScale, 0.75, 2.0);
  return u;
}

}  // namespace kiv
