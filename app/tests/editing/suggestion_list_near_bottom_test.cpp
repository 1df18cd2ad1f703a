/*
 * Types a word that has suggestions at different heights of an exposed 1000 by 600 editor and
 * checks on which side of the caret's line the list is placed. Each test starts from a new editor
 * with its own unit source, then compares the list's geometry with the caret rectangle. That
 * rectangle is in viewport coordinates while the list is measured against the field, so the
 * viewport's y is added before the two are compared.
 */
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_overlay.h"
#include "kiv/app/features/editor/autocomplete/suggestion_controller.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// A word typed on a line near the bottom of the field opens the suggestion list above its line,
// whole, instead of under it where the field ends and the status bar begins.
class SuggestionListNearBottomTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    AutocompleteSources sources;
    sources.libraryFunctions = [] { return QList<SavedFunction>{}; };
    sources.units = [] {
      return std::vector<UnitInfoDto>{{"metre", "m", "Length", {"meter"}},
                                      {"square metre", "sqm", "Area", {}}};
    };
    suggestions().setSources(sources);
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    editor().setFocus();
  }
  void cleanup() { m_editor.reset(); }

  void aWordOnTheLastVisibleLineOpensTheListAboveIt() {
    // The loop writes 0 to 59, each with a line break, so "sq" lands on the 61st line and the
    // field has to scroll to keep the caret in view.
    QString lines;
    for (int i = 0; i < 60; ++i) lines += QStringLiteral("%1\n").arg(i);
    typeInto(editor(), lines + "sq");
    QVERIFY(overlay().isVisible());
    const QRect caret = editor().cursorRect();
    const int lineTop = editor().viewport()->y() + caret.top();
    const int lineBottom = editor().viewport()->y() + caret.bottom();
    // The line sits too low for the list to fit under it.
    QVERIFY2(lineBottom + 5 + overlay().height() > editor().height(),
             qPrintable(QString("%1 %2 %3").arg(lineBottom).arg(overlay().height()).arg(editor().height())));
    QVERIFY(overlay().geometry().bottom() < lineTop);
    QVERIFY(editor().rect().contains(overlay().geometry()));
  }

  void aWordNearTheTopStillOpensTheListUnderIt() {
    typeInto(editor(), "1\n2\nsq");
    QVERIFY(overlay().isVisible());
    const QRect caret = editor().cursorRect();
    // QRect::bottom() is the last pixel row inside the rectangle, so + 1 is the first row under
    // the line and 4 is the gap: a caret bottom at 50 puts the list at 55.
    QCOMPARE(overlay().y(), editor().viewport()->y() + caret.bottom() + 1 + 4);
    QVERIFY(editor().rect().contains(overlay().geometry()));
  }

 private:
  EditorTextField& editor() { return m_editor->screen->editorView().mainPane().editor(); }
  SuggestionController& suggestions() { return m_editor->screen->editorView().suggestions(); }
  AutocompleteOverlayWidget& overlay() { return suggestions().overlay(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(SuggestionListNearBottomTest)
#include "suggestion_list_near_bottom_test.moc"
