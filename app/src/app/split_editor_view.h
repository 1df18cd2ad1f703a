#pragma once

#include <QPointer>
#include <QWidget>

#include "kiv/app/core/services/editor_keys.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/empty_page_overlay.h"

class QLabel;
class QVBoxLayout;

namespace kiv {

class DetachedPaneHeader;
class DocumentController;
class FindReplaceBar;
class KeyRouter;
class ScratchpadTabStrip;
class SuggestionController;
class PaneBinding;
class SplitDivider;
class WorkspacePane;

// The central area of the editor screen: the places of the tab strip and the find bar, then the
// workspace with one pane, or the main pane, a pane divider and the detached pane while a second
// sheet is shown beside the active one. The view reads everything from the document controller
// and changes sheets only through it.
class SplitEditorView : public QWidget {
  Q_OBJECT

 public:
  SplitEditorView(DocumentController& controller, EditorStartActions startActions, QWidget* parent = nullptr);
  ~SplitEditorView() override;

  WorkspacePane& mainPane() const { return *m_mainPane; }
  WorkspacePane& detachedPane() const { return *m_detachedPane; }
  bool isTwoPane() const { return m_twoPane; }
  const EmptyPageOverlay& mainOverlay() const { return *m_mainOverlay; }
  // Routes the keys pressed inside the view: the editors' own keys, then the view's table, then
  // the layers the screen adds.
  KeyRouter& keyRouter() const { return *m_keyRouter; }
  ScratchpadTabStrip& tabStrip() const { return *m_tabStrip; }
  // The find and replace bar while it is shown.
  FindReplaceBar* findBar() const { return m_findBar; }
  SuggestionController& suggestions() const { return *m_suggestions; }
  // Runs an editor command for a pane, as its key does.
  void run(EditorPaneKind pane, EditorCommand command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void installShortcuts();
  void showFindBar(bool visible);
  EditorTextField::CommandSink commandsFor(EditorPaneKind pane);
  void onControllerChanged();
  void showResults();
  void applyPreferences();
  void relayoutWorkspace();

  DocumentController& m_controller;
  KeyRouter* m_keyRouter;
  ScratchpadTabStrip* m_tabStrip;
  QVBoxLayout* m_column = nullptr;
  FindReplaceBar* m_findBar = nullptr;
  SuggestionController* m_suggestions = nullptr;
  QWidget* m_workspace;
  WorkspacePane* m_mainPane;
  WorkspacePane* m_detachedPane;
  DetachedPaneHeader* m_detachedHeader;
  SplitDivider* m_paneDivider;
  PaneBinding* m_mainBinding = nullptr;
  PaneBinding* m_detachedBinding = nullptr;
  EmptyPageOverlay* m_mainOverlay = nullptr;
  bool m_twoPane = false;
};

}  // namespace kiv
