/*
 * Converts editor settings between JSON and typed values, and builds the engine's configuration
 * message from them. Reading goes through KeyReader in one of two modes: without a list of bad
 * keys a wrongly typed scalar throws, with one its key is noted and the earlier value stays.
 * Numbers are clamped to their ranges, choices are checked against settings_choices, and the sync
 * interval is derived from the chosen frequency. Writing starts from the smaller user-preferences
 * object and adds the remaining editor settings to it.
 */
#include "kiv/app/core/settings/editor_preferences.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kiv {
namespace {

// Reads the keys of one settings object. A missing or null key keeps the value already there; a
// value of the wrong JSON type throws, or, when the reader gathers bad keys, keeps that value and
// adds its key to them.
class KeyReader {
 public:
  // The object is held by reference and the list is borrowed, so both must outlive the reader. A
  // null list selects the mode that throws.
  KeyReader(const Json& object, QStringList* badKeys) : m_object(object), m_badKeys(badKeys) {}

  // The key's value when it is there and not null.
  const Json* find(const char* key) const {
    auto it = m_object.find(key);
    return it != m_object.end() && !it->is_null() ? &*it : nullptr;
  }
  // Unlike find, this is also true for a key whose value is null.
  bool has(const char* key) const { return m_object.contains(key); }

  // The key's value when it is there and of the expected kind; a value of another kind is bad.
  const Json* typed(const char* key, bool (Json::*is)() const noexcept, const char* expected) {
    // The member pointer names the type test, such as &Json::is_boolean. Missing, null and wrongly
    // typed values all come back as a null pointer, so callers need a single check to keep what
    // they have.
    const Json* value = find(key);
    if (!value || (value->*is)()) return value;
    bad(key, expected);
    return nullptr;
  }

  void bad(const char* key, const char* expected) {
    if (!m_badKeys) throw SettingsTypeError(std::string("\"") + key + "\" is not " + expected);
    badEntry(QLatin1String(key));
  }

  // A value of the right type that cannot be used (no offered choice, an entry of a map that does
  // not read): it is named for a reader that gathers bad keys, and passes quietly for the import.
  void badEntry(const QString& name) {
    // A name already in the list is not added again, so a key checked twice is reported once.
    if (m_badKeys && !m_badKeys->contains(name)) m_badKeys->append(name);
  }

  void readBool(const char* key, bool& out) {
    if (const Json* value = typed(key, &Json::is_boolean, "a bool")) out = value->get<bool>();
  }

  std::optional<double> readNumber(const char* key) {
    const Json* value = typed(key, &Json::is_number, "a number");
    if (!value) return std::nullopt;
    const double number = value->get<double>();
    // A number that is not finite counts as absent and is not named as bad; this also keeps NaN
    // away from the clamping in the callers.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
  }

  // A number outside the range is pulled to the nearest limit and is not reported: with limits 10
  // and 32, a 40 becomes 32.
  void readReal(const char* key, double& out, double low, double high) {
    if (std::optional<double> number = readNumber(key)) out = std::clamp(*number, low, high);
  }

  void readInt(const char* key, int& out, int low, int high) {
    // The fraction is cut off, so 3.9 gives 3. Clamping happens while the value is still a double,
    // because converting something like 1e300 to int directly would be undefined.
    if (std::optional<double> number = readNumber(key))
      out = static_cast<int>(std::clamp(std::trunc(*number), double(low), double(high)));
  }

  std::optional<QString> readText(const char* key) {
    const Json* value = typed(key, &Json::is_string, "a text");
    if (!value) return std::nullopt;
    return toQString(*value);
  }

  // A text that must be one of the offered choices; anything else keeps the value there.
  void readChoice(const char* key, QString& out, bool (*offered)(const QString&)) {
    // A missing key and a wrongly typed one both end at the return below; only a text outside the
    // choices goes on to badEntry.
    const std::optional<QString> text = readText(key);
    if (!text) return;
    if (offered(*text)) {
      out = *text;
    } else {
      badEntry(QLatin1String(key));
    }
  }

  // Only JSON integers are taken, so 255.0 is of the wrong type here. An integer outside 0 to
  // 4294967295 does not fit a 32-bit colour; it is named as bad when keys are gathered, and does
  // not throw.
  void readAccent(std::optional<Argb>& out) {
    const Json* value = typed("customAccentColor", &Json::is_number_integer, "an integer");
    if (!value) return;
    const int64_t argb = value->get<int64_t>();
    if (argb >= 0 && argb <= 0xFFFFFFFFLL) {
      out = static_cast<Argb>(argb);
    } else {
      badEntry(QStringLiteral("customAccentColor"));
    }
  }

