/*
 * Holds a fixed table of interface texts keyed by their English wording and looks texts up in it
 * for the current language. A lookup tries this table first and hands the same key to the shared
 * UiStrings table only when there is no entry here. The language is read from the shared
 * LocaleController at each call and nothing is cached, so a widget that stores a result must ask
 * again after the language changes. A separate helper prepares texts for labels that treat an
 * ampersand as a mnemonic mark.
 */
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
    // Status bar.
    {"Tabs",
     {"التبويبات", "التبويبات", "Onglets", "Pestañas", "Tabs", "Вкладки", "标签页", "タブ", "Thẻ", "แท็บ",
      "Tabbladen", "Flikar", "Faner", "Välilehdet", "Faner", "Karty", "Karty", "Karty", "Вкладки"}},
    {"Lines",
     {"الأسطر", "السطور", "Lignes", "Líneas", "Zeilen", "Строки", "行", "行", "Dòng", "บรรทัด", "Regels",
      "Rader", "Linjer", "Rivit", "Linjer", "Riadky", "Wiersze", "Řádky", "Рядки"}},
    {"SUM",
     {"المجموع", "المجموع", "SOMME", "SUMA", "SUMME", "СУММА", "总和", "合計", "TỔNG", "ผลรวม", "SOM",
      "SUMMA", "SUM", "SUMMA", "SUM", "SÚČET", "SUMA", "SOUČET", "СУМА"}},
    {"AVG",
     {"المتوسط", "المعدل", "MOY", "PROM", "MITTEL", "СРЕД", "平均", "平均", "TB", "เฉลี่ย", "GEM", "MEDEL",
      "GNS", "KESKI", "SNITT", "PRIEM", "ŚR", "PRŮM", "СЕР"}},
    {"active",
     {"نشطة", "خدامة", "actif", "activas", "aktiv", "активно", "个活动", "件有効", "đang dùng", "ใช้งาน",
      "actief", "aktiva", "aktive", "aktiivista", "aktive", "aktívne", "aktywne", "aktivní", "активно"}},
    {"FX: Live",
     {"FX: مباشر", "FX: مباشر", "FX: En direct", "FX: En vivo", "FX: Live", "FX: Онлайн", "FX: 实时",
      "FX: ライブ", "FX: Trực tiếp", "FX: สด", "FX: Live", "FX: Live", "FX: Live", "FX: Reaaliaikainen",
      "FX: Live", "FX: Živé", "FX: Na żywo", "FX: Živě", "FX: Наживо"}},
    {"FX: Cached",
     {"FX: مخزنة", "FX: محفوظة", "FX: En cache", "FX: En caché", "FX: Zwischengespeichert", "FX: Из кэша",
      "FX: 缓存", "FX: キャッシュ", "FX: Bộ nhớ đệm", "FX: แคช", "FX: Gecachet", "FX: Cachad", "FX: Cachet",
      "FX: Välimuisti", "FX: Bufret", "FX: Z vyrovnávacej pamäte", "FX: Z pamięci podręcznej",
      "FX: Z mezipaměti", "FX: З кешу"}},
};

// The first text of a row is its key, and the 19 translations after it follow the column order
// given above the rows. Swapping two of them compiles but shows the wrong language. Rewording a
// key without its callers makes their lookups miss this table and fall through to the shared one.
constexpr TranslationTable kKitTable("interface kit", kKitTexts);

}  // namespace

// The reference is to a constant with static storage, so callers may keep it for the life of the
// program.
const TranslationTable& kitTranslations() {
  return kKitTable;
}

// With French as the current language, "Close" finds its row here and returns the third column,
// "Fermer". The argument has to match the key's exact wording, including any shortcut in brackets,
// as in "Minimize" against "Settings Center (Ctrl+,)".
QString translatedKitText(const char* english) {
  const QString key = QString::fromUtf8(english);
  const AppLanguage language = LocaleController::instance().currentLanguage();
  // An entry here wins over one with the same English text in the shared table, so the kit can
  // word a text differently.
  if (std::optional<QString> own = kKitTable.lookup(key, language)) return *own;
  return UiStrings::table().text(key, language);
}

// The text is taken by value, so the replacement leaves the caller's string alone. Apply it once,
// just before setting the label: "A & B" becomes "A && B", and a second pass would make that "A
// &&&& B", which shows two ampersands.
QString literalLabel(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace kiv
