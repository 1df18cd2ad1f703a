#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/document/auto_save.h"
#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/document/find_replace_controller.h"
#include "kiv/app/core/document/page_tabs.h"
#include "kiv/app/core/document/pane_session.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/document/undo_history.h"
#include "kiv/app/core/model/document_state.h"
#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

class EngineClient;
class EditorSettingsSource;
class FunctionLibraryAccess;
class ScratchpadStorage;
class ThemeController;
class UiPrefs;

// The two editor panes of a window: the main one and the detached split pane.
enum class EditorPane { Main, Detached };

// The controller's delayed work, each on a timer of its own.
enum class DocumentTimer { AutoSave, Typing, DetachedTyping, Busy, DetachedBusy };

// Everything the document controller works with. forApplication() gives the process-wide
// services; tests pass their own engine, storage, preferences, clocks and timers.
struct DocumentControllerServices {
  EngineClient* engine = nullptr;
  ScratchpadStorage* storage = nullptr;
  UiPrefs* uiPrefs = nullptr;
  EditorSettingsSource* settings = nullptr;
  FunctionLibraryAccess* functions = nullptr;
  // The colours of the highlighting; the process-wide theme when none.
  ThemeController* theme = nullptr;
  Clock clock = systemClock();
  // A monotonic clock in microseconds, for timing evaluations.
  std::function<int64_t()> monotonicMicros;
  std::function<std::unique_ptr<SingleShotTimer>(DocumentTimer)> makeTimer;
  // The sheet prepared before the window is sent to the engine on the event loop's next turn, after
  // the keys typed as the window showed: sending megabytes takes a while.
  bool evaluatePreparedSheetLater = false;

  static DocumentControllerServices forApplication();
};

