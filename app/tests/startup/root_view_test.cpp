#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "kiv/app/app/app_entry.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// The application as the program starts it, over the engine library built in this tree: the
// first run opens the starter sheet, and its lines come back evaluated beside the text.
class RootViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR); }

  void theStarterSheetShowsItsResultsBesideTheText() {
    TestDataFolder folder;
    QWidget window;
    window.resize(1100, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = createRootView(&window, {});
    QVERIFY(view);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* screen = view->findChild<EditorScreen*>();
    QVERIFY(screen);
    WorkspacePane& pane = screen->editorView().mainPane();
    QTRY_VERIFY(pane.resultsColumn().lines() && !pane.resultsColumn().lines()->empty());
    const QString text = pane.editor().document()->toPlainText();
    QVERIFY(!text.isEmpty());

    // Some line of the sheet has a plain result, drawn level with its text line.
    int shown = 0;
    for (int line = 0; line < pane.rowCount(); ++line) {
      const std::optional<ResultPillLayout> row = pane.resultsColumn().rowLayout(line);
      if (!row || row->view != ResultView::plainResult) continue;
      const QTextBlock block = pane.editor().document()->findBlockByNumber(line);
      const double textTop = pane.editor().document()->documentLayout()->blockBoundingRect(block).top() -
                             pane.editor().scrollOffset();
      QCOMPARE(pane.resultsColumn().rowBox(line)->top(), textTop);
      ++shown;
    }
    QVERIFY(shown > 3);

    // Typed lines come back from the engine: a result beside the line, an error marker once
    // the caret has left an erroneous line.
    screen->controller().newPage();
    EditorTextField& editor = pane.editor();
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("6 * 7"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("1 / 0"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("2^10"));
    QTRY_COMPARE(pane.resultsColumn().splitRow(2).value_or(SplitRow{}).result, QStringLiteral("1,024"));
    QCOMPARE(pane.resultsColumn().splitRow(0)->result, QStringLiteral("42"));
    QCOMPARE(pane.resultsColumn().rowLayout(0)->view, ResultView::plainResult);
    QVERIFY(pane.resultsColumn().splitRow(1)->isError);
    QCOMPARE(pane.resultsColumn().rowLayout(1)->view, ResultView::errorMarker);

    // The picture of it, for a person to look at.
    const QString picture = QDir::current().filePath(QStringLiteral("kiv_root_view.png"));
    QVERIFY(window.grab().save(picture));
    qInfo() << "saved" << picture;
  }
};

KIV_TEST_MAIN(RootViewTest)
#include "root_view_test.moc"
