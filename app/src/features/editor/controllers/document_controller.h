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

#include "api/bridge_records.h"
#include "core/services/clock.h"
#include "core/services/single_shot_timer.h"
#include "features/editor/controllers/editor_text_controller.h"
#include "features/editor/controllers/result_aggregates.h"
#include "features/editor/controllers/text_positions.h"
#include "features/editor/controllers/undo_history.h"
#include "features/editor/models/document_state.h"
#include "features/editor/models/scratchpad_page.h"
#include "features/editor/models/workspace.h"

namespace kiv {

class DocumentEngine;
class EditorSettingsSource;
class FunctionLibraryAccess;
class ScratchpadStorage;
class ThemeController;
class UiPrefs;

// The two editor panes of a window: the main one and the detached split pane.
enum class EditorPane { Main, Detached };

// The controller's delayed work, each on a timer of its own.
enum class DocumentTimer { AutoSave, Typing, DetachedTyping };

// Everything the document controller works with. forApplication() gives the process-wide
// services; tests pass their own engine, storage, preferences, clocks and timers.
struct DocumentControllerServices {
  DocumentEngine* engine = nullptr;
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

  static DocumentControllerServices forApplication();
};

// The owner of everything one editor window edits: the open sheets in tab order, the text
// controllers of the main and the detached pane, each pane's state, the latest evaluation
// results, the undo histories, the closed-tab stack and the autosave. Typing is evaluated after
// the typing delay under the sheet's id as scope key; the workspace is saved 800 ms after the
// last change. Everything runs on the interface thread.
//
// A context argument is the widget of the caller; toasts are shown on its window, and only
// while it still exists.
class DocumentController : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds autoSaveDelay{800};
  static constexpr int maxClosedTabs = 50;
  static constexpr double defaultSplitRatio = 0.6;
  static constexpr double minSplitRatio = 0.2;
  static constexpr double maxSplitRatio = 0.85;
  static constexpr double defaultWorkspaceSplitRatio = 0.5;
  static constexpr double minWorkspaceSplitRatio = 0.2;
  static constexpr double maxWorkspaceSplitRatio = 0.8;
  static constexpr double zoomStep = 1.5;

  explicit DocumentController(
      DocumentControllerServices services = DocumentControllerServices::forApplication(),
      QObject* parent = nullptr);
  ~DocumentController() override;

  // ---- Panes and results --------------------------------------------------------------------
  EditorTextController& textController() { return *m_textController; }
  EditorTextController& detachedTextController() { return *m_detachedTextController; }
  const DocumentState& documentState() const { return m_documentState; }
  const DocumentState& detachedDocumentState() const { return m_detachedDocumentState; }

  const std::optional<DocumentEvaluationResultDto>& result() const { return m_result; }
  const std::optional<DocumentEvaluationResultDto>& detachedResult() const { return m_detachedResult; }
  int activeLine() const { return m_activeLine; }
  int detachedActiveLine() const { return m_detachedActiveLine; }
  const std::optional<DocumentMetricsDto>& metrics() const { return m_metrics; }
  const ResultAggregates& aggregates() const { return m_aggregates; }
  // Text of the last failed main evaluation; none after a successful one.
  const std::optional<QString>& engineError() const { return m_engineError; }
  int focusRequestCount() const { return m_focusRequests; }
  bool findBarVisible() const { return m_findBarVisible; }
  void setFindBarVisible(bool visible);
  // Duration of the last successful main evaluation.
  int64_t lastEvalMicros() const { return m_lastEvalMicros; }

  // ---- Sheets -------------------------------------------------------------------------------
  QList<ScratchpadPage> pages() const { return m_pages; }
  int activeIndex() const { return m_activeIndex; }
  std::optional<int> detachedIndex() const { return m_detachedIndex; }
  // The active sheet; the first when the index is off; a stand-alone "fallback" sheet when none.
  ScratchpadPage activePage() const;
  // The sheet shown in the split pane; none while the split is not shown.
  std::optional<ScratchpadPage> detachedPage() const;
  // paneTab: the sheet shown in a pane.
  std::optional<ScratchpadPage> paneTab(EditorPane pane) const;
  QList<ScratchpadPage> closedTabs() const { return m_closedTabs; }
  const UndoHistories& histories() const { return m_histories; }
  bool tabStripCollapsed() const { return m_tabStripCollapsed; }
  double splitRatio() const { return m_splitRatio; }
  double workspaceSplitRatio() const { return m_workspaceSplitRatio; }

  // ---- Evaluation ---------------------------------------------------------------------------
  // Evaluates the main pane, then the detached pane while the split is shown.
  void reevaluate();
  void rerollLine(int lineIndex);
  void rerollDetachedLine(int lineIndex);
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
  bool canRestoreClosedTab() const { return !m_closedTabs.isEmpty(); }
  void restoreClosedTab(QWidget* context = nullptr);
  void detachTab(int index);
  // Ends the split; without an index, for the detached tab.
  void attachTab(std::optional<int> index = std::nullopt);
  void toggleSplitScreen();
  void openFileIntoNewTab(const QString& title, const QString& content, const QString& path);
  // Writes a pane's text to targetPath, or to its sheet's file; false when nothing was saved.
  QFuture<bool> savePane(EditorPane pane, const std::optional<QString>& targetPath = std::nullopt);
  void toggleTabStrip();
  void setSplitRatio(double ratio);
  void resetSplitRatio();
  void setWorkspaceSplitRatio(double ratio);
  void resetWorkspaceSplitRatio();

