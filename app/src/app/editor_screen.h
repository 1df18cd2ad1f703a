#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The screen owns its controller: its meta-type (moc) needs the whole class.
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/services/shortcut_service.h"
#include "kiv/app/features/command/palette_command.h"

namespace kiv {

class CommandPalette;
class DocumentController;
class EditorStatusBar;
class FunctionPalette;
class FunctionStudioWindow;
class FramelessTitleBar;
class SplitEditorView;
class NoticeBanner;
class SaveProblemBanner;
class ToastQueue;
class UnsavedWorkGuard;
class UpdatePrompt;

// The application's one page: the title bar, the split editor view and the status bar, over the
// window's document controller, which the screen creates and owns. It also runs the work of the
// window's life: the notice of a repaired workspace, opening recent files and saving when the
// application goes to the background or the window closes.
class EditorScreen : public QWidget {
  Q_OBJECT

 public:
  // Without a controller the screen makes the application's own.
  explicit EditorScreen(std::unique_ptr<DocumentController> controller = nullptr, QWidget* parent = nullptr);
  ~EditorScreen() override;

  DocumentController& controller() const { return *m_controller; }
  SplitEditorView& editorView() const { return *m_editorView; }
  FramelessTitleBar& titleBar() const { return *m_titleBar; }
  EditorStatusBar& statusBar() const { return *m_statusBar; }
  SaveProblemBanner& saveProblemBanner() const { return *m_saveBanner; }
  // The start-up notice that offers the way back to the user's data; it stays until used or dismissed.
  NoticeBanner& noticeBanner() const { return *m_noticeBanner; }
  // The start-up notices shown as toasts, one after another.
  ToastQueue& startupToasts() const { return *m_startupToasts; }
  UnsavedWorkGuard& unsavedWorkGuard() const { return *m_unsavedGuard; }

  // Opens a file of the recent list in a tab; a file that cannot be read leaves the list with the
  // toast "File not found: " and its path.
  void openRecent(const QString& path);
  void openQuickStart();
  // The matrix builder: a new matrix sheet, or the matrix text at the main pane's caret.
  void openMatrixBuilder();
  // The file commands of the main pane: the open dialog, save, and the save-as and export dialog
  // (openExportDialog preselects the Markdown report).
  void openFile();
  void saveFile();
  void saveFileAs();
  void openExportDialog();
  void openSamples();
  void openAbout();
  // The function studio (Ctrl+F) and the function palette (Ctrl+Shift+F); both insert into the
  // main editor at its caret. One of each at a time.
  void openFunctionStudio();
  void openFunctionPalette();
  FunctionStudioWindow* functionStudio() const;
  FunctionPalette* functionPalette() const;
  // Asks at once whether a newer version is published and says what came of it.
  void checkForUpdates();

  // The window-wide shortcuts in force (the fixed table with the user's rebindings) and the
  // intent they run. keybindings gives the stored rebindings; the settings' by default.
  const ShortcutTable& shortcuts() const { return m_shortcuts; }
  void setKeybindingsSource(std::function<Keybindings()> source);
  void installShortcuts();
  void runIntent(ShortcutIntent intent);
  // What a shortcut's intent does; runIntent unless a test records the intents instead.
  void setIntentRunner(std::function<void(ShortcutIntent)> runner) { m_intentRunner = std::move(runner); }

  // The command palette over the screen, with the list built afresh; ":" opens it for a line.
  QPointer<CommandPalette> openPalette(const QString& initialQuery = {});
  QList<PaletteCommand> buildCommands();
  // Runs the command of the palette's list with this id at once (see PaletteCommand::id); false
  // when the list has no such command.
  bool runCommand(const QString& id);
  // The plot viewer or 3-D studio of the caret line's plot; a toast when the line has none.
  void openPlotOfCurrentLine();
  void copySheetText();
  void copyDiagnostics();

  // The settings window (Ctrl+,).
  void openSettings();
  // The guide at a page (none: its first page), and the welcome tour; showWelcomeTourWhenDue shows
  // the tour after the first frame when it has not been seen yet.
  void openGuide(const std::optional<QString>& slug = std::nullopt);
  void showWelcomeTour();
  void showWelcomeTourWhenDue();
  // Runs the action once the screen's first frame has been painted (on a later turn, after the
  // window has it), or on a later turn when that has happened already; not if the screen is gone.
  // What the first frame does not show waits for it, so the window shows its sheet sooner.
  void afterFirstFrame(std::function<void()> action);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showPendingNotice();
  void onApplicationStateChanged(Qt::ApplicationState state);

  std::unique_ptr<DocumentController> m_controller;
  std::function<Keybindings()> m_keybindings;
  ShortcutTable m_shortcuts;
  std::function<void(ShortcutIntent)> m_intentRunner;
  FramelessTitleBar* m_titleBar = nullptr;
  SplitEditorView* m_editorView = nullptr;
  EditorStatusBar* m_statusBar = nullptr;
  SaveProblemBanner* m_saveBanner = nullptr;
  NoticeBanner* m_noticeBanner = nullptr;
  ToastQueue* m_startupToasts = nullptr;
  UnsavedWorkGuard* m_unsavedGuard = nullptr;
  QPointer<FunctionStudioWindow> m_functionStudio;
  QPointer<FunctionPalette> m_functionPalette;
  UpdatePrompt* m_updates = nullptr;
  bool m_painted = false;
  std::vector<std::function<void()>> m_afterFirstFrame;
};

}  // namespace kiv
