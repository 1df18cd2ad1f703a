#include "kiv/app/core/widgets/kit_text.h"

#include "kiv/app/core/i18n/app_translations.h"
#include "kiv/app/core/i18n/locale_controller.h"

namespace kiv {
namespace {

// Columns: ar, ary, fr, es, de, ru, zh, ja, vi, th, nl, sv, da, fi, no, sk, pl, cs, uk.
constexpr TranslationRow kKitTexts[] = {
    {"Function Studio (Ctrl+F)",
     {"استوديو الدوال (Ctrl+F)", "ستوديو الدوال (Ctrl+F)", "Studio de fonctions (Ctrl+F)",
      "Estudio de funciones (Ctrl+F)", "Funktionsstudio (Ctrl+F)", "Студия функций (Ctrl+F)",
      "函数工作室 (Ctrl+F)", "関数スタジオ (Ctrl+F)", "Xưởng hàm (Ctrl+F)", "สตูดิโอฟังก์ชัน (Ctrl+F)",
      "Functiestudio (Ctrl+F)", "Funktionsstudio (Ctrl+F)", "Funktionsstudie (Ctrl+F)",
      "Funktiostudio (Ctrl+F)", "Funksjonsstudio (Ctrl+F)", "Štúdio funkcií (Ctrl+F)",
      "Studio funkcji (Ctrl+F)", "Studio funkcí (Ctrl+F)", "Студія функцій (Ctrl+F)"}},
    {"Settings Center (Ctrl+,)",
     {"مركز الإعدادات (Ctrl+,)", "مركز الإعدادات (Ctrl+,)", "Centre de Paramètres (Ctrl+,)",
      "Centro de ajustes (Ctrl+,)", "Einstellungszentrale (Ctrl+,)", "Центр настроек (Ctrl+,)",
      "设置中心 (Ctrl+,)", "設定センター (Ctrl+,)", "Trung tâm cài đặt (Ctrl+,)", "ศูนย์การตั้งค่า (Ctrl+,)",
      "Instellingencentrum (Ctrl+,)", "Inställningscenter (Ctrl+,)", "Indstillingscenter (Ctrl+,)",
      "Asetuskeskus (Ctrl+,)", "Innstillingssenter (Ctrl+,)", "Centrum nastavení (Ctrl+,)",
      "Centrum ustawień (Ctrl+,)", "Centrum nastavení (Ctrl+,)", "Центр налаштувань (Ctrl+,)"}},
    {"Minimize",
     {"تصغير", "صغّر", "Réduire", "Minimizar", "Minimieren", "Свернуть", "最小化", "最小化", "Thu nhỏ",
      "ย่อเล็กสุด", "Minimaliseren", "Minimera", "Minimer", "Pienennä", "Minimer", "Minimalizovať",
      "Minimalizuj", "Minimalizovat", "Згорнути"}},
    {"Close",
     {"إغلاق", "سدّ", "Fermer", "Cerrar", "Schließen", "Закрыть", "关闭", "閉じる", "Đóng", "ปิด", "Sluiten",
      "Stäng", "Luk", "Sulje", "Lukk", "Zavrieť", "Zamknij", "Zavřít", "Закрити"}},
    {"Copied to clipboard",
     {"تم النسخ إلى الحافظة", "تنسخ فالحافظة", "Copié dans le presse-papiers", "Copiado al portapapeles",
      "In die Zwischenablage kopiert", "Скопировано в буфер обмена", "已复制到剪贴板",
      "クリップボードにコピーしました", "Đã sao chép vào bộ nhớ tạm", "คัดลอกไปยังคลิปบอร์ดแล้ว",
      "Gekopieerd naar klembord", "Kopierat till urklipp", "Kopieret til udklipsholder",
      "Kopioitu leikepöydälle", "Kopiert til utklippstavlen", "Skopírované do schránky",
      "Skopiowano do schowka", "Zkopírováno do schránky", "Скопійовано в буфер обміну"}},
};

constexpr TranslationTable kKitTable("interface kit", kKitTexts);

}  // namespace

const TranslationTable& kitTranslations() {
  return kKitTable;
}

QString translatedKitText(const char* english) {
  const QString key = QString::fromUtf8(english);
  const AppLanguage language = LocaleController::instance().currentLanguage();
  if (std::optional<QString> own = kKitTable.lookup(key, language)) return *own;
  return UiStrings::table().text(key, language);
}

QString literalLabel(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace kiv
