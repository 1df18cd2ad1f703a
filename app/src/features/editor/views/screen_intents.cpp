// What the editor screen's shortcut intents and palette-only actions do.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTimer>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/features/editor/controllers/document_controller.h"
#include "kiv/app/features/editor/views/editor_screen.h"

namespace kiv {

// Routes each shortcut intent to one of three places: this screen's own openers, the document
// controller, or an app-wide singleton such as the theme, settings or window service. The switch
// has no default, so an intent without a case here does nothing.
void EditorScreen::runIntent(ShortcutIntent intent) {
  DocumentController& c = *m_controller;
  switch (intent) {
    case ShortcutIntent::openGuide: openGuide(); break;
    case ShortcutIntent::openCommandPalette: openPalette(); break;
    // The leading ":" is only the palette's starting query; the jump itself comes back through the
    // line callback that openPalette passes along.
    case ShortcutIntent::goToLine: openPalette(QStringLiteral(":")); break;
    case ShortcutIntent::openSettings: openSettings(); break;
    case ShortcutIntent::openFunctionStudio: openFunctionStudio(); break;
    case ShortcutIntent::openFunctionPalette: openFunctionPalette(); break;
    case ShortcutIntent::openMatrixBuilder: openMatrixBuilder(); break;
    case ShortcutIntent::newPage: c.newPage(); break;
    // The active index is read at the moment of the call, so the shortcut closes whichever page is
    // active then.
    case ShortcutIntent::closePage: c.closePage(c.activeIndex(), this); break;
    case ShortcutIntent::nextTab: c.nextTab(); break;
    case ShortcutIntent::previousTab: c.previousTab(); break;
    case ShortcutIntent::cycleTheme: ThemeController::instance().cycleNextTheme(); break;
    case ShortcutIntent::clearDocument: c.clearDocument(this); break;
    case ShortcutIntent::undo: c.undoClear(this); break;
    case ShortcutIntent::zoomIn: c.zoomIn(); break;
    case ShortcutIntent::zoomOut: c.zoomOut(); break;
    case ShortcutIntent::resetZoom: c.resetZoom(); break;
    case ShortcutIntent::copyAllResults: c.copyActiveOrAllResults(this); break;
    case ShortcutIntent::refreshFxRates: SettingsController::instance().forceRefreshFxRates(); break;
    case ShortcutIntent::togglePin: WindowService::instance().toggleAlwaysOnTop(); break;
    case ShortcutIntent::openAbout: openAbout(); break;
  }
}

// The returned QPointer turns null once the palette is destroyed, so a caller that keeps it has to
// test it before use.
QPointer<CommandPalette> EditorScreen::openPalette(const QString& initialQuery) {
  // The callback holds a QPointer to the controller instead of a raw pointer: should the
  // controller be gone when a line is chosen, the jump is skipped rather than made through a
  // dangling pointer.
  QPointer<DocumentController> controller(m_controller.get());
  return CommandPalette::show(this, buildCommands(), initialQuery, [controller](int line) {
    if (controller) controller->goToLine(line);
  });
}

void EditorScreen::copySheetText() {
  // Takes the text of the main pane, whichever pane has the focus.
  QGuiApplication::clipboard()->setText(m_controller->pane(EditorPane::Main).editor().text());
  AppToast::show(this, QStringLiteral("Sheet copied"));
}

void EditorScreen::copyDiagnostics() {
  // One label and value per entry, joined below with line breaks. Without a data folder, that
  // entry keeps its label and ends there.
  const QStringList lines = {
      QStringLiteral("Kiv ") + ProductInfo::version(),
      QStringLiteral("OS: ") + QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion(),
      QStringLiteral("Qt: ") + QLibraryInfo::version().toString(),
      QStringLiteral("Locale: ") + QLocale::system().name(),
      QStringLiteral("Data folder: ") + AppPaths::dataDirectory().value_or(QString()),
      QStringLiteral("Sheets: ") + QString::number(m_controller->pages().size()),
  };
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
  AppToast::show(this, QStringLiteral("Diagnostics copied"));
}

// For screenshots only: KIV_SCREENSHOT_TOOL set to "find", "palette" or "suggestions" opens that
// tool over the sheet shortly after start (the suggestions for a word typed at the end of it).
void EditorScreen::openToolForScreenshot() {
  const QString tool = qEnvironmentVariable("KIV_SCREENSHOT_TOOL");
  // An unset variable reads as an empty string, so an ordinary start ends here and no timer is
  // made.
  if (tool.isEmpty()) return;
  // With this screen as the timer's context, the call is dropped if the screen is destroyed within
  // the 1.5 seconds. The tool name is captured by value because the local is gone by then.
  QTimer::singleShot(1500, this, [this, tool] {
    EditorTextController& editor = m_controller->pane(EditorPane::Main).editor();
    const QString text = editor.text();
    // Without the word in the sheet, indexOf gives -1 and the bar opens with the selection
    // untouched. Found at offset 12, its five letters select 12 to 17.
    if (tool == QLatin1String("find")) {
      // A word selected first becomes the query.
      if (const qsizetype word = text.indexOf(QLatin1String("price")); word >= 0)
        editor.setSelection(TextSelection::range(static_cast<int>(word), static_cast<int>(word) + 5));
      m_controller->findReplace().setBarVisible(true);
    } else if (tool == QLatin1String("palette")) {
      openPalette(QStringLiteral("sheet"));
    } else if (tool == QLatin1String("suggestions")) {
      // "sq" typed at the start of the tenth line.
      const int at = DocumentController::lineStartOffset(text, 9);
      // The caret has to land right after the two inserted letters: with the line starting at
      // offset 40, it goes to 42.
      editor.setValue(text.left(at) + QStringLiteral("sq") + text.mid(at), TextSelection::collapsed(at + 2));
    }
  });
}

}  // namespace kiv
