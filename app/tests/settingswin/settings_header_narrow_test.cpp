/*
 * Lays the settings dialog out inside host widgets of fixed size and checks the header by the
 * rectangles of its parts, by isElided() and by the tooltip that a help event brings up. The
 * language is set and waited for before the dialog is built, so its texts and direction are those
 * of the row. Tooltip text is global to the application, so the tests hide it around their checks.
 */
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The labels and the close button may have different parents, so their positions are brought into
// one ancestor's coordinates before they are compared. The ancestor must be a parent of the
// widget, directly or further up.
QRect settingsHeaderRectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The settings window in a window 700 pixels wide at an interface scale of 125 % (560 logical
// pixels), in French and in Arabic: the header's title and subtitle end before the close button,
// cut with an ellipsis, and the whole text shows as a tooltip; in a wide window they are whole.
class SettingsHeaderNarrowTest : public QObject {
  Q_OBJECT

 private slots:
  void theSubtitleIsCutBeforeTheCloseButton_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("cut");  // the subtitle is longer than its room
    QTest::newRow("French") << int(AppLanguage::french) << true;
    // The Arabic subtitle fits, so this row checks the placement of the header in a right-to-left
    // layout and not the cut.
    QTest::newRow("Arabic") << int(AppLanguage::arabic) << false;
  }
  void theSubtitleIsCutBeforeTheCloseButton() {
    QFETCH(int, language);
    QFETCH(bool, cut);
    test::SettingsRig rig;
    rig.locale.setLanguage(static_cast<AppLanguage>(language)).waitForFinished();
    QWidget window;
    window.setLayoutDirection(LocaleController::instance().textDirection());
    window.resize(560, 656);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsCenterDialog dialog(rig.settings(), 0, &window);
    dialog.setLayoutDirection(window.layoutDirection());
    // Leaves a margin of 32 at the left and right and 24 above and below: the dialog is 496 wide
    // and 608 high.
    dialog.setGeometry(32, 24, 560 - 64, 656 - 48);
    dialog.setVisible(true);
    QCoreApplication::processEvents();
    auto* subtitle = dialog.findChild<EllipsisLabel*>(QStringLiteral("settings_subtitle"));
    auto* title = dialog.findChild<EllipsisLabel*>(QStringLiteral("settings_title"));
    auto* close = dialog.findChild<QWidget*>(QStringLiteral("settings_close"));
    QVERIFY(subtitle && title && close);
    const QRect closeBox = settingsHeaderRectIn(close, &dialog);
    for (EllipsisLabel* label : {title, subtitle}) {
      const QRect box = settingsHeaderRectIn(label, &dialog);
      QVERIFY2(dialog.rect().contains(box), qPrintable(label->text()));
      // An overlap test holds for both directions, whichever side of the header the close button
      // is on.
      QVERIFY2(!box.intersects(closeBox), qPrintable(label->text()));
    }
    QCOMPARE(subtitle->isElided(), cut);
    if (!cut) return;
    // Hovering the cut subtitle shows the whole text.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), subtitle->mapToGlobal(QPoint(4, 4)));
    // The event is delivered directly, so no real pointer has to rest over the label.
    QCoreApplication::sendEvent(subtitle, &help);
    QTRY_COMPARE(QToolTip::text(), subtitle->fullText());
    QToolTip::hideText();
  }

  void aWideWindowShowsTheWholeSubtitleWithoutTooltip() {
    test::SettingsRig rig;
    rig.locale.setLanguage(AppLanguage::french).waitForFinished();
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsCenterDialog dialog(rig.settings(), 0, &window);
    // Ends at 920 of 1200 across and 760 of 800 down, so the dialog lies wholly inside the window.
    dialog.setGeometry(100, 40, 820, 720);
    dialog.setVisible(true);
    QCoreApplication::processEvents();
    auto* subtitle = dialog.findChild<EllipsisLabel*>(QStringLiteral("settings_subtitle"));
    QVERIFY(subtitle);
    QVERIFY(!subtitle->isElided());
    // A tooltip left from an earlier test would be taken for one shown by this label.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), subtitle->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(subtitle, &help);
    // Gives a tooltip that appears late the chance to show before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(QToolTip::text().isEmpty());
  }
};

KIV_TEST_MAIN(SettingsHeaderNarrowTest)
#include "settings_header_narrow_test.moc"
