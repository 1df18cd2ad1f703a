#include <QPushButton>
#include <QTest>

#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "support/fit_check.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The window's content in logical pixels: the interface scale lays it out in the window's size
// divided by the scale.
QSize logicalSize(int width, int height, double scale) {
  return QSize(qRound(width / scale), qRound(height / scale));
}

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QString faultsIn(const QWidget& panel) {
  QStringList faults = test::cutTexts(panel);
  if (!test::insideWindow(panel)) faults << QStringLiteral("the panel reaches past the window");
  return faults.join(QLatin1Char('\n'));
}

}  // namespace

// The matrix builder and the matrix inspector show every text and control whole at an interface
// scale of 125 % and in narrow windows, down to the window's least width, in the dark and the
// light theme: chips wrap, the size bar scrolls, the actions take a second line.
class MatrixDialogsFitTest : public QObject {
  Q_OBJECT

 private slots:
  void theDialogsFit_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("theme");
    for (const QString& theme : {QStringLiteral("obsidian"), QStringLiteral("clean_daylight")}) {
      QTest::newRow(qPrintable(QStringLiteral("980 at 125 % ") + theme))
          << logicalSize(980, 680, 1.25) << theme;
      QTest::newRow(qPrintable(QStringLiteral("700 at 125 % ") + theme))
          << logicalSize(700, 680, 1.25) << theme;
      QTest::newRow(qPrintable(QStringLiteral("700 at 100 % ") + theme)) << QSize(700, 680) << theme;
      QTest::newRow(qPrintable(QStringLiteral("least width at 125 % ") + theme))
          << logicalSize(540, 680, 1.25) << theme;
    }
  }
  void theDialogsFit() {
    QFETCH(QSize, window);
    QFETCH(QString, theme);
    test::ThemeScope themes;
    themes.theme().setThemePreset(theme);
    QWidget host;
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QPointer<MatrixBuilderDialog> builder = MatrixBuilderDialog::show(&host, {}, {});
    QVERIFY(builder);
    settle();
    QVERIFY2(faultsIn(*builder).isEmpty(), qPrintable(faultsIn(*builder)));
    // Every preset chip shows whole inside the dialog, wrapping rather than being cut.
    const QList<QPushButton*> chips =
        builder->findChild<QWidget*>(QStringLiteral("matrixPresets"))->findChildren<QPushButton*>();
    QCOMPARE(chips.size(), 8);
    for (QPushButton* chip : chips) {
      QVERIFY2(builder->rect().contains(QRect(chip->mapTo(builder, QPoint(0, 0)), chip->size())),
               qPrintable(chip->text()));
    }
    builder->close();
    settle();

    const QString source =
        QStringLiteral("transform = rotate(30 deg) * scale(2) * shear(0.5) * reflect(x) * A");
    QPointer<ExpandedMatrixDialog> inspector =
        ExpandedMatrixDialog::show(&host, source, QStringLiteral("[1.25, 2.5, 3.75; 4, 5, 6; 7, 8, 9]"));
    QVERIFY(inspector);
    settle();
    QVERIFY2(faultsIn(*inspector).isEmpty(), qPrintable(faultsIn(*inspector)));
    auto* caption = inspector->findChild<EllipsisLabel*>(QStringLiteral("matrixCaption"));
    QVERIFY(caption);
    QCOMPARE(caption->fullText(), inspector->caption());
    QCOMPARE(caption->toolTip(), source);
  }
};

KIV_TEST_MAIN(MatrixDialogsFitTest)
#include "matrix_dialogs_fit_test.moc"
