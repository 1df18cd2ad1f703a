/*
 * Checks the tab bar of the settings window twice: first the plain calculation that spreads tab
 * widths over rows, then the real buttons of an open dialog. The calculation gets fixed pixel
 * widths, so its results do not depend on fonts. The dialog is opened over a host window in
 * several languages and widths, and the place and size of its buttons are read after layout has
 * run. Each data row builds its own rig, window and dialog, so the language of one row is set anew
 * for the next.
 */
#include <QPushButton>
#include <QTest>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_tab_rows.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

// The settings window's seven tab buttons show their whole labels: in one row with their icons
// where there is room, else without the icons, else on more rows; a label is cut only when it is
// wider than the whole bar.
class SettingsTabLabelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
  // each row here.
  void rowsFollowTheRoom_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("icons");
    QTest::addColumn<std::vector<int>>("rows");
    // Seven tabs of 100 pixels (the last 40), 20 more with an icon, 2 between two tabs.
    QTest::newRow("room for the icons") << 800 << true << std::vector<int>{7};
    // The labels take 6 * 100 + 40 = 640 and the six gaps 12, so 652 fits in 660. Icons would add
    // 7 * 20 = 140, giving 792, which fits in 800 but not here.
    QTest::newRow("room for the labels") << 660 << false << std::vector<int>{7};
    // Four tabs take 400 + 3 * 2 = 406; a fifth would make 508.
    QTest::newRow("two rows") << 420 << false << std::vector<int>{4, 3};
    // Three tabs take 304. Filling each row in turn would give 3, 3, 1, but the expected plan
    // evens out the rows that follow.
    QTest::newRow("three rows") << 310 << false << std::vector<int>{3, 2, 2};
    QTest::newRow("one tab a row") << 100 << false << std::vector<int>{1, 1, 1, 1, 1, 1, 1};
    // A label wider than the bar still gets a row of its own, so no row is ever empty.
    QTest::newRow("narrower than a label") << 50 << false << std::vector<int>{1, 1, 1, 1, 1, 1, 1};
  }
  void rowsFollowTheRoom() {
    QFETCH(int, room);
    QFETCH(bool, icons);
    QFETCH(std::vector<int>, rows);
    const SettingsTabRows plan = settingsTabRows({100, 100, 100, 100, 100, 100, 40}, 20, 2, room);
    QCOMPARE(plan.icons, icons);
    QCOMPARE(plan.rowSizes, rows);
  }

  void everyLabelShowsWhole_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width");
    // The minus binds tighter than the stream operator, so the column receives 636.
    QTest::newRow("German, 700 pixels") << int(AppLanguage::german) << 700 - 64;
    QTest::newRow("German, 200 % of 700 pixels") << int(AppLanguage::german) << 350 - 32;
    QTest::newRow("English, 200 % of 700 pixels") << int(AppLanguage::english) << 350 - 32;
    QTest::newRow("French, 125 % of 700 pixels") << int(AppLanguage::french) << 560 - 64;
    QTest::newRow("Arabic, 125 % of 700 pixels") << int(AppLanguage::arabic) << 560 - 64;
    QTest::newRow("English, wide") << int(AppLanguage::english) << 900;
  }
  void everyLabelShowsWhole() {
    QFETCH(int, language);
    QFETCH(int, width);
    test::SettingsRig rig;
    // Waits for the language change, because the text direction read below and the labels depend
    // on it.
    rig.locale.setLanguage(static_cast<AppLanguage>(language)).waitForFinished();
    QWidget window;
    window.setLayoutDirection(LocaleController::instance().textDirection());
    // The extra 64 pixels leave a margin of 32 on either side of the dialog, which is placed at x
    // = 32.
    window.resize(width + 64, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsCenterDialog dialog(rig.settings(), SettingsCenterDialog::kAboutTab, &window);
    dialog.setLayoutDirection(window.layoutDirection());
    dialog.setGeometry(32, 24, width, 640);
    dialog.setVisible(true);
    // Sizes are read only after the posted layout events have run; the second round takes up those
    // posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QList<QRect> boxes;
    for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) {
      auto* button = dialog.findChild<QPushButton*>(QStringLiteral("settings_tab_%1").arg(i));
      QVERIFY(button);
      const QString label = SettingsCenterDialog::tabLabel(i);
      // An ampersand marks a mnemonic in a button's text, and a literal one is written doubled.
      // Dropping them on both sides compares the words alone.
      QCOMPARE(button->text().remove(u'&'), QString(label).remove(u'&'));
      const QRect box(button->mapTo(&dialog, QPoint(0, 0)), button->size());
      QVERIFY2(dialog.rect().contains(box), qPrintable(label));
      // The label and the padding around it fit in the button.
      QFont font = button->font();
      // The dialog was opened on the About tab, so that label is measured in the heavier weight
      // and the others in the lighter one.
      font.setWeight(i == SettingsCenterDialog::kAboutTab ? QFont::DemiBold : QFont::Medium);
      QVERIFY2(button->width() >= QFontMetrics(font).horizontalAdvance(label) + 12,
               qPrintable(label + QStringLiteral(": ") + QString::number(button->width())));
      // Each box is compared with those before it, which covers every pair once. Boxes that merely
      // touch do not intersect.
      for (const QRect& other : boxes) QVERIFY2(!box.intersects(other), qPrintable(label));
      boxes << box;
    }
  }
};

KIV_TEST_MAIN(SettingsTabLabelsTest)
#include "settings_tab_labels_test.moc"