  // An object of entries (rates, colours, key bindings). Anything else keeps the map there, and is
  // bad only for a reader that gathers bad keys: the settings import has always let it pass.
  const Json* readMap(const char* key) {
    // Null returns early like a missing key, so neither one clears the map the caller already has.
    const Json* value = find(key);
    if (!value || value->is_object()) return value;
    if (m_badKeys) bad(key, "an object");
    return nullptr;
  }

 private:
  const Json& m_object;
  QStringList* m_badKeys;
};

// No colour is written as null, which find treats like a missing key when the object is read back.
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
// The empty text is a valid choice and means no grouping.
bool isThousandsSeparator(const QString& text) {
  return text == "," || text == "." || text == " " || text == "_" || text.isEmpty();
}
bool isDecimalSeparator(const QString& text) {
  return text == "." || text == ",";
}
bool isCopyFormat(const QString& id) {
  return id == "formatted" || id == "raw";
}
// Used after readInt, which can only hold a number to a range and not to these four widths.
bool isWordSize(int bits) {
  return bits == 8 || bits == 16 || bits == 32 || bits == 64;
}
bool isThemeId(const QString& id) {
  // The choices come from the presets themselves, so a new preset is accepted without a change
  // here.
  const auto& presets = AppThemeData::presets();
  return std::any_of(presets.begin(), presets.end(),
                     [&id](const AppThemeData& theme) { return theme.id == id; });
}

// Brings a currency pair to one spelling: " usd/eur " becomes "USD/EUR", while "USDEUR" and
// "US/EUR" give nothing.
std::optional<QString> normalizedRatePair(const QString& text) {
  static const QRegularExpression pair(QStringLiteral("^[A-Z]{3}/[A-Z]{3}$"));
  const QString upper = text.trimmed().toUpper();
  if (!pair.match(upper).hasMatch()) return std::nullopt;
  return upper;
}

}  // namespace settings_choices

// Minutes for each offered id, with 0 for manual. The order matters, because fromId falls back to
// the entry at index 1.
const std::vector<SyncFrequencyOption>& SyncFrequencyOption::all() {
  static const std::vector<SyncFrequencyOption> options = {{QStringLiteral("15m"), 15},
                                                           {QStringLiteral("1h"), 60},
                                                           {QStringLiteral("6h"), 360},
                                                           {QStringLiteral("manual"), 0}};
  return options;
}

// An unknown id gives the "1h" entry and no error, so a caller that must detect one compares the
// returned id with its own.
const SyncFrequencyOption& SyncFrequencyOption::fromId(const QString& id) {
  for (const SyncFrequencyOption& option : all())
    if (option.id == id) return option;
  return all()[1];
}

// Starts from the default values and throws at the first wrongly typed scalar.
EditorPreferences EditorPreferences::fromJson(const Json& object) {
  return read(object, EditorPreferences(), nullptr);
}

// Starts from base, so a bad or missing key keeps the value found there, and the bad ones are
// added to badKeys.
EditorPreferences EditorPreferences::fromJson(const Json& object, const EditorPreferences& base,
                                              QStringList& badKeys) {
  return read(object, base, &badKeys);
}

