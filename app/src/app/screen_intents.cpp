// What the editor screen's shortcut intents and palette-only actions do.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSysInfo>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/plots/plot_badge.h"
#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/command/command_palette.h"

namespace kiv {

// Carries out what the user asks of the screen by shortcut or palette, passing work on to the
// document controller, the shared services or the screen's own dialogs. Palette commands have two
// ways in: openPalette shows the list, while runCommand looks one up by id and runs it with no
// palette on screen. The copy and plot actions work on the main pane and answer with a toast.
void EditorScreen::runIntent(ShortcutIntent intent) {
  DocumentController& c = *m_controller;
  // There is no default case, so the compiler can warn when a new intent is added without a branch
  // here; at run time such an intent would do nothing.
  switch (intent) {
    case ShortcutIntent::openGuide: openGuide(); break;
    case ShortcutIntent::openCommandPalette: openPalette(); break;
    case ShortcutIntent::goToLine: openPalette(QStringLiteral(":")); break;
    case ShortcutIntent::openSettings: openSettings(); break;
    case ShortcutIntent::openFunctionStudio: openFunctionStudio(); break;
    case ShortcutIntent::openFunctionPalette: openFunctionPalette(); break;
    case ShortcutIntent::openMatrixBuilder: openMatrixBuilder(); break;
    case ShortcutIntent::newPage: c.newPage(); break;
    case ShortcutIntent::closePage: c.closePage(c.activeIndex(), this); break;
    case ShortcutIntent::nextTab: c.nextTab(); break;
    case ShortcutIntent::previousTab: c.previousTab(); break;
    case ShortcutIntent::cycleTheme: ThemeController::instance().cycleNextTheme(); break;
    case ShortcutIntent::clearDocument: c.clearDocument(this); break;
    // This calls undoClear, whereas the palette's "Undo" calls the controller's undo; the two are
    // separate paths.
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

QPointer<CommandPalette> EditorScreen::openPalette(const QString& initialQuery) {
  // The callback may outlive the controller, so it holds a guarded pointer and does nothing once
  // the controller is gone. The returned QPointer likewise turns null when the palette is
  // destroyed, so callers must test it before use.
  QPointer<DocumentController> controller(m_controller.get());
  return CommandPalette::show(this, buildCommands(), initialQuery, [controller](int line) {
    if (controller) controller->goToLine(line);
  });
}

void EditorScreen::copySheetText() {
  QGuiApplication::clipboard()->setText(m_controller->pane(EditorPane::Main).editor().text());
  AppToast::show(this, QStringLiteral("Sheet copied"));
}

void EditorScreen::copyDiagnostics() {
  // Sheets appear only as a count, so no title or text of theirs reaches the clipboard. If there
  // is no data directory, its line stays with an empty value.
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

bool EditorScreen::runCommand(const QString& id) {
  const QList<PaletteCommand> commands = buildCommands();
  // The result points into `commands`, so that list has to stay alive until run() returns. True
  // means that the id was found and its action called, not that the action succeeded;
  // StartCommandWatch reports an unknown id on false.
  const PaletteCommand* command = paletteCommandById(commands, id);
  if (!command) return false;
  command->run();
  return true;
}

void EditorScreen::openPlotOfCurrentLine() {
  const std::shared_ptr<const DocumentEvaluationResultDto>& result =
      m_controller->pane(EditorPane::Main).result();
  const int line = m_controller->pane(EditorPane::Main).activeLine();
  // The result is null until there is one, and the active line may lie past the lines it covers:
  // with 7 result lines, only indices 0 to 6 pass. This test must come before the indexing below,
  // which the short circuit ensures.
  const bool inSheet = result && line >= 0 && line < static_cast<int>(result->lines.size());
  if (!inSheet || !openPlotOfLine(this, result->lines[static_cast<size_t>(line)]))
    AppToast::show(this, QStringLiteral("No plot on this line"));
}

}  // namespace kiv
