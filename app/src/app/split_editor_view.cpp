/*
 * Lays out the tab strip, the find bar and one or two editor panes, and ties them to the document
 * controller in both directions. Key commands from the editors and the view's own shortcut table
 * meet in one dispatcher, which calls the controller or opens a dialog. Changes come back as
 * controller and pane signals, and the handlers read the current state again instead of keeping
 * copies. Whether a second pane shows is decided in one place on each controller change, and the
 * layout code then positions everything by hand.
 */
#include "kiv/app/app/split_editor_view.h"

#include <QEvent>
#include <QVBoxLayout>

#include "kiv/app/app/number_scrubber.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/autocomplete/suggestion_controller.h"
#include "kiv/app/features/editor/find/find_replace_bar.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/detached_pane_header.h"
#include "kiv/app/features/editor/views/key_router.h"
#include "kiv/app/features/editor/views/pane_binding.h"
#include "kiv/app/features/editor/views/pane_geometry.h"
#include "kiv/app/features/editor/views/split_divider.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/files/editor_file_actions.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "kiv/app/features/writeback/control_write_back.h"

namespace kiv {

// Members are initialised in the order of their declaration in the class, not the order written
// here. The workspace must stay declared before the panes, the header and the divider, because
// they take it as their parent.
SplitEditorView::SplitEditorView(DocumentController& controller, EditorStartActions startActions,
                                 QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_keyRouter(new KeyRouter(this)),
      m_tabStrip(new ScratchpadTabStrip(controller, this)),
      m_workspace(new QWidget(this)),
      m_mainPane(new WorkspacePane(EditorPaneKind::main, m_workspace)),
      m_detachedPane(new WorkspacePane(EditorPaneKind::detached, m_workspace)),
      m_detachedHeader(new DetachedPaneHeader([this] { m_controller.attachTab(); },
                                              [this] {
                                                // The index is looked up at the click, since it can
                                                // shift as tabs move or close; without a detached
                                                // sheet nothing happens.
                                                if (auto index = m_controller.detachedIndex()) {
                                                  m_controller.closePage(*index, this);
                                                }
                                              },
                                              m_workspace)),
      m_paneDivider(new SplitDivider(SplitDivider::Kind::panes, m_workspace)) {
  // From the top: the tab strip, the find bar while it is shown, then the workspace taking the rest.
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  m_column->addWidget(m_tabStrip);
  m_column->addWidget(m_workspace, 1);
  // The workspace has no layout of its own: relayoutWorkspace sets the geometry of its children,
  // so its resizes have to be watched here.
  m_workspace->installEventFilter(this);

  m_mainBinding = new PaneBinding(*m_mainPane, controller.pane(EditorPane::Main).editor(), this);
  m_detachedBinding = new PaneBinding(*m_detachedPane, controller.pane(EditorPane::Detached).editor(), this);
  // Each editor's commands arrive in run() with their own pane, so undo or save pressed in the
  // detached editor acts on the detached sheet.
  m_mainPane->editor().setCommandSink(commandsFor(EditorPaneKind::main));
  m_detachedPane->editor().setCommandSink(commandsFor(EditorPaneKind::detached));
  m_suggestions = new SuggestionController(controller, m_mainPane->editor(), this);
  // Recent files are passed as a function, so they can be read when needed instead of being fixed
  // at construction. The start actions are moved away here and must not be used further down.
  m_mainOverlay = new EmptyPageOverlay(m_mainPane->editor(), std::move(startActions),
                                       [] { return UiPrefs::instance().recentFiles(); });
  // The detached pane's overlay gets no start actions and no source of recent files.
  new EmptyPageOverlay(m_detachedPane->editor(), std::nullopt, {});

  // Activity, dice and coin badges roll their line again in the pane's own sheet.
  connect(&m_mainPane->resultsColumn(), &ResultsColumn::rerollRequested, this,
          [this](int line) { m_controller.rerollLine(line, EditorPane::Main); });
  connect(&m_detachedPane->resultsColumn(), &ResultsColumn::rerollRequested, this,
          [this](int line) { m_controller.rerollLine(line, EditorPane::Detached); });
  for (WorkspacePane* pane : {m_mainPane, m_detachedPane}) {
    // Both panes share one split ratio. A drag in either goes to the controller, and its
    // splitRatioChanged signal then sets the ratio on both, so they stay equal.
    connect(pane, &WorkspacePane::splitRatioDragged, &controller, &DocumentController::setSplitRatio);
    connect(pane, &WorkspacePane::splitRatioReset, &controller, &DocumentController::resetSplitRatio);
    // A control's new value is written into its line of that pane's sheet; Alt+drag on a number
    // in the pane's editor scrubs it.
    const EditorPane sheet = pane == m_detachedPane ? EditorPane::Detached : EditorPane::Main;
    connect(&pane->resultsColumn(), &ResultsColumn::controlChanged, this,
            [this, pane, sheet](int line, const QString& /*label*/, const QVariant& value) {
              // The results may be absent or shorter than the line asks for. A null entry is then
              // passed on with the line number, instead of reading out of range.
              const ResultsColumn::LineResults& lines = pane->resultsColumn().lines();
              const bool known = lines && line >= 0 && static_cast<size_t>(line) < lines->size();
              writeBackControl(m_controller, sheet, known ? &lines->at(size_t(line)) : nullptr, line, value);
            });
    new NumberScrubber(pane->editor(), controller, sheet, pane);
  }
  connect(m_paneDivider, &SplitDivider::dragged, this, [this](double dx) {
    // Turns the drag from pixels into a share of the width left beside the divider: with 1000
    // available, 50 pixels add 0.05 to the ratio. The test avoids a division by zero in a
    // workspace no wider than the divider. The divider is not moved here; that follows from
    // workspaceSplitRatioChanged.
    const double available = m_workspace->width() - PaneMetrics::kPaneDividerWidth;
    if (available > 0)
      m_controller.setWorkspaceSplitRatio(m_controller.workspaceSplitRatio() + dx / available);
  });
  connect(m_paneDivider, &SplitDivider::resetRequested, &controller,
          &DocumentController::resetWorkspaceSplitRatio);
  connect(&controller, &DocumentController::splitRatioChanged, this, [this](double ratio) {
    m_mainPane->setSplitRatio(ratio);
    m_detachedPane->setSplitRatio(ratio);
  });
  connect(&controller, &DocumentController::workspaceSplitRatioChanged, this,
          &SplitEditorView::relayoutWorkspace);
  connect(&controller, &DocumentController::changed, this, &SplitEditorView::onControllerChanged);
  // Each pane's view takes only its own pane's results, with the lines they changed.
  connect(&controller.pane(EditorPane::Main), &PaneSession::resultChanged, this, [this] {
    const PaneSession& session = m_controller.pane(EditorPane::Main);
    m_mainBinding->showResult(session.result(), session.lastChange());
  });
  connect(&controller.pane(EditorPane::Detached), &PaneSession::resultChanged, this, [this] {
    const PaneSession& session = m_controller.pane(EditorPane::Detached);
    m_detachedBinding->showResult(session.result(), session.lastChange());
  });
  // A running evaluation marks the row it works on in that pane's results column.
  connect(&controller.pane(EditorPane::Main), &PaneSession::busyLineChanged, this,
          [this] { m_mainPane->resultsColumn().setBusyRow(m_controller.pane(EditorPane::Main).busyLine()); });
  connect(&controller.pane(EditorPane::Detached), &PaneSession::busyLineChanged, this, [this] {
    m_detachedPane->resultsColumn().setBusyRow(m_controller.pane(EditorPane::Detached).busyLine());
  });
  connect(&controller, &DocumentController::focusRequested, this,
          [this] { m_mainPane->editor().setFocus(); });
  connect(&UiPrefs::instance(), &UiPrefs::changed, this, &SplitEditorView::applyPreferences);
  connect(&controller.findReplace(), &FindReplaceController::barVisibleChanged, this,
          &SplitEditorView::showFindBar);
  // A new font family or line height of the theme reaches both editors and their grids.
  connect(&ThemeController::instance(), &ThemeController::changed, this,
          &SplitEditorView::onControllerChanged);

  installShortcuts();
  // The signals connected above report only later changes, so the present state is fetched once
  // here. onControllerChanged comes before showResults, so that the results columns have the scope
  // id of their sheet when the first results arrive.
  showFindBar(controller.findReplace().barVisible());
  m_mainPane->setSplitRatio(controller.splitRatio());
  m_detachedPane->setSplitRatio(controller.splitRatio());
  applyPreferences();
  onControllerChanged();
  showResults();
  m_mainPane->editor().setFocus();
}

SplitEditorView::~SplitEditorView() = default;

// The view's own table: active while focus is anywhere inside the view, also on key repeat. The
// editors' handlers see keys first and take the ones they run themselves.
void SplitEditorView::installShortcuts() {
  // Returning true marks the key as handled; false lets it go on to the later layers.
  m_keyRouter->addLayer(this, [this](QKeyEvent& event) {
    // Escape closes the find bar wherever the focus is in the view, the sheet included.
    if (m_findBar && event.key() == Qt::Key_Escape && !(event.modifiers() & ~Qt::KeypadModifier)) {
      // Only a bare Escape gets here. The keypad flag is ignored, but with Shift, Ctrl or Alt held
      // the key goes on to the table below.
      m_findBar->close();
      return true;
    }
    const std::optional<EditorCommand> command = viewShortcutFor(event.key(), event.modifiers());
    if (!command) return false;
    // The table always names the main pane, whichever has the focus. Keys that must act on the
    // detached sheet therefore have to be taken by that pane's editor, whose sink passes its own
    // kind.
    run(EditorPaneKind::main, *command);
    return true;
  });
}

// The bar is made afresh for each opening, so it starts with its options off.
void SplitEditorView::showFindBar(bool visible) {
  // Does nothing when the bar is already in the wanted state, so a repeated signal neither builds
  // a second bar nor touches a null pointer.
  if (visible == (m_findBar != nullptr)) return;
  if (!visible) {
    // The bar may itself be the source of this call, so it is deleted on a later turn, not while
    // its code may still be running. It is hidden at once, and the pointer is cleared so that the
    // next opening makes a new bar.
    m_findBar->deleteLater();
    m_findBar->hide();
    m_findBar = nullptr;
    return;
  }
  m_findBar = new FindReplaceBar(m_controller.findReplace(), this);
  // Index 1 lies between the tab strip at 0 and the workspace; adding another widget above them in
  // the column would mean changing it.
  m_column->insertWidget(1, m_findBar);
  m_findBar->show();
}

EditorTextField::CommandSink SplitEditorView::commandsFor(EditorPaneKind pane) {
  return [this, pane](EditorCommand command) { run(pane, command); };
}

void SplitEditorView::run(EditorPaneKind pane, EditorCommand command) {
  // The pane matters only to undo, redo, save, save as and the matrix builder's insertion. The
  // other commands leave it out and let the controller choose the target.
  const EditorPane sheet = pane == EditorPaneKind::detached ? EditorPane::Detached : EditorPane::Main;
  DocumentController& c = m_controller;
  switch (command) {
    case EditorCommand::moveTabLeft: c.moveActiveTabLeft(); break;
    case EditorCommand::moveTabRight: c.moveActiveTabRight(); break;
    case EditorCommand::moveLinesUp: c.moveLines(true); break;
    case EditorCommand::moveLinesDown: c.moveLines(false); break;
    case EditorCommand::restoreClosedTab: c.restoreClosedTab(this); break;
    case EditorCommand::undo: c.undo(this, sheet); break;
    case EditorCommand::redo: c.redo(this, sheet); break;
    case EditorCommand::nextTab: c.nextTab(); break;
    case EditorCommand::previousTab: c.previousTab(); break;
    case EditorCommand::toggleSplit: c.toggleSplitScreen(); break;
    case EditorCommand::duplicateLines: c.duplicateLines(); break;
    case EditorCommand::deleteLines: c.deleteLines(); break;
    case EditorCommand::closeDetachedPage:
      if (auto index = c.detachedIndex()) c.closePage(*index, this);
      break;
    case EditorCommand::newPage: c.newPage(); break;
    case EditorCommand::closeActivePage: c.closePage(c.activeIndex(), this); break;
    case EditorCommand::openMatrixBuilder:
      // The dialog may call back after run() has returned. Capturing `c` by reference is still
      // valid, because it refers to the controller itself and not to a local object. The first
      // callback puts the matrix in a new sheet, the second inserts it into the pane the command
      // came from.
      MatrixBuilderDialog::show(
          this, [&c](const QString& title, const QString& content) { c.newPage(title, content); },
          [&c, sheet](const QString& text) { c.insertTextAtCursor(text, sheet); });
      break;
    case EditorCommand::save: EditorFileActions::save(this, c, sheet); break;
    case EditorCommand::saveAs: EditorFileActions::saveAs(this, c, sheet); break;
    case EditorCommand::openFile: EditorFileActions::open(this, c); break;
    case EditorCommand::openFindBar: c.findReplace().setBarVisible(true); break;
  }
}

void SplitEditorView::onControllerChanged() {
  const std::optional<ScratchpadPage> detached = m_controller.paneTab(EditorPane::Detached);
  // Set before relayoutWorkspace at the end, which reads it to decide between one pane and two.
  // Theme changes also lead here, so this has to remain harmless when no sheet has changed.
  m_twoPane = detached.has_value();
  if (detached) m_detachedHeader->setSheet(detached->title, detached->isDirty);
  m_mainPane->resultsColumn().setScopeId(m_controller.activePage().id);
  // Without a second sheet a fixed id takes its place, so the hidden column does not keep the id
  // of the sheet it showed last.
  m_detachedPane->resultsColumn().setScopeId(detached ? detached->id : QStringLiteral("detached"));
  m_mainPane->setFontSize(m_controller.fontSize());
  m_detachedPane->setFontSize(m_controller.fontSize());
  relayoutWorkspace();
}

void SplitEditorView::showResults() {
  // No change information is passed here, unlike in the resultChanged handlers, which also hand
  // over the lines that changed.
  m_mainBinding->showResult(m_controller.pane(EditorPane::Main).result());
  m_detachedBinding->showResult(m_controller.pane(EditorPane::Detached).result());
}

void SplitEditorView::applyPreferences() {
  const bool show = UiPrefs::instance().showLineNumbers();
  m_mainPane->setShowLineNumbers(show);
  m_detachedPane->setShowLineNumbers(show);
}

bool SplitEditorView::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends the resize event after the new size is set, so the layout reads the new width. The
  // event is not consumed and still reaches the workspace.
  if (watched == m_workspace && event->type() == QEvent::Resize) relayoutWorkspace();
  return QWidget::eventFilter(watched, event);
}

void SplitEditorView::relayoutWorkspace() {
  const int width = m_workspace->width();
  const int height = m_workspace->height();
  // Wrapping depends on the width of the whole window, not of a pane, so both panes wrap alike and
  // dragging the divider does not switch it.
  const bool wrap = editorWrapsIn(window()->width());
  m_mainPane->setWrapping(wrap);
  m_detachedPane->setWrapping(wrap);
  m_detachedPane->setVisible(m_twoPane);
  m_detachedHeader->setVisible(m_twoPane);
  m_paneDivider->setVisible(m_twoPane);
  if (!m_twoPane) {
    m_mainPane->setGeometry(0, 0, width, height);
    return;
  }
  // The ratio applies to the width left after the divider, never below zero. The same minimum is
  // given for both sides, and the rounded result fixes the main pane's width; the detached side
  // takes what remains.
  const double available = std::max(0.0, width - PaneMetrics::kPaneDividerWidth);
  const int mainWidth = qRound(clampPaneWidth(PaneMetrics::kPaneMinimum, PaneMetrics::kPaneMinimum,
                                              m_controller.workspaceSplitRatio(), available));
  const int dividerWidth = m_paneDivider->dividerWidth();
  const int detachedLeft = mainWidth + dividerWidth;
  const int border = static_cast<int>(PaneMetrics::kDetachedBorder);
  const int header = static_cast<int>(PaneMetrics::kDetachedHeaderHeight);
  m_mainPane->setGeometry(0, 0, mainWidth, height);
  m_paneDivider->setGeometry(mainWidth, 0, dividerWidth, height);
  // The detached side starts after the divider and its border. With a width of 1000, a main pane
  // of 600, a divider of 8 and a border of 1, it starts at 609 and is 391 wide. The lower bound of
  // zero keeps a very narrow workspace from giving a negative width.
  m_detachedHeader->setGeometry(detachedLeft + border, 0, std::max(0, width - detachedLeft - border), header);
  // Uses the same left edge and width as the header and starts where the header ends, so the two
  // must be changed together.
  m_detachedPane->setGeometry(detachedLeft + border, header, std::max(0, width - detachedLeft - border),
                              std::max(0, height - header));
}

}  // namespace kiv

#include "moc_split_editor_view.cpp"