EditorPreferences EditorPreferences::read(const Json& object, const EditorPreferences& base,
                                          QStringList* badKeys) {
  using namespace settings_choices;
  // Thrown in both modes, since without an object there are no keys to gather.
  if (!object.is_object()) throw SettingsTypeError("the settings are not a JSON object");
  KeyReader keys(object, badKeys);
  // The work is done on a copy, so a throw partway leaves the caller's preferences untouched.
  EditorPreferences p = base;
  keys.readInt("decimalPrecision", p.decimalPrecision, 0, 15);
  keys.readBool("stripTrailingZeros", p.stripTrailingZeros);
  keys.readChoice("roundingMode", p.roundingMode, isRoundingMode);
  keys.readChoice("angleUnit", p.angleUnit, isAngleUnit);
  // Read into a local first, because readInt stores any number in its range. The range is wider
  // than the offered widths on purpose: 100 stays 100 and is refused, where a limit of 64 would
  // have turned it into an accepted 64.
  int wordSize = p.bitwiseWordSize;
  keys.readInt("bitwiseWordSize", wordSize, 0, 1024);
  if (isWordSize(wordSize)) {
    p.bitwiseWordSize = wordSize;
  } else {
    keys.badEntry(QStringLiteral("bitwiseWordSize"));
  }
  keys.readReal("cssBaseFontSize", p.cssBaseFontSize, 10, 32);
  keys.readBool("exactMode", p.exactMode);
  keys.readChoice("factorDomain", p.factorDomain, isFactorDomain);
  // Two keys describe grouping: this one holds the separator text, the other only says whether
  // there is one. The flag has a say only when the text key is absent.
  if (keys.has("thousandsSeparatorChar")) {
    keys.readChoice("thousandsSeparatorChar", p.thousandsSeparator, isThousandsSeparator);
    // The separator text wins over the grouping flag, which is only checked.
    keys.typed("thousandsSeparator", &Json::is_boolean, "a bool");
  } else if (keys.has("thousandsSeparator")) {
    bool grouping = !p.thousandsSeparator.isEmpty();
    keys.readBool("thousandsSeparator", grouping);
    // The separator changes only when the flag disagrees with it. With true, a space stays a space
    // and an empty text becomes ","; with false, "." becomes empty.
    if (grouping != !p.thousandsSeparator.isEmpty())
      p.thousandsSeparator = grouping ? QStringLiteral(",") : QString();
  }
  keys.readChoice("decimalSeparator", p.decimalSeparator, isDecimalSeparator);
  keys.readChoice("currencyPlacement", p.currencyPlacement,
                  [](const QString& id) { return id == "prefix" || id == "suffix"; });
  keys.readBool("autoCurrencySync", p.autoCurrencySync);
  // For "5m" fromId answers the "1h" entry, whose id differs, so the text is refused and the
  // earlier frequency stays.
  if (std::optional<QString> frequency = keys.readText("syncFrequency")) {
    // The interval always follows the offered frequency, so a file cannot ask for another one.
    if (SyncFrequencyOption::fromId(*frequency).id == *frequency) {
      p.syncFrequency = *frequency;
    } else {
      keys.badEntry(QStringLiteral("syncFrequency"));
    }
  }
  keys.readNumber("syncIntervalMins");  // only checked: the frequency gives the interval
  // Computed even when the key is missing, so the interval matches the frequency whatever base
  // held: "6h" gives 360.
  p.syncIntervalMins = SyncFrequencyOption::fromId(p.syncFrequency).minutes;
  if (const Json* rates = keys.readMap("customRates")) {
    // A map that is present replaces the old one as a whole; rates left out of it are gone, not
    // merged.
    p.customRates.clear();
    for (const auto& [key, value] : rates->items()) {
      // NAN stands for a value that is not a number, so the finite test below refuses it together
      // with the others.
      const double rate = value.is_number() ? value.get<double>() : NAN;
      const std::optional<QString> pair = normalizedRatePair(QString::fromStdString(key));
      if (pair && std::isfinite(rate) && rate > 0) {
        // Stored under the normalised pair, so "usd/eur" and "USD/EUR" share one entry and the one
        // visited later wins.
        p.customRates.insert(*pair, rate);
      } else {
        // The entry is named with its map, as in "customRates.abc", and the other rates are still
        // read.
        keys.badEntry(QStringLiteral("customRates.") + QString::fromStdString(key));
      }
    }
  }
  keys.readChoice("themeId", p.themeId, isThemeId);
  keys.readAccent(p.customAccentColor);
  if (const Json* colors = keys.readMap("customSyntaxColors")) {
    p.customSyntaxColors.clear();
    for (const auto& [key, value] : colors->items()) {
      // Unlike the accent colour, a number with a fraction is accepted and cut off. The range is
      // tested as a double before the cast, and NAN fails both comparisons.
      const double number = value.is_number() ? std::trunc(value.get<double>()) : NAN;
      if (number >= 0 && number <= 4294967295.0) {
        p.customSyntaxColors.insert(QString::fromStdString(key), static_cast<Argb>(number));
      } else {
        keys.badEntry(QStringLiteral("customSyntaxColors.") + QString::fromStdString(key));
      }
    }
  }
  // Any text is taken, even an empty one; whether such a font exists is not checked here.
  if (std::optional<QString> family = keys.readText("fontFamily")) p.fontFamily = *family;
  keys.readReal("fontSize", p.fontSize, kMinFontSize, kMaxFontSize);
  keys.readReal("lineHeightMultiplier", p.lineHeightMultiplier, 1.2, 1.8);
  keys.readReal("windowOpacity", p.windowOpacity, 0.7, 1.0);
  keys.readReal("uiScale", p.uiScale, 0.75, 2.0);
  keys.readBool("autoPairBrackets", p.autoPairBrackets);
  keys.readBool("evaluateOnType", p.evaluateOnType);
  keys.readInt("debounceDelayMs", p.debounceDelayMs, 0, 200);
  keys.readChoice("copyFormatOnResultClick", p.copyFormatOnResultClick, isCopyFormat);
  if (const Json* bindings = keys.readMap("keybindings")) {
    p.keybindings.clear();
    for (const auto& [key, value] : bindings->items()) {
      // A binding that is not a text is kept as its JSON text, so 5 becomes "5" and no entry of
      // this map counts as bad.
      const QString text = value.is_string() ? toQString(value) : QString::fromStdString(value.dump());
      p.keybindings.insert(QString::fromStdString(key), text);
    }
  }
  keys.readBool("orbit3dSidePanel", p.orbit3dSidePanel);
  return p;
}

