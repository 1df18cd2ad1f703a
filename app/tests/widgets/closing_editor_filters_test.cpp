#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTest>
#include <memory>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A child of an editor's viewport that, when the closing editor takes it down, sends the viewport
// and the editor the events a closing window may still deliver. The editor is then only a widget
// whose own parts are gone, and nothing that watches it may call into it as an editor.
class ClosingProbe : public QObject {
 public:
  ClosingProbe(QWidget& viewport, QWidget& editor, int& sent)
      : QObject(&viewport), m_viewport(&viewport), m_editor(&editor), m_sent(sent) {}
  ~ClosingProbe() override {
    for (QObject* target : {static_cast<QObject*>(m_viewport), static_cast<QObject*>(m_editor)}) {
      QResizeEvent resize(QSize(300, 200), QSize(320, 240));
      QCoreApplication::sendEvent(target, &resize);
      const QPointF point(12, 8);
      QMouseEvent move(QEvent::MouseMove, point, point, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
      QCoreApplication::sendEvent(target, &move);
      QMouseEvent release(QEvent::MouseButtonRelease, point, point, Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QCoreApplication::sendEvent(target, &release);
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(target, &leave);
      QEvent hide(QEvent::Hide);
      QCoreApplication::sendEvent(target, &hide);
      ++m_sent;
    }
  }

 private:
  QWidget* m_viewport;
  QWidget* m_editor;
  int& m_sent;
};

}  // namespace

// Closing a window with its editors: the scrollbar, the number scrubber and the empty-sheet overlay
// watch each editor and its viewport, and stop when the editor starts to go. Under the address and
// undefined-behaviour sanitizers a call into the dying editor is reported and fails the test.
class ClosingEditorFiltersTest : public QObject {
  Q_OBJECT

 private slots:
  void closingTheWindowCallsNothingOnItsDyingEditors_data() {
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("scrubbing");
    QTest::newRow("one pane") << false << false;
    QTest::newRow("two panes") << true << false;
    QTest::newRow("in the middle of a scrub") << false << true;
  }
  void closingTheWindowCallsNothingOnItsDyingEditors() {
    QFETCH(bool, split);
    QFETCH(bool, scrubbing);
    auto editor = std::make_unique<ScriptedEditor>();
    editor->screen->resize(900, 600);
    editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor->screen.get()));
    if (split) editor->controller().toggleSplitScreen();
    SplitEditorView& view = editor->screen->editorView();
    int sent = 0;
    int probes = 0;
    for (WorkspacePane* pane : {&view.mainPane(), &view.detachedPane()}) {
      if (!pane->isVisible()) continue;
      EditorTextField& field = pane->editor();
      new ClosingProbe(*field.viewport(), field, sent);
      ++probes;
      if (scrubbing) {
        field.setPlainText(QStringLiteral("x = 12"));
        QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::AltModifier,
                          field.cursorRect(field.document()->find(QStringLiteral("12"))).center());
      }
    }
    editor.reset();
    QCOMPARE(sent, 2 * probes);
  }
};

KIV_TEST_MAIN(ClosingEditorFiltersTest)
#include "closing_editor_filters_test.moc"