  // ---- Undo history and clearing ------------------------------------------------------------
  void undo(QWidget* context = nullptr);
  void redo(QWidget* context = nullptr);
  void undoDetached(QWidget* context = nullptr);
  void redoDetached(QWidget* context = nullptr);
  void clearDocument(QWidget* context = nullptr);
  void undoClear(QWidget* context = nullptr);

  // ---- Line commands, find and replace, navigation -----------------------------------------
  void deleteLines();
  void duplicateLines();
  void moveLines(bool up);
  // Offset where line n (0-based) of text starts.
  static int lineStartOffset(const QString& text, int n);
  // Snippets come from the saved-function library; false while it cannot insert them.
  bool insertTextAtCursor(const QString& snippet);
  bool insertTextAtCursorDetached(const QString& snippet);
  QList<TextRange> findMatches(const QString& query, bool caseSensitive) const;
  void selectMatch(const TextRange& range);
  bool replaceCurrent(const QString& query, const QString& replacement, bool caseSensitive);
  int replaceAll(const QString& query, const QString& replacement, bool caseSensitive);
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
  void resultChanged();
  void detachedResultChanged();
  void activeLineChanged(int line);
  void detachedActiveLineChanged(int line);
  void metricsChanged();
  void aggregatesChanged();
  void engineErrorChanged();
  void focusRequested(int count);
  void findBarVisibleChanged(bool visible);
  void splitRatioChanged(double ratio);
  void workspaceSplitRatioChanged(double ratio);

 private:
  // Construction and the workspace (document_controller.cpp).
  void installStartingWorkspace();
  void loadWorkspaceLate();
  void applyLoadedPages(const Workspace& workspace);
  void scheduleAutoSave();
  void cancelAutoSave();
  QFuture<void> flushStorage();
  void replacePage(int index, const ScratchpadPage::Changes& changes);
  bool isPageIndex(int index) const { return index >= 0 && index < m_pages.size(); }
  bool isSplitShown() const;
  // Writes an editor's value without the write counting as an edit.
  // Shows a sheet in the main editor with its caret, and evaluates it.
  void showInMainEditor(const ScratchpadPage& page);
  void writeEditor(EditorTextController& editor, const QString& text, const TextSelection& selection);
  void setActiveLine(int line);
  void setDetachedActiveLine(int line);
  void syncActiveLineNotifier();
  QDateTime now() const { return m_services.clock(); }
  LocalTimestamp nowStamp() const { return LocalTimestamp::fromDateTime(now()); }

  // Typing (document_editing.cpp).
  void onControllerChange();
  void onDetachedControllerChange();

  // Evaluation (document_evaluation.cpp).
  void evaluateDocument(bool isUserInput = false);
  void evaluateDetachedDocument(bool isUserInput = false);
  void scheduleTypingEvaluation();
  void scheduleDetachedTypingEvaluation();
  std::optional<std::chrono::milliseconds> typingEvalDelay() const;
  void onSettingsChange();
  void publishResult(const DocumentEvaluationResultDto& result);
  void setEngineError(const std::optional<QString>& error);

  // Tabs (document_tabs.cpp).
  void loadActivePageIntoEditor();
  ScratchpadPage snapshotPageWithHistory(const ScratchpadPage& page) const;
  void pushClosedTab(const ScratchpadPage& page);
  void trimClosedTabs();
  void closePagesWhere(const std::function<bool(int, const ScratchpadPage&)>& test, const QString& anchorId);
  int indexOfPage(const QString& id) const;
  QString titleFromPath(const QString& path) const;

  // Undo history (document_history.cpp).
  void stepHistory(QWidget* context, EditorPane pane, bool isUndo);
  void recordHistory(const QString& pageId, const QString& previous, const std::optional<QString>& next);

  // Line commands (document_lines.cpp).
  void replaceLines(const QStringList& lines, int lineIndex, int column);
  bool insertSnippet(EditorTextController& editor, const QString& snippet);

  DocumentControllerServices m_services;

  EditorTextController* m_textController = nullptr;
  EditorTextController* m_detachedTextController = nullptr;
  DocumentState m_documentState;
  DocumentState m_detachedDocumentState;

  std::optional<DocumentEvaluationResultDto> m_result;
  std::optional<DocumentEvaluationResultDto> m_detachedResult;
  int m_activeLine = 0;
  int m_detachedActiveLine = 0;
  std::optional<DocumentMetricsDto> m_metrics;
  ResultAggregates m_aggregates;
  std::optional<QString> m_engineError;
  int m_focusRequests = 0;
  bool m_findBarVisible = false;

  QList<ScratchpadPage> m_pages;
  int m_activeIndex = 0;
  std::optional<int> m_detachedIndex;
  bool m_tabStripCollapsed = false;
  QList<ScratchpadPage> m_closedTabs;
  UndoHistories m_histories;
  std::optional<QString> m_lastClearedText;

  double m_splitRatio = defaultSplitRatio;
  double m_workspaceSplitRatio = defaultWorkspaceSplitRatio;
  double m_fontSize = DocumentState::defaultFontSize;
  std::optional<QString> m_lastEngineSettingsText;
  int64_t m_lastEvalMicros = 0;

  bool m_suppressControllerEvents = false;
  bool m_userHasInteracted = false;

  std::unique_ptr<SingleShotTimer> m_autoSaveTimer;
  std::unique_ptr<SingleShotTimer> m_typingTimer;
  std::unique_ptr<SingleShotTimer> m_detachedTypingTimer;
};

}  // namespace kiv