// The owner of everything one editor window edits. It composes the tabs (the open sheets, which
// sheet each pane shows, the closed-tab stack), one session per pane (text, results, caret line,
// evaluation), the undo histories and the autosave, and runs the operations that span them.
// Typing is evaluated after the typing delay under the sheet's id as scope key; the workspace is
// saved 800 ms after the last change. Everything runs on the interface thread.
//
// A context argument is the widget of the caller; toasts are shown on its window, and only
// while it still exists.
class DocumentController : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kAutoSaveDelay = AutoSave::kDelay;
  static constexpr int kMaxClosedTabs = PageTabs::kMaxClosedTabs;
  static constexpr double kDefaultSplitRatio = 0.6;
  static constexpr double kMinSplitRatio = 0.2;
  static constexpr double kMaxSplitRatio = 0.85;
  static constexpr double kDefaultWorkspaceSplitRatio = 0.5;
  static constexpr double kMinWorkspaceSplitRatio = 0.2;
  static constexpr double kMaxWorkspaceSplitRatio = 0.8;
  static constexpr double kZoomStep = 1.5;

  explicit DocumentController(
      DocumentControllerServices services = DocumentControllerServices::forApplication(),
      QObject* parent = nullptr);
  ~DocumentController() override;

  // ---- Panes and results --------------------------------------------------------------------
  // A pane's session: its editor, state, results, caret line, metrics and their signals. Both
  // sessions live as long as the controller.
  PaneSession& pane(EditorPane pane) { return pane == EditorPane::Detached ? *m_detached : *m_main; }
  const PaneSession& pane(EditorPane pane) const {
    return pane == EditorPane::Detached ? *m_detached : *m_main;
  }
  // Find and replace in the main pane, and whether the find bar is shown.
  FindReplaceController& findReplace() { return *m_findReplace; }
  // Text of the last failed evaluation: the main pane's, else the detached pane's while the split
  // is shown; none when both evaluated.
  std::optional<QString> engineError() const;
  int focusRequestCount() const { return m_focusRequests; }

  // ---- Sheets -------------------------------------------------------------------------------
  QList<ScratchpadPage> pages() const { return m_tabs.pages(); }
  int activeIndex() const { return m_tabs.activeIndex(); }
  // The tab marked for the split pane; the pane shows it while it is not the active tab.
  std::optional<int> detachedIndex() const { return m_tabs.detachedIndex(); }
  // The active sheet; the first when the index is off; a stand-alone "fallback" sheet when none.
  ScratchpadPage activePage() const;
  // The sheet shown in a pane; none for the detached pane while the split is not shown.
  std::optional<ScratchpadPage> paneTab(EditorPane pane) const;
  QList<ScratchpadPage> closedTabs() const { return m_tabs.closed(); }
  const UndoHistories& histories() const { return m_histories; }
  bool tabStripCollapsed() const { return m_tabStripCollapsed; }
  double splitRatio() const { return m_splitRatio; }
  double workspaceSplitRatio() const { return m_workspaceSplitRatio; }

  // ---- Evaluation ---------------------------------------------------------------------------
  // Evaluates the main pane, then the detached pane while the split is shown.
  void reevaluate();
  // Makes the engine roll one line of a pane's sheet anew.
  void rerollLine(int lineIndex, EditorPane pane = EditorPane::Main);
  // Cancels the pending autosave and writes the workspace now.
  QFuture<void> flushAutoSave();
  // Asks the editor view to focus the main editor; returns the previous count.
  int requestEditorFocus();

  // ---- Tabs, closed tabs and the split pane ------------------------------------------------
  void newPage(const std::optional<QString>& title = std::nullopt,
               const std::optional<QString>& content = std::nullopt);
  void switchPage(int index);
  void previousTab();
  void nextTab();
  void createSamplePage(const QString& title);
  void renamePage(int index, const QString& title);
  void togglePinPage(int index);
  void reorderPages(int from, int to, bool isItemAdjusted = false);
  void moveActiveTabLeft();
  void moveActiveTabRight();
  void closePage(int index, QWidget* context = nullptr);
  void closeAllPages();
  void closeLeftPages(int index);
  void closeRightPages(int index);
  void closeOtherPages(int index);
  bool canRestoreClosedTab() const { return !m_tabs.closed().isEmpty(); }
  void restoreClosedTab(QWidget* context = nullptr);
  void detachTab(int index);
  // Ends the split; without an index, for the detached tab.
  void attachTab(std::optional<int> index = std::nullopt);
  void toggleSplitScreen();
  void openFileIntoNewTab(const QString& title, const QString& content, const QString& path);
  // Opens sheets recovered from a set-aside copy as new tabs, each with an id of its own; the
  // first becomes active.
  void openRecoveredSheets(const QList<ScratchpadPage>& sheets);
  // Writes a pane's text to targetPath, or to its sheet's file; false when nothing was saved.
  QFuture<bool> savePane(EditorPane pane, const std::optional<QString>& targetPath = std::nullopt);
  void toggleTabStrip();
  void setSplitRatio(double ratio);
  void resetSplitRatio();
  void setWorkspaceSplitRatio(double ratio);
  void resetWorkspaceSplitRatio();

  // ---- Undo history and clearing ------------------------------------------------------------
  void undo(QWidget* context = nullptr, EditorPane pane = EditorPane::Main);
  void redo(QWidget* context = nullptr, EditorPane pane = EditorPane::Main);
  void clearDocument(QWidget* context = nullptr);
  void undoClear(QWidget* context = nullptr);

  // ---- Line commands and navigation --------------------------------------------------------
  void deleteLines();
  void duplicateLines();
  void moveLines(bool up);
  // Offset where line n (0-based) of text starts.
  static int lineStartOffset(const QString& text, int n);
  // Writes a pane's text as an edit of its own: one undo step that no typing joins, then the
  // sheet is marked changed, saved and evaluated as after typing. For values written back from
  // the results column and for number scrubbing.
  void writePaneEdit(EditorPane pane, const QString& text, const TextSelection& selection);
  // Snippets come from the saved-function library; false while it cannot insert them.
  bool insertTextAtCursor(const QString& snippet, EditorPane pane = EditorPane::Main);
  // Caret to the end of the 1-based line n.
  void goToLine(int n);
  bool jumpToFirstError();

  // ---- Results, zoom and counts -------------------------------------------------------------
  void copyActiveOrAllResults(QWidget* context);
  void copyAllResults(QWidget* context);
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size);
  void zoomIn();
  void zoomOut();
  void resetZoom();
  // Distinct function names defined in the main pane's text; none while the saved-function
  // library cannot read definitions.
  std::optional<int> activeFunctionsCount() const;

 signals:
  // The sheets, the tab strip or a pane's state changed in a way the window shows.
  void changed();
  void engineErrorChanged();
  void focusRequested(int count);
  void splitRatioChanged(double ratio);
  void workspaceSplitRatioChanged(double ratio);

 private:
  // Construction and the workspace (document_controller.cpp).
  std::unique_ptr<PaneSession> makePaneSession(EditorPane pane, const QString& text,
                                               std::unique_ptr<PreparedSheet> prepared = nullptr);
  void connectPaneSignals();
  // Whether the main pane was shown a sheet, and so evaluated.
  bool installStartingWorkspace();
  void loadWorkspaceLate();
  bool applyLoadedPages(const Workspace& workspace);
  QFuture<void> flushStorage();
  void replacePage(int index, const ScratchpadPage::Changes& changes) { m_tabs.replace(index, changes); }
  bool isPageIndex(int index) const { return m_tabs.isIndex(index); }
  // The tab a pane shows: the active one for the main pane, the detached one while the split is shown.
  std::optional<int> paneIndex(EditorPane pane) const;
  std::optional<ScratchpadPage> detachedPage() const { return paneTab(EditorPane::Detached); }
  // Shows a sheet in a pane and evaluates it, now or on the event loop's next turn: in the main
  // pane with its caret and caret line, in the detached pane from its first line.
  void showInPane(EditorPane pane, const ScratchpadPage& page, bool evaluateNow = true);
  QDateTime now() const { return m_services.clock(); }
  LocalTimestamp nowStamp() const { return LocalTimestamp::fromDateTime(now()); }
  // An id for a sheet made now that no open or closed sheet holds.
  QString freshPageId() const;

  // Typing (document_editing.cpp).
  void onPaneEdited(EditorPane pane);
  void recordHistory(const QString& pageId, const QString& previous, const std::optional<QString>& next,
                     KnownEnds known = {});

  // Evaluation (document_evaluation.cpp).
  std::optional<std::chrono::milliseconds> typingEvalDelay() const;
  void onSettingsChange();
  void setAllFontSizes(double size);

  // Tabs (document_tabs.cpp).
  void loadActivePageIntoEditor();
  // Puts the sheet at index on the closed stack, the active one as the main pane shows it.
  void pushClosedTab(int index);
  // The active sheet's record takes the main pane's text, caret and scroll.
  void keepMainPaneState(bool stampModified);
  // Bounds the closed-tab stack; the engine forgets the state of each sheet that falls off it.
  void trimClosedTabs();
  // Tells the engine that a sheet is gone for good, unless its id is still held by an open or a
  // closed sheet (a cleared last tab keeps its id while its old text sits on the stack).
  void forgetSheetInEngine(const QString& id);
  void closePagesWhere(const std::function<bool(int, const ScratchpadPage&)>& test, const QString& anchorId);
  QString titleFromPath(const QString& path) const;
  void markSaved(EditorPane pane, int index, const QString& path);

  // Undo history (document_history.cpp).
  void stepHistory(QWidget* context, EditorPane pane, bool isUndo);
  void setMainText(const QString& text);

  // Line commands (document_lines.cpp).
  void replaceLines(const QStringList& lines, int lineIndex, int column);

  DocumentControllerServices m_services;
  std::unique_ptr<PaneSession> m_main;
  std::unique_ptr<PaneSession> m_detached;
  PageTabs m_tabs;
  UndoHistories m_histories;
  std::unique_ptr<AutoSave> m_autoSave;
  std::unique_ptr<FindReplaceController> m_findReplace;

  int m_focusRequests = 0;
  bool m_tabStripCollapsed = false;
  std::optional<QString> m_lastClearedText;
  double m_splitRatio = kDefaultSplitRatio;
  double m_workspaceSplitRatio = kDefaultWorkspaceSplitRatio;
  double m_fontSize = DocumentState::kDefaultFontSize;
  std::optional<QString> m_lastEngineSettingsText;
  bool m_userHasInteracted = false;
  // The main pane holds the preloaded active sheet's prepared document, not yet shown as that sheet.
  bool m_mainHoldsPreparedSheet = false;
  // The edit being made is a step of its own in the undo history (writePaneEdit).
  bool m_editIsStep = false;
};

}  // namespace kiv
