/*
 * Keeps two tables of interface texts, each row an English text with its translations, and looks
 * them up for one language. AppTranslations carries the language, taken from the locale controller
 * by of(), and serves a few fixed titles from the first table. UiStrings::ui() takes an English
 * text from the caller and searches the second table with the language of the AppTranslations it
 * is given. The window label row holds two labels in one text, which the accessors split at its
 * separator.
 */
#include "kiv/app/core/i18n/app_translations.h"

#include "kiv/app/core/i18n/locale_controller.h"

namespace kiv {
namespace {

// One text for two labels. Its translations must keep the order, maximize before restore, and the
// separator " / " with both spaces, because firstPart() and lastPart() cut there. Arabic follows
// the same order in memory, though it is displayed from right to left.
constexpr const char* kWindowSize = "Maximize / Restore";
// The constant is both the row's key and the text languageSettingsTitle() looks up, so the two
// cannot drift apart. It is read as Latin-1 there, so a key with a character such as "…" would not
// come through intact.
constexpr const char* kLanguageSettings = "Language & Region";

// Columns: ar, ary, fr, es, de, ru, zh, ja, vi, th, nl, sv, da, fi, no, sk, pl, cs, uk.
constexpr TranslationRow kNamedTexts[] = {
    {kWindowSize,
     {"تكبير / استعادة", "كبّر / رجّع", "Agrandir / Restaurer", "Maximizar / Restaurar",
      "Maximieren / Wiederherstellen", "Развернуть / Восстановить", "最大化 / 还原", "最大化 / 元に戻す",
      "Phóng to / Khôi phục", "ขยายใหญ่สุด / คืนขนาด", "Maximaliseren / Herstellen", "Maximera / Återställ",
      "Maksimer / Gendan", "Suurenna / Palauta", "Maksimer / Gjenopprett", "Maximalizovať / Obnoviť",
      "Maksymalizuj / Przywróć", "Maximalizovat / Obnovit", "Розгорнути / Відновити"}},
    {kLanguageSettings,
     {"اللغة والمنطقة", "اللغة والبلاد", "Langue et Région", "Idioma y Región", "Sprache & Region",
      "Язык и регион", "语言与地区", "言語と地域", "Ngôn ngữ & Vùng", "ภาษาและภูมิภาค", "Taal en regio",
      "Språk och region", "Sprog og region", "Kieli ja alue", "Språk og region", "Jazyk a región",
      "Język i region", "Jazyk a oblast", "Мова та регіон"}},
};

// Each row needs nineteen translations in the column order given above; English has no column, as
// it is the key. A language's position in AppLanguage is its place in the row: French, position 3,
// is the third text. Equal words are still written out for each language, as "Om Kiv" is for
// Swedish, Danish and Norwegian, because dropping one would move the later languages a column
// forward. Callers of ui() pass the English wording, so a change to it here has to be made there
// too.
constexpr TranslationRow kUiStrings[] = {
    {"Search commands, samples, help…",
     {"ابحث في الأوامر والأمثلة والمساعدة…", "قلّب على الأوامر، الأمثلة، المساعدة…",
      "Rechercher commandes, exemples, aide…", "Buscar comandos, ejemplos, ayuda…",
      "Befehle, Beispiele, Hilfe suchen…", "Поиск команд, примеров, справки…", "搜索命令、示例、帮助…",
      "コマンド、サンプル、ヘルプを検索…", "Tìm lệnh, mẫu, trợ giúp…", "ค้นหาคำสั่ง ตัวอย่าง ความช่วยเหลือ…",
      "Zoek opdrachten, voorbeelden, hulp…", "Sök kommandon, exempel, hjälp…",
      "Søg kommandoer, eksempler, hjælp…", "Hae komentoja, esimerkkejä, ohjeita…",
      "Søk etter kommandoer, eksempler, hjelp…", "Hľadať príkazy, ukážky, pomoc…",
      "Szukaj poleceń, przykładów, pomocy…", "Hledat příkazy, ukázky, nápovědu…",
      "Пошук команд, прикладів, довідки…"}},
    {"Keep window on top",
     {"إبقاء النافذة في المقدمة", "خلّي النافذة ديما لفوق", "Garder la fenêtre au premier plan",
      "Mantener la ventana encima", "Fenster im Vordergrund halten", "Поверх всех окон", "窗口置顶",
      "ウィンドウを最前面に表示", "Giữ cửa sổ trên cùng", "ตรึงหน้าต่างไว้ด้านบน", "Venster bovenaan houden",
      "Håll fönstret överst", "Hold vinduet øverst", "Pidä ikkuna päällimmäisenä", "Hold vinduet øverst",
      "Ponechať okno navrchu", "Zawsze na wierzchu", "Ponechat okno navrchu", "Поверх усіх вікон"}},
    {"Show engine details in status bar",
     {"إظهار تفاصيل المحرك في شريط الحالة", "بيّن تفاصيل المحرك فشريط الحالة",
      "Afficher les détails du moteur dans la barre d'état",
      "Mostrar detalles del motor en la barra de estado", "Engine-Details in der Statusleiste anzeigen",
      "Показывать сведения о движке в строке состояния", "在状态栏显示引擎详情",
      "ステータスバーにエンジンの詳細を表示", "Hiện chi tiết bộ máy trên thanh trạng thái",
      "แสดงรายละเอียดเอนจินในแถบสถานะ", "Enginedetails in statusbalk tonen",
      "Visa motordetaljer i statusfältet", "Vis motordetaljer i statuslinjen",
      "Näytä moottorin tiedot tilarivillä", "Vis motordetaljer i statuslinjen",
      "Zobraziť podrobnosti jadra v stavovom riadku", "Pokaż szczegóły silnika na pasku stanu",
      "Zobrazit podrobnosti jádra ve stavovém řádku", "Показувати відомості про рушій у рядку стану"}},
    {"Clear this sheet",
     {"مسح هذه الورقة", "مسح هاد الورقة", "Effacer cette feuille", "Borrar esta hoja", "Dieses Blatt leeren",
      "Очистить этот лист", "清空此工作表", "このシートをクリア", "Xóa trang này", "ล้างแผ่นงานนี้",
      "Dit blad wissen", "Töm det här bladet", "Ryd dette ark", "Tyhjennä tämä arkki", "Tøm dette arket",
      "Vymazať tento hárok", "Wyczyść ten arkusz", "Vymazat tento list", "Очистити цей аркуш"}},
    {"About Kiv",
     {"حول Kiv", "على Kiv", "À propos de Kiv", "Acerca de Kiv", "Über Kiv", "О программе Kiv", "关于 Kiv",
      "Kiv について", "Giới thiệu Kiv", "เกี่ยวกับ Kiv", "Over Kiv", "Om Kiv", "Om Kiv", "Tietoja Kivistä",
      "Om Kiv", "O aplikácii Kiv", "O programie Kiv", "O aplikaci Kiv", "Про Kiv"}},
    {"Or start from",
     {"أو ابدأ من", "ولا بدا من", "Ou commencer par", "O empezar desde", "Oder beginnen mit", "Или начните с",
      "或从这里开始", "または次から始める", "Hoặc bắt đầu từ", "หรือเริ่มจาก", "Of begin met",
      "Eller börja från", "Eller start fra", "Tai aloita", "Eller start fra", "Alebo začnite",
      "Lub zacznij od", "Nebo začněte", "Або почніть з"}},
    {"Quick Start",
     {"بداية سريعة", "بداية زربة", "Démarrage rapide", "Inicio rápido", "Schnellstart", "Быстрый старт",
      "快速入门", "クイックスタート", "Bắt đầu nhanh", "เริ่มต้นอย่างรวดเร็ว", "Snelstart", "Snabbstart",
      "Hurtig start", "Pikaopas", "Hurtigstart", "Rýchly štart", "Szybki start", "Rychlý start",
      "Швидкий старт"}},
    {"Samples",
     {"أمثلة", "أمثلة", "Exemples", "Ejemplos", "Beispiele", "Примеры", "示例", "サンプル", "Mẫu", "ตัวอย่าง",
      "Voorbeelden", "Exempel", "Eksempler", "Esimerkit", "Eksempler", "Ukážky", "Przykłady", "Ukázky",
      "Приклади"}},
    {"Open file…",
     {"فتح ملف…", "حلّ ملف…", "Ouvrir un fichier…", "Abrir archivo…", "Datei öffnen…", "Открыть файл…",
      "打开文件…", "ファイルを開く…", "Mở tệp…", "เปิดไฟล์…", "Bestand openen…", "Öppna fil…", "Åbn fil…",
      "Avaa tiedosto…", "Åpne fil…", "Otvoriť súbor…", "Otwórz plik…", "Otevřít soubor…", "Відкрити файл…"}},
    {"Guide",
     {"الدليل", "الدليل", "Guide", "Guía", "Anleitung", "Руководство", "指南", "ガイド", "Hướng dẫn", "คู่มือ",
      "Handleiding", "Guide", "Vejledning", "Opas", "Veiledning", "Príručka", "Przewodnik", "Průvodce",
      "Посібник"}},
    {"Recent files",
     {"الملفات الأخيرة", "الملفات اللخرانيين", "Fichiers récents", "Archivos recientes", "Zuletzt geöffnet",
      "Недавние файлы", "最近的文件", "最近使ったファイル", "Tệp gần đây", "ไฟล์ล่าสุด", "Recente bestanden",
      "Senaste filer", "Seneste filer", "Viimeisimmät tiedostot", "Nylige filer", "Nedávne súbory",
      "Ostatnie pliki", "Nedávné soubory", "Останні файли"}},
    {"Find in sheet",
     {"بحث في الورقة", "قلّب فالورقة", "Rechercher dans la feuille", "Buscar en la hoja", "Im Blatt suchen",
      "Найти на листе", "在工作表中查找", "シート内を検索", "Tìm trong trang", "ค้นหาในแผ่นงาน",
      "Zoeken in blad", "Sök i bladet", "Søg i arket", "Etsi arkista", "Søk i arket", "Hľadať v hárku",
      "Znajdź w arkuszu", "Hledat v listu", "Знайти на аркуші"}},
    {"Replace with",
     {"استبدال بـ", "بدّل بـ", "Remplacer par", "Reemplazar con", "Ersetzen durch", "Заменить на", "替换为",
      "置換後の文字列", "Thay bằng", "แทนที่ด้วย", "Vervangen door", "Ersätt med", "Erstat med",
      "Korvaa tekstillä", "Erstatt med", "Nahradiť za", "Zamień na", "Nahradit za", "Замінити на"}},
    {"No results",
     {"لا نتائج", "ما كاين حتى نتيجة", "Aucun résultat", "Sin resultados", "Keine Treffer", "Нет результатов",
      "无结果", "結果なし", "Không có kết quả", "ไม่พบผลลัพธ์", "Geen resultaten", "Inga träffar",
      "Ingen resultater", "Ei tuloksia", "Ingen treff", "Žiadne výsledky", "Brak wyników", "Žádné výsledky",
      "Немає результатів"}},
    {"Replace",
     {"استبدال", "بدّل", "Remplacer", "Reemplazar", "Ersetzen", "Заменить", "替换", "置換", "Thay thế", "แทนที่",
      "Vervangen", "Ersätt", "Erstat", "Korvaa", "Erstatt", "Nahradiť", "Zamień", "Nahradit", "Замінити"}},
    {"Replace all",
     {"استبدال الكل", "بدّل كلشي", "Tout remplacer", "Reemplazar todo", "Alle ersetzen", "Заменить все",
      "全部替换", "すべて置換", "Thay thế tất cả", "แทนที่ทั้งหมด", "Alles vervangen", "Ersätt alla",
      "Erstat alle", "Korvaa kaikki", "Erstatt alle", "Nahradiť všetko", "Zamień wszystko", "Nahradit vše",
      "Замінити все"}},
};

// Both tables are constant expressions over the rows above, so they are ready before any code runs
// and need no set-up call.
constexpr TranslationTable kNamedTable("named texts", kNamedTexts);
constexpr TranslationTable kUiStringsTable("shared interface texts", kUiStrings);

// The part of a combined text before the first " / ", or after the last one.
QString firstPart(const QString& combined) {
  // In "Maximize / Restore" the separator is found at 8, so the first eight characters,
  // "Maximize", are kept. A text without a separator comes back whole, so both labels would then
  // show the full text.
  const qsizetype at = combined.indexOf(QStringLiteral(" / "));
  return at < 0 ? combined : combined.left(at);
}

QString lastPart(const QString& combined) {
  // The 3 skips the separator itself: found at 8, it leaves the text from 11 on, "Restore". With
  // two separators, as in "A / B / C", this gives "C" and firstPart() gives "A".
  const qsizetype at = combined.lastIndexOf(QStringLiteral(" / "));
  return at < 0 ? combined : combined.mid(at + 3);
}

}  // namespace

// The controller is asked at each call, so a new object follows the language chosen at that
// moment.
AppTranslations AppTranslations::of() {
  return AppTranslations(LocaleController::instance().currentLanguage());
}

// Gives only the two named rows; the shared interface texts are reached through
// UiStrings::table(). The reference stays valid for the whole run.
const TranslationTable& AppTranslations::table() {
  return kNamedTable;
}

QString AppTranslations::maximizeWindowLabel() const {
  return firstPart(kNamedTable.text(QLatin1String(kWindowSize), m_language));
}

// Looks up the same row as maximizeWindowLabel() and takes the other end: German "Maximieren /
// Wiederherstellen" gives "Wiederherstellen".
QString AppTranslations::restoreWindowLabel() const {
  return lastPart(kNamedTable.text(QLatin1String(kWindowSize), m_language));
}

QString AppTranslations::languageSettingsTitle() const {
  return kNamedTable.text(QLatin1String(kLanguageSettings), m_language);
}

// Only the second table is searched, so the texts of the named table, such as "Language & Region",
// have no row here. The translations argument supplies nothing but its language.
QString UiStrings::ui(const AppTranslations& translations, const QString& english) {
  return kUiStringsTable.text(english, translations.language());
}

const TranslationTable& UiStrings::table() {
  return kUiStringsTable;
}

}  // namespace kiv
