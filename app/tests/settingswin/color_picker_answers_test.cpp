/*
 * Opens the colour picker from a colour line's badge, leaves it by Apply, Escape, Cancel, the
 * close button or the backdrop, and compares the reported changes with the colour the badge then
 * holds. PickerWindowRig builds the window and gathers the reports, and its lookups search the
 * content afresh on each call. A closed dialog may take a turn of the event loop to disappear, so
 * the tests wait for that before going on.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/global_scale_wrapper.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/overlay_layer.h"
#include "kiv/app/features/editor/results/badges/choice_badges.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "support/badge_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A colour line's badge in a window's content drawn through the interface scale, with its
// reports collected.
struct PickerWindowRig {
  // Members are built in this order and destroyed in reverse: the theme is there before the
  // widgets and outlives the wrapper, and content exists before the wrapper and the badge that
  // receive it.
  test::ThemeScope theme;
  QWidget* content = new QWidget;
  GlobalScaleWrapper wrapper{content};
  ColorBadge* badge = new ColorBadge(content);
  std::vector<QVariant> changes;

  PickerWindowRig() {
    // An empty picker drops any test substitute, so the badge opens the real ColorPickerDialog.
    ColorBadge::setPickerForTests({});
    markAsOverlayHost(*content);
    BadgeCallbacks callbacks;
    // The callback holds this, so the rig must stay where it was built and not be copied or moved.
    callbacks.changed = [this](const QVariant& value) { changes.push_back(value); };
    badge->setCallbacks(std::move(callbacks));
    badge->setMetrics(24, 14.5);
    badge->setRecord(test::lineWith([](LineResultDto& l) {
      l.attach().color = ColorDataDto{"accent", "#FF0000"};
    }));
    badge->setGeometry(20, 20, 160, 24);
    wrapper.setScale(1.25);
    wrapper.resize(1000, 800);
    wrapper.show();
  }

  ColorPickerDialog* picker() const { return content->findChild<ColorPickerDialog*>(); }
  // Needs an open picker: picker() is null once the dialog has gone, and it is used here without a
  // check.
  QPushButton* button(const char* name) const { return picker()->findChild<QPushButton*>(name); }
};

QColor drawnColor(QLabel& label) {
  // A style sheet reaches the label's palette only when the label is polished, so without this the
  // colour read could be an outdated one.
  label.ensurePolished();
  return label.palette().color(label.foregroundRole());
}

}  // namespace

// The colour picker opens over the window and answers through its callback: the call that opens
// it returns at once, Apply answers with the colour, every other way out with none.
class ColorPickerAnswersTest : public QObject {
  Q_OBJECT

 private slots:
  void theBadgeOpensThePickerInTheWindowAndApplyAnswers() {
    PickerWindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.wrapper));
    rig.badge->openPicker();
    // Back at once, with the dialog open and nothing answered yet.
    ColorPickerDialog* picker = rig.picker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QVERIFY(!picker->isWindow());
    // The dialog's window is content and not the wrapper, because content is a top-level widget of
    // its own that the wrapper draws scaled.
    QCOMPARE(picker->window(), rig.content);
    QVERIFY(qobject_cast<ModalBarrier*>(picker->parentWidget()));
    QVERIFY(rig.changes.empty());
    QCOMPARE(rig.badge->hex(), QStringLiteral("#FF0000"));

    picker->chooseSwatch(0);
    QTest::mouseClick(rig.button("picker_apply"), Qt::LeftButton);
    QTRY_VERIFY(!rig.picker());
    QCOMPARE(rig.changes.size(), size_t(1));
    QCOMPARE(rig.changes.back().toString(), QStringLiteral("#38bdf8"));
    QCOMPARE(rig.badge->hex(), QStringLiteral("#38bdf8"));
  }

  void escapeCancelAndCloseGiveNoColour_data() {
    QTest::addColumn<QString>("way");
    for (const char* way : {"escape", "cancel", "close", "backdrop"}) QTest::newRow(way) << QString(way);
  }
  void escapeCancelAndCloseGiveNoColour() {
    QFETCH(QString, way);
    PickerWindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.wrapper));
    rig.badge->openPicker();
    ColorPickerDialog* picker = rig.picker();
    QVERIFY(picker);
    // A swatch is chosen first so that there is a pending colour, which these ways out have to
    // discard.
    picker->chooseSwatch(3);
    // The QPointer turns null when the barrier is destroyed, which gives the wait below something
    // to watch after the picker pointer has gone stale.
    QPointer<ModalBarrier> barrier = qobject_cast<ModalBarrier*>(picker->parentWidget());
    if (way == QLatin1String("escape")) {
      // Escape goes to the focused text field, to show that the field does not keep the key from
      // the dialog.
      auto* hex = picker->findChild<QLineEdit*>("picker_hex");
      hex->setFocus();
      QTest::keyClick(hex, Qt::Key_Escape);
    } else if (way == QLatin1String("cancel")) {
      QTest::mouseClick(rig.button("picker_cancel"), Qt::LeftButton);
    } else if (way == QLatin1String("close")) {
      QTest::mouseClick(rig.button("picker_close"), Qt::LeftButton);
    } else {
      // The point lies in the barrier's corner, away from the dialog.
      QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
    }
    QTRY_VERIFY(!barrier);
    QVERIFY(rig.changes.empty());
    QCOMPARE(rig.badge->hex(), QStringLiteral("#FF0000"));
  }

  void withoutAWindowTheAnswerIsNoneAtOnce() {
    test::ThemeScope theme;
    // The outer optional tells whether the callback ran and the inner one whether it brought a
    // colour. An answer of none is therefore a filled outer and an empty inner value.
    std::optional<std::optional<QColor>> answer;
    QPointer<ColorPickerDialog> picker =
        ColorPickerDialog::show(nullptr, Qt::red, Qt::red, QStringLiteral("Pick"),
                                [&](std::optional<QColor> color) { answer = color; });
    QVERIFY(!picker);
    QVERIFY(answer.has_value());
    QVERIFY(!answer->has_value());
  }

  void anOpenPickerFollowsAThemeChange() {
    PickerWindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.wrapper));
    rig.badge->openPicker();
    ColorPickerDialog* picker = rig.picker();
    QVERIFY(picker);
    QLabel* title = nullptr;
    for (QLabel* label : picker->findChildren<QLabel*>()) {
      if (label->text() == QLatin1String("Choose Color (accent)")) title = label;
    }
    QVERIFY(title);
    QCOMPARE(drawnColor(*title), AppTokens::current().textPrimary());
    const QString darkSheet = picker->styleSheet();
    // Kept by value before the switch, since AppTokens::current() answers for the new theme
    // afterwards.
    const QColor darkPrimary = AppTokens::current().textPrimary();
    rig.theme.theme().setThemePreset(QStringLiteral("clean_daylight"));
    // If both themes had the same text colour, the comparison after this would pass even for a
    // title that never changed.
    QVERIFY(AppTokens::current().textPrimary() != darkPrimary);
    QCOMPARE(drawnColor(*title), AppTokens::current().textPrimary());
    QVERIFY(picker->styleSheet() != darkSheet);
    // Still open, and still answering.
    QTest::mouseClick(rig.button("picker_apply"), Qt::LeftButton);
    QTRY_VERIFY(!rig.picker());
  }
};

KIV_TEST_MAIN(ColorPickerAnswersTest)
#include "color_picker_answers_test.moc"