Json EditorPreferences::toJson() const {
  // The shared part brings the theme, font, precision, exactness and scale keys, along with the
  // grouping flag. A field added to it appears in both formats.
  Json json = userPreferencesToJson(toUserPreferences());
  json["stripTrailingZeros"] = stripTrailingZeros;
  json["roundingMode"] = jsonString(roundingMode);
  json["angleUnit"] = jsonString(angleUnit);
  json["bitwiseWordSize"] = bitwiseWordSize;
  json["cssBaseFontSize"] = cssBaseFontSize;
  // The shared part stores only whether there is a separator; this key keeps which one, and read
  // prefers it.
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
  // Widened to a signed 64-bit number, so that an opaque colour such as 0xFF000000 is written as
  // 4278190080 and not as a negative value.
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

// The separator shrinks to a yes or no: "," and "." both become true, so the character cannot be
// recovered from the result.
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

// Carries only the settings that affect calculation, number format and currency rates; theme, font
// and window settings are left out.
Json EditorPreferences::toEngineConfigMap() const {
  Json message = Json::object();
  // Clamped again because a value assigned to the field directly has not passed the limits in
  // read.
  message["decimal_places"] = std::clamp(decimalPrecision, 0, 15);
  message["rounding_mode"] = jsonString(roundingMode);
  message["thousands_separator"] = jsonString(thousandsSeparator);
  message["decimal_separator"] = jsonString(decimalSeparator);
  message["angle_unit"] = jsonString(angleUnit);
  message["bitwise_width"] = bitwiseWordSize;
  // Manual sync means no polling at all: the engine then fetches only when asked to.
  message["auto_currency_sync"] = autoCurrencySync && syncFrequency != QLatin1String("manual");
  // Sent for manual sync as well, where read has set it to 0; the flag above is what turns polling
  // off.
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
  // The key is written even without an accent colour, with null as its value.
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

namespace {

// The limits and choices repeat those in EditorPreferences::read, so a change to one belongs in
// the other as well; otherwise the same stored value would read differently in the two formats.
UserPreferences readUserPreferences(const Json& object, QStringList* badKeys) {
  using namespace settings_choices;
  if (!object.is_object()) throw SettingsTypeError("the preferences are not a JSON object");
  KeyReader keys(object, badKeys);
  // Starts from the defaults and takes no base, so a bad key falls back to its default value.
  UserPreferences u;
  keys.readChoice("themeId", u.themeId, isThemeId);
  keys.readAccent(u.customAccentColor);
  if (std::optional<QString> family = keys.readText("fontFamily")) u.fontFamily = *family;
  keys.readReal("fontSize", u.fontSize, EditorPreferences::kMinFontSize, EditorPreferences::kMaxFontSize);
  keys.readReal("lineHeightMultiplier", u.lineHeightMultiplier, 1.2, 1.8);
  keys.readInt("decimalPrecision", u.decimalPrecision, 0, 15);
  // A plain flag here, since this type holds no separator text.
  keys.readBool("thousandsSeparator", u.thousandsSeparator);
  keys.readBool("exactMode", u.exactMode);
  keys.readChoice("factorDomain", u.factorDomain, isFactorDomain);
  keys.readReal("uiScale", u.uiScale, 0.75, 2.0);
  return u;
}

}  // namespace

// Without a list, the first wrongly typed scalar ends the reading with SettingsTypeError.
UserPreferences userPreferencesFromJson(const Json& object) {
  return readUserPreferences(object, nullptr);
}

// Bad keys are added to the caller's list and reading goes on; only a value that is no object at
// all still throws.
UserPreferences userPreferencesFromJson(const Json& object, QStringList& badKeys) {
  return readUserPreferences(object, &badKeys);
}

}  // namespace kiv
