// The command palette's list, built afresh for each opening, in the order the palette shows it.
#include <QPointer>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/editing_icons.h"
#include "kiv/app/features/help/guide_content.h"

namespace kiv {

// Builds one flat list in which each entry pairs what the palette displays with a closure that
// does the work. Both openPalette and runCommand ask for the list, so an entry behaves the same
// whether it is picked by hand or run by id. Titles, and the values some closures capture, are
// read from the controller, settings and preferences while the list is built; the closures
// themselves act later, when a command runs. Fixed entries are mixed with runs generated from the
// open sheets, theme presets, recent files, samples and guide pages.
QList<PaletteCommand> EditorScreen::buildCommands() {
  QList<PaletteCommand> list;
  QPointer<EditorScreen> self(this);
  // A plain pointer is enough for the closures below, because the wrapper in add runs them only
  // while the screen still exists. This relies on the controller living as long as the screen that
  // holds it.
  DocumentController* c = m_controller.get();
  // Actions run on a later turn; the screen may be gone by then.
  auto add = [&](const QString& title, const QString& group, const QIcon& icon, const QString& shortcut,
                 const QStringList& keywords, std::function<void(EditorScreen&)> action) {
    // The palette gets a callable without arguments. The wrapper supplies the screen as a
    // reference, so an action uses its parameter and must not capture `this`, which would get
    // round the check on `self`.
    list.append({title, group, icon, shortcut, keywords, [self, action] {
                   if (self) action(*self);
                 }});
  };
  const QString sheet = QStringLiteral("Sheet");
  add("New sheet", sheet, plusIcon(), "Ctrl+T", {"tab", "page", "create"},
      [c](EditorScreen&) { c->newPage(); });
  add("Open file…", sheet, documentIcon(false), "Ctrl+O", {}, [](EditorScreen& s) { s.openFile(); });
  add("Save", sheet, saveIcon(), "Ctrl+S", {}, [](EditorScreen& s) { s.saveFile(); });
  add("Save as / export…", sheet, saveAsIcon(), "Ctrl+Shift+S", {"pdf", "csv", "markdown", "html"},
      [](EditorScreen& s) { s.saveFileAs(); });
  add("Copy sheet text", sheet, copyIcon(), {}, {"share", "clipboard", "export"},
      [](EditorScreen& s) { s.copySheetText(); });
  // The active index is read when the command runs, so this closes the sheet that is active then,
  // not the one that was active when the list was built.
  add("Close sheet", sheet, closeIcon(), "Ctrl+W", {},
      [c](EditorScreen& s) { c->closePage(c->activeIndex(), &s); });
  add("Reopen closed sheet", sheet, restoreTabIcon(), "Ctrl+Shift+T", {"restore", "undo close"},
      [c](EditorScreen& s) { c->restoreClosedTab(&s); });
  add("Split view", sheet, splitIcon(false), QStringLiteral("Ctrl+\\"), {"side by side"},
      [c](EditorScreen&) { c->toggleSplitScreen(); });
  add("Clear sheet", sheet, sweepIcon(), "Ctrl+L", {}, [c](EditorScreen& s) { c->clearDocument(&s); });
  const QList<ScratchpadPage> pages = c->pages();
  // The active sheet gets no entry, as switching to it would do nothing: with three sheets and
  // index 1 active, entries appear for 0 and 2. Unlike "Close sheet", each closure keeps the index
  // from build time, so it relies on the sheets keeping their order until the command runs.
  for (int i = 0; i < pages.size(); ++i) {
    if (i == c->activeIndex()) continue;
    add(QStringLiteral("Switch to \"%1\"").arg(pages.at(i).title), "Open sheets", tabsIcon(), {}, {},
        [c, i](EditorScreen&) { c->switchPage(i); });
  }
  const QString edit = QStringLiteral("Edit");
  add("Find and replace", edit, searchIcon(), "Ctrl+H", {"search", "find"},
      [c](EditorScreen&) { c->findReplace().setBarVisible(true); });
  // Opens the palette again with ":" as its query. The line chosen there comes back through the
  // callback that openPalette hands over.
  add("Go to line…", edit, gridIcon(), "Ctrl+G", {},
      [](EditorScreen& s) { s.openPalette(QStringLiteral(":")); });
  add("Go to first error", edit, errorOutlineIcon(), {}, {}, [c](EditorScreen& s) {
    if (!c->jumpToFirstError()) AppToast::show(&s, QStringLiteral("No errors in this sheet"));
  });
  add("Duplicate line", edit, copyIcon(), "Ctrl+D", {}, [c](EditorScreen&) { c->duplicateLines(); });
  add("Delete line", edit, closeIcon(), "Ctrl+Shift+K", {}, [c](EditorScreen&) { c->deleteLines(); });
  // The flag gives the direction: true moves the lines up, false moves them down.
  add("Move line up", edit, chevronIcon(0), "Alt+Up", {}, [c](EditorScreen&) { c->moveLines(true); });
  add("Move line down", edit, chevronIcon(180), "Alt+Down", {}, [c](EditorScreen&) { c->moveLines(false); });
  add("Copy result", edit, copyIcon(), "Ctrl+Shift+C", {"clipboard", "answer"},
      [c](EditorScreen& s) { c->copyActiveOrAllResults(&s); });
  add("Undo", edit, restoreTabIcon(), "Ctrl+Z", {}, [c](EditorScreen& s) { c->undo(&s); });
  add("Redo", edit, arrowIcon(true), "Ctrl+Y", {}, [c](EditorScreen& s) { c->redo(&s); });
  const QString tools = QStringLiteral("Tools");
  add("Function Studio", tools, functionsIcon(), "Ctrl+F", {"formula", "library", "save function"},
      [](EditorScreen& s) { s.openFunctionStudio(); });
  add("Insert a function", tools, functionsIcon(), "Ctrl+Shift+F", {"formula"},
      [](EditorScreen& s) { s.openFunctionPalette(); });
  add("Matrix Studio", tools, gridIcon(), "Ctrl+M", {}, [](EditorScreen& s) { s.openMatrixBuilder(); });
  add("Open plot of current line", tools, insightsIcon(), {}, {"chart", "graph", "surface", "3d", "expand"},
      [](EditorScreen& s) { s.openPlotOfCurrentLine(); });
  add("Refresh exchange rates", tools, restoreTabIcon(), {}, {"currency", "fx"},
      [](EditorScreen&) { SettingsController::instance().forceRefreshFxRates(); });
  const QString view = QStringLiteral("View");
  // Read only to word the title after what the command will do. The action flips the setting as it
  // stands when run, and evaluates the sheet after the flip so that the evaluation sees the new
  // mode.
  const bool exact = SettingsController::instance().preferences().exactMode;
  add(exact ? "Show decimals instead of fractions" : "Show exact fractions", view, calculatorIcon(), {},
      {"exact", "decimal", "fraction"}, [c](EditorScreen&) {
        SettingsController::instance().toggleExactMode();
        c->reevaluate();
      });
  for (const AppThemeData& preset : AppThemeData::presets()) {
    // The id is copied into the closure because `preset` is a loop reference that is gone by the
    // time the command runs.
    add(QStringLiteral("Theme: ") + preset.name, view, insightsIcon(), {}, {"color", "dark", "light"},
        [id = preset.id](EditorScreen&) { ThemeController::instance().setThemePreset(id); });
  }
  add("Zoom in", view, plusIcon(), "Ctrl+=", {}, [c](EditorScreen&) { c->zoomIn(); });
  add("Zoom out", view, minimizeIcon(), "Ctrl+-", {}, [c](EditorScreen&) { c->zoomOut(); });
  add("Reset zoom", view, searchIcon(), "Ctrl+0", {}, [c](EditorScreen&) { c->resetZoom(); });
  add("Show or hide the tab bar", view, tabsIcon(), {}, {}, [c](EditorScreen&) { c->toggleTabStrip(); });
  UiPrefs& prefs = UiPrefs::instance();
  // The value is captured as well as used for the title, so the action sets the opposite of what
  // the title was built from. "Hide line numbers" therefore still hides them if the preference
  // changed in between, where a toggle could do the reverse. The status bar and update check
  // entries below follow the same pattern.
  const bool lineNumbers = prefs.showLineNumbers();
  add(lineNumbers ? "Hide line numbers" : "Show line numbers", view, clearAllIcon(), {}, {"gutter"},
      [lineNumbers](EditorScreen&) { UiPrefs::instance().setShowLineNumbers(!lineNumbers); });
  const bool advanced = prefs.advancedStatusBar();
  add(advanced ? "Simple status bar" : "Show engine details in status bar", view, insightsIcon(), {},
      {"advanced", "metrics", "sum", "average"},
      [advanced](EditorScreen&) { UiPrefs::instance().setAdvancedStatusBar(!advanced); });
  add("Keep window on top", view, pinIcon(), "Ctrl+Shift+P", {},
      [](EditorScreen&) { WindowService::instance().toggleAlwaysOnTop(); });
  add("Settings", "Settings", settingsIcon(), "Ctrl+,", {"preferences", "precision", "language", "shortcuts"},
      [](EditorScreen& s) { s.openSettings(); });
  const QString help = QStringLiteral("Help");
  add("Guide", help, helpIcon(), "F1", {"help", "docs", "documentation"},
      [](EditorScreen& s) { s.openGuide(); });
  add("Check for updates", help, checkIcon(), {}, {"version", "new", "download"},
      [](EditorScreen& s) { s.checkForUpdates(); });
  const bool updates = prefs.checkForUpdates();
  add(updates ? "Turn off automatic update check" : "Turn on automatic update check", help, infoIcon(), {},
      {"updates", "privacy", "network"},
      [updates](EditorScreen&) { UiPrefs::instance().setCheckForUpdates(!updates); });
  add("Copy diagnostics", help, copyIcon(), {}, {"report", "problem", "bug", "support", "version"},
      [](EditorScreen& s) { s.copyDiagnostics(); });
  add("Welcome tour", help, infoIcon(), {}, {"onboarding", "tutorial"},
      [](EditorScreen& s) { s.showWelcomeTour(); });
  add("About Kiv", help, infoIcon(), {}, {}, [](EditorScreen& s) { s.openAbout(); });
  add("Browse sample sheets…", "Samples", documentIcon(false), {}, {"example", "template", "gallery"},
      [](EditorScreen& s) { s.openSamples(); });
  for (const QString& path : prefs.recentFiles()) {
    // Keeps what follows the last separator of either kind. For C:\docs\tax.txt the backslash is
    // at 7 and the slash gives -1, so the name starts at 8: "tax.txt". With no separator both give
    // -1 and the whole path is kept.
    const QString name =
        path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    // The full path goes in as a keyword, since the title shows only the file name and two recent
    // files may share one.
    add(QStringLiteral("Open recent: ") + name, "Recent", documentIcon(false), {}, {path},
        [path](EditorScreen& s) { s.openRecent(path); });
  }
  for (const SampleDocument& sample : SampleDocuments::catalog()) {
    // The title doubles as the key that createSamplePage receives, so it is passed on without the
    // "Sample: " prefix.
    add(QStringLiteral("Sample: ") + sample.title, "Samples", documentIcon(true), {}, {"example", "template"},
        [c, title = sample.title](EditorScreen&) { c->createSamplePage(title); });
  }
  // Every guide page, by its title up to the first ":", last of all: on equal scores the order of
  // the list decides, so "About" reaches "About Kiv" before a guide page of that name. The palette
  // lists none when the guide cannot be loaded.
  if (const Expected<GuideContent, QString> guide = GuideContent::load()) {
    for (const GuidePage& page : guide.value().ordered()) {
      // A title such as "Units: lengths and weights" is cut to "Units"; one without a colon gives
      // -1 and stays whole. The section name joins the keywords, and the slug is copied because
      // the loaded guide lives only inside this block.
      const qsizetype colon = page.title.indexOf(QLatin1Char(':'));
      add(colon < 0 ? page.title : page.title.left(colon), "Guide", helpIcon(), {},
          QStringList{page.section} + page.keywords,
          [slug = page.slug](EditorScreen& s) { s.openGuide(slug); });
    }
  }
  return list;
}

}  // namespace kiv
