#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/features/files/export_dialog.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The export dialog in a narrow window: the format chips wrap to a second row instead of being cut,
// and every button stays whole inside the dialog.
class ExportDialogNarrowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyButtonIsWholeAtEveryWidth() {
    for (const int width : {1400, 700, 540}) {
      TestDataFolder data;
      QWidget window;
      window.resize(width, 700);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      ExportDialogOptions options;
      options.initialFormat = DocumentExportFormat::md;
      options.page = ScratchpadPage(QStringLiteral("p1"), QStringLiteral("Sheet"), QStringLiteral("a = 5"));
      options.state.text = options.page.content;
      EditorExportDialog* dialog = EditorExportDialog::show(&window, options);
      QVERIFY(dialog);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      const QString at = QStringLiteral(" at %1").arg(width);
      int chips = 0;
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const QString name = button->objectName() + at;
        QVERIFY2(dialog->rect().contains(rectIn(button, dialog)), qPrintable(name));
        QVERIFY2(button->parentWidget()->rect().contains(button->geometry()), qPrintable(name));
        if (!button->objectName().startsWith(QStringLiteral("export_format_"))) continue;
        ++chips;
        // A chip is as wide as its whole label asks.
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(name));
      }
      QCOMPARE(chips, 4);
      // The chips do not overlap the fields below them.
      const QRect formats = rectIn(dialog->findChild<QWidget*>(QStringLiteral("export_formats")), dialog);
      QVERIFY(formats.bottom() < rectIn(dialog->fileNameField(), dialog).top());
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty())
          QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text() + at));
      }
    }
  }
};

KIV_TEST_MAIN(ExportDialogNarrowTest)
#include "export_dialog_narrow_test.moc"
