#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QRect settingsTabsRectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// Each tab of the settings window in a window 700 pixels wide at an interface scale of 125 % (560
// logical pixels), in French and in Arabic: the page is as wide as its view, so nothing scrolls
// sideways, and every label and button of the page lies inside the view (texts wrap, chips and
// capability badges flow onto further rows).
class SettingsTabsNarrowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTabFitsTheNarrowWindow_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("French") << int(AppLanguage::french);
    QTest::newRow("Arabic") << int(AppLanguage::arabic);
  }
  void everyTabFitsTheNarrowWindow() {
    QFETCH(int, language);
    test::SettingsRig rig;
    rig.locale.setLanguage(static_cast<AppLanguage>(language)).waitForFinished();
    QWidget window;
    window.setLayoutDirection(LocaleController::instance().textDirection());
    window.resize(560, 656);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsCenterDialog dialog(rig.settings(), 0, &window);
    dialog.setLayoutDirection(window.layoutDirection());
    dialog.setGeometry(32, 24, 560 - 64, 656 - 48);
    dialog.setVisible(true);
    for (int index = 0; index < SettingsCenterDialog::kTabCount; ++index) {
      dialog.setActiveTab(index);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      SettingsTabPage* page = dialog.tab(index);
      QVERIFY(page);
      const QString tab = SettingsCenterDialog::tabLabel(index);
      QWidget* view = page->viewport();
      QVERIFY2(page->widget()->width() <= view->width(), qPrintable(tab));
      QVERIFY2(!page->horizontalScrollBar()->isVisible(), qPrintable(tab));
      for (QWidget* part : page->widget()->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(page->widget())) continue;
        if (!qobject_cast<QLabel*>(part) && !qobject_cast<QAbstractButton*>(part)) continue;
        const QRect box = settingsTabsRectIn(part, view);
        QVERIFY2(box.left() >= 0 && box.right() < view->width(),
                 qPrintable(tab + QStringLiteral(": ") + part->objectName() + QStringLiteral(" ") +
                            (qobject_cast<QLabel*>(part) ? qobject_cast<QLabel*>(part)->text()
                                                         : qobject_cast<QAbstractButton*>(part)->text())));
      }
    }
  }
};

KIV_TEST_MAIN(SettingsTabsNarrowTest)
#include "settings_tabs_narrow_test.moc"
