/*
 * Holds the fixed table of interface languages and answers questions about them from it. The
 * accessors for one language go through languageInfo(), which picks a row by the language's
 * position, while languageFromCode() goes the other way and searches the rows for a code. Nothing
 * here changes at run time or remembers the chosen language.
 */
#include "kiv/app/core/i18n/app_language.h"

namespace kiv {
namespace {

using L = AppLanguage;

// Rows must stand in the order of the enumeration, because languageInfo() indexes by position:
// French is value 3 and so the fourth row.
const std::array<AppLanguageInfo, kAppLanguageCount> kLanguages = {{
    {L::english, "english", "en", "US", "English", "English", false, "5 servers * 120 USD + 15% tax in EUR"},
    {L::arabic, "arabic", "ar", "SA", "Arabic", "العربية", true, "5 سيرفرات * 120 دولار + 15% ضريبة في يورو"},
    {L::moroccanDarija, "moroccanDarija", "ary", "MA", "Moroccan Darija", "الدارجة المغربية", true,
     "5 ديال السيرفورات * 120 دولار + 15% في الأورو"},
    {L::french, "french", "fr", "FR", "French", "Français", false, "5 serveurs * 120 EUR + 15% taxe en USD"},
    {L::spanish, "spanish", "es", "ES", "Spanish", "Español", false,
     "5 servidores * 120 EUR + 15% impuesto en USD"},
    {L::german, "german", "de", "DE", "German", "Deutsch", false, "5 Server * 120 EUR + 15% Steuer in USD"},
    {L::russian, "russian", "ru", "RU", "Russian", "Русский", false,
     "5 серверов * 120 USD + 15% налог в EUR"},
    {L::chinese, "chinese", "zh", "CN", "Chinese (Simplified)", "简体中文", false,
     "5 台服务器 * 120 USD + 15% 税 到 EUR"},
    {L::japanese, "japanese", "ja", "JP", "Japanese", "日本語", false,
     "5 台のサーバー * 120 USD + 15% 税 に EUR"},
    {L::vietnamese, "vietnamese", "vi", "VN", "Vietnamese", "Tiếng Việt", false,
     "5 máy chủ * 120 USD + 15% thuế sang EUR"},
    {L::thai, "thai", "th", "TH", "Thai", "ไทย", false, "5 เซิร์ฟเวอร์ * 120 USD + 15% ภาษี เป็น EUR"},
    {L::dutch, "dutch", "nl", "NL", "Dutch", "Nederlands", false,
     "5 servers * 120 EUR + 15% belasting in USD"},
    {L::swedish, "swedish", "sv", "SE", "Swedish", "Svenska", false,
     "5 servrar * 120 EUR + 15% moms till USD"},
    {L::danish, "danish", "da", "DK", "Danish", "Dansk", false, "5 servere * 120 EUR + 15% moms til USD"},
    {L::finnish, "finnish", "fi", "FI", "Finnish", "Suomi", false,
     "5 palvelinta * 120 EUR + 15% vero euroina"},
    {L::norwegian, "norwegian", "no", "NO", "Norwegian", "Norsk", false,
     "5 servere * 120 EUR + 15% mva til USD"},
    {L::slovak, "slovak", "sk", "SK", "Slovak", "Slovenčina", false, "5 serverov * 120 EUR + 15% daň do USD"},
    {L::polish, "polish", "pl", "PL", "Polish", "Polski", false, "5 serwerów * 120 EUR + 15% podatek do USD"},
    {L::czech, "czech", "cs", "CZ", "Czech", "Čeština", false, "5 serverů * 120 EUR + 15% daň do USD"},
    {L::ukrainian, "ukrainian", "uk", "UA", "Ukrainian", "Українська", false,
     "5 серверів * 120 USD + 15% податок в EUR"},
}};

}  // namespace

const std::array<AppLanguageInfo, kAppLanguageCount>& appLanguages() {
  return kLanguages;
}

const AppLanguageInfo& languageInfo(AppLanguage language) {
  const std::size_t position = languagePosition(language);
  // A value outside the enumeration, such as one cast from an unchecked number, gets the first
  // row, English, instead of reading past the table.
  return kLanguages[position < kAppLanguageCount ? position : 0];
}

QString languageCode(AppLanguage language) {
  return QString::fromLatin1(languageInfo(language).code);
}

QString countryCode(AppLanguage language) {
  return QString::fromLatin1(languageInfo(language).countryCode);
}

// The native names and samples hold text outside Latin-1, so they are decoded as UTF-8; the codes
// are plain ASCII.
QString nativeName(AppLanguage language) {
  return QString::fromUtf8(languageInfo(language).nativeName);
}

QString sampleExpression(AppLanguage language) {
  return QString::fromUtf8(languageInfo(language).sampleExpression);
}

bool isRightToLeft(AppLanguage language) {
  return languageInfo(language).isRtl;
}

QString languageText(AppLanguage language) {
  return QStringLiteral("AppLanguage.") + QLatin1String(languageInfo(language).name);
}

// Two passes in list order: an exact language or region code first, then a language code that
// begins a locale name ("de-AT", "zh_Hant_TW"). So "ar-MA" is Arabic and "ary" Moroccan Darija.
AppLanguage languageFromCode(const QString& code) {
  const QString wanted = code.trimmed().toLower();
  if (wanted.isEmpty()) return AppLanguage::english;
  for (const AppLanguageInfo& info : kLanguages) {
    // Region codes count here too: "jp" finds Japanese just as "ja" does. No language code in the
    // table equals another language's region code, so the order of the rows does not matter in
    // this pass.
    if (wanted == QLatin1String(info.code) || wanted == QString::fromLatin1(info.countryCode).toLower()) {
      return info.language;
    }
  }
  for (const AppLanguageInfo& info : kLanguages) {
    const QLatin1String own(info.code);
    // The separator is part of the test: without it "ary-MA" would begin with "ar" and end up as
    // Arabic, whose row comes first.
    if (wanted.startsWith(own + QLatin1Char('_')) || wanted.startsWith(own + QLatin1Char('-'))) {
      return info.language;
    }
  }
  // Reached by codes such as "pt-BR"; "en-GB" is already found by the pass above.
  return AppLanguage::english;
}

}  // namespace kiv
