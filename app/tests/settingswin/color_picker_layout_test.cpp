#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "support/test_main.h"

using namespace kiv;

// The colour picker keeps its swatch rows, hex field and message apart whether the hex message
// shows or not.
class ColorPickerLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void theRowsStayApartWhileTheHexMessageShows() {
    QWidget host;
    host.resize(900, 700);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<ColorPickerDialog> picker = ColorPickerDialog::show(&host, QColor::fromRgba(0xFF38BDF8u),
                                                                 QColor::fromRgba(0xFF38BDF8u), "Pick", {});
    QVERIFY(picker);
    QCoreApplication::processEvents();
    const QRect before = swatchRect(*picker, 10);

    auto* hex = picker->findChild<QLineEdit*>("picker_hex");
    hex->selectAll();
    QTest::keyClicks(hex, "GG8800");
    QCOMPARE(picker->hexError(), QString("Invalid 6-digit hex"));
    QCoreApplication::processEvents();
    auto* error = picker->findChild<QLabel*>("picker_error");
    QVERIFY(error->isVisible());

    // Every swatch keeps its full size, the second row starts below the first, and the hex
    // field and the message lie below both rows and inside the dialog.
    for (int i = 0; i < 20; ++i) QCOMPARE(swatchRect(*picker, i).size(), QSize(32, 32));
    QVERIFY(swatchRect(*picker, 0).bottom() < swatchRect(*picker, 10).top());
    QCOMPARE(swatchRect(*picker, 10), before);
    const QRect field = inPicker(*picker, hex);
    const QRect message = inPicker(*picker, error);
    QVERIFY(swatchRect(*picker, 19).bottom() < field.top());
    QVERIFY(field.bottom() < message.top());
    QVERIFY(message.height() >= error->fontMetrics().height());
    const QRect footer = inPicker(*picker, picker->findChild<QPushButton*>("picker_apply"));
    QVERIFY(message.bottom() < footer.top());
    QVERIFY(picker->rect().contains(footer));

    // A valid entry hides the message without moving anything.
    hex->selectAll();
    QTest::keyClicks(hex, "FF8800");
    QCoreApplication::processEvents();
    QVERIFY(!error->isVisible());
    QCOMPARE(inPicker(*picker, hex), field);
    QCOMPARE(swatchRect(*picker, 10), before);
  }

 private:
  static QRect inPicker(ColorPickerDialog& picker, QWidget* child) {
    return QRect(child->mapTo(&picker, QPoint(0, 0)), child->size());
  }
  static QRect swatchRect(ColorPickerDialog& picker, int index) {
    return inPicker(picker, picker.findChild<QPushButton*>(QStringLiteral("swatch_%1").arg(index)));
  }
};

KIV_TEST_MAIN(ColorPickerLayoutTest)
#include "color_picker_layout_test.moc"
