#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include "kiv/app/features/files/export_dialog.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

// The export dialog in a window that reads right to left (Arabic), 560 logical pixels wide: the
// preview of a Markdown report shows its lines from their first character at the left edge, as in
// any other language, and only the dialog around it is mirrored.
class ExportPreviewLeftToRightTest : public QObject {
  Q_OBJECT

 private slots:
  void thePreviewStartsAtTheLeftInEveryDirection() {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      TestDataFolder data;
      QWidget window;
      window.setLayoutDirection(direction);
      window.resize(560, 656);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      ExportDialogOptions options;
      options.initialFormat = DocumentExportFormat::md;
      options.page =
          ScratchpadPage(QStringLiteral("p1"), QStringLiteral("Sheet"),
                         QStringLiteral("# A rather long first line of the sheet, wider than the preview\n"
                                        "x = 5"));
      options.state.text = options.page.content;
      EditorExportDialog* dialog = EditorExportDialog::show(&window, options);
      QVERIFY(dialog);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("export_preview"));
      QVERIFY(preview);
      QCOMPARE(preview->layoutDirection(), Qt::LeftToRight);
      QScrollBar* across = preview->horizontalScrollBar();
      QVERIFY(across->maximum() > 0);  // the report is wider than the preview
      QCOMPARE(across->value(), across->minimum());
      // The first line's first character stands at the left of the view.
      const QRect first = preview->cursorRect(QTextCursor(preview->document()));
      QVERIFY(first.left() < preview->viewport()->width() / 4);
    }
  }
};

KIV_TEST_MAIN(ExportPreviewLeftToRightTest)
#include "export_preview_left_to_right_test.moc"
