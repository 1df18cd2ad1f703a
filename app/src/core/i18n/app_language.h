#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace kiv {

// The twenty interface languages, in the order the menus list them; a language's position is
// the column of its text in every translation table.
enum class AppLanguage {
  english,
  arabic,
  moroccanDarija,
  french,
  spanish,
  german,
  russian,
  chinese,
  japanese,
  vietnamese,
  thai,
  dutch,
  swedish,
  danish,
  finnish,
  norwegian,
  slovak,
  polish,
  czech,
  ukrainian,
};

inline constexpr std::size_t kAppLanguageCount = 20;

// What each language carries. The sample expression is a sheet line in that language, shown as
// the first hint of an empty sheet.
struct AppLanguageInfo {
  AppLanguage language;
  const char* name;  // the enumeration name, as in "AppLanguage.french"
  const char* code;
  const char* countryCode;
  const char* englishName;
  const char* nativeName;
  bool isRtl;
  const char* sampleExpression;
};

const std::array<AppLanguageInfo, kAppLanguageCount>& appLanguages();
const AppLanguageInfo& languageInfo(AppLanguage language);
inline std::size_t languagePosition(AppLanguage language) {
  return static_cast<std::size_t>(language);
}

QString languageCode(AppLanguage language);
QString countryCode(AppLanguage language);
QString nativeName(AppLanguage language);
QString sampleExpression(AppLanguage language);
bool isRightToLeft(AppLanguage language);
// "AppLanguage." and the enumeration name.
QString languageText(AppLanguage language);

// The language of a language or locale code ("fr", "de-AT", "zh_Hant_TW", or a region code such
// as "sa"); English for an empty text or one that names no interface language.
AppLanguage languageFromCode(const QString& code);

}  // namespace kiv
