#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QtTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

// A double click on a matrix result opens the matrix inspector and copies nothing; a single click
// on it still copies, once the double-click time has passed.
class MatrixDoubleClickTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    // Lines starting with "[" answer themselves as matrix results; the rest as the scripted engine.
    m_editor->engine.on<ScriptedDocumentEngine::Evaluate>(
        [](const ScriptedDocumentEngine::Evaluate::Args& args)
            -> ScriptedCalls::Answer<ScriptedDocumentEngine::Evaluate> {
          DocumentEvaluationResultDto result;
          const QStringList lines = qtText(args.text).split(QLatin1Char('\n'));
          for (qsizetype i = 0; i < lines.size(); ++i) {
            LineResultDto line = ScriptedDocumentEngine::lineResult(lines.at(i), i);
            if (lines.at(i).startsWith(QLatin1Char('['))) {
              line.is_error = false;
              line.error_message.reset();
              line.result = lines.at(i).toStdString();
            }
            result.lines.push_back(line);
          }
          return result;
        });
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    m_editor->controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(QStringLiteral("[1, 2; 3, 4]\n42"), TextSelection{});
    QTRY_VERIFY(column().rowLayout(0) && column().rowLayout(1));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void cleanup() { m_editor.reset(); }

  void aDoubleClickOnAMatrixOnlyOpensTheInspector() {
    const QPointF at = column().rowLayout(0)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    sendMouse(&column(), QEvent::MouseButtonDblClick, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    QVERIFY(m_editor->screen->findChild<ExpandedMatrixDialog*>());
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void aSingleClickOnAMatrixCopiesAfterTheDoubleClickTime() {
    const QPointF at = column().rowLayout(0)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    QTRY_VERIFY(QGuiApplication::clipboard()->text() != QStringLiteral("before"));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1Char('1')));
    QVERIFY(!m_editor->screen->findChild<ExpandedMatrixDialog*>());
  }

  void aSingleClickOnANumberCopiesAtOnce() {
    const QPointF at = column().rowLayout(1)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
  }

 private:
  ResultsColumn& column() { return m_editor->screen->editorView().mainPane().resultsColumn(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(MatrixDoubleClickTest)
#include "matrix_double_click_test.moc"
