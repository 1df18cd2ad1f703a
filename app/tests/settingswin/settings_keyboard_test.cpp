#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The settings window over a host window of the given width, as the editor screen opens it.
struct KeyboardRig {
  test::SettingsRig rig;
  QWidget host;
  QPointer<ModalBarrier> barrier;
  SettingsCenterDialog* dialog = nullptr;

  explicit KeyboardRig(int hostWidth = 1000) {
    host.resize(hostWidth, 800);
    host.show();
    host.activateWindow();
    if (!QTest::qWaitForWindowActive(&host)) qWarning("the host window did not become active");
    dialog = new SettingsCenterDialog(rig.settings());
    ModalBarrierOptions options;
    options.maxPanelSize = QSize(820, 720);
    options.insets = QMargins(32, 24, 32, 24);
    options.panelSize = QSize(820, 720);
    barrier = ModalBarrier::show(&host, dialog, options);
  }
  QPushButton* tab(int index) const {
    return dialog->findChild<QPushButton*>(QStringLiteral("settings_tab_%1").arg(index));
  }
};

QImage grabbed(QWidget* widget) {
  return widget->grab().toImage();
}

}  // namespace

// The settings window from the keyboard: a visible focus ring, and the arrow keys that move along
// the tab names and along the options of a group.
class SettingsKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void theStyleSheetDrawsARingOnTheFocusedControl() {
    const QString sheet = settingsStyleSheet(AppTokens::current());
    for (const char* kind : {"tab", "chip", "option_row"}) {
      QVERIFY2(sheet.contains(QStringLiteral("QPushButton[kind=\"%1\"]:focus").arg(QLatin1String(kind))),
               kind);
    }
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QPushButton* formatting = w.tab(1);
    const QImage resting = grabbed(formatting);
    formatting->setFocus(Qt::TabFocusReason);
    QVERIFY(formatting->hasFocus());
    QTRY_VERIFY(grabbed(formatting) != resting);
    // The ring is the accent colour, on the left edge of the button.
    const QImage focused = grabbed(formatting);
    const QColor accent = AppTokens::current().syntaxResult();
    bool ringFound = false;
    for (int y = 0; y < focused.height() && !ringFound; ++y) {
      for (int x = 0; x < 3 && !ringFound; ++x) {
        const QColor pixel = focused.pixelColor(x, y);
        ringFound = qAbs(pixel.red() - accent.red()) < 24 && qAbs(pixel.green() - accent.green()) < 24 &&
                    qAbs(pixel.blue() - accent.blue()) < 24;
      }
    }
    QVERIFY(ringFound);
    // The text buttons of the kit draw a ring of their own.
    for (const char* name : {"settings_export", "settings_done"}) {
      auto* button = w.dialog->findChild<QPushButton*>(QLatin1String(name));
      const QImage unfocused = grabbed(button);
      button->setFocus(Qt::TabFocusReason);
      QVERIFY2(button->hasFocus(), name);
      QTRY_VERIFY2(grabbed(button) != unfocused, name);
    }
  }

  void tabReachesTheTabsAndTheArrowsMoveAlongThem() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QVERIFY(w.tab(0)->focusPolicy() & Qt::TabFocus);
    w.tab(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.tab(0), Qt::Key_Right);
    QCOMPARE(w.dialog->activeTab(), 1);
    QVERIFY(w.tab(1)->hasFocus());
    QTest::keyClick(w.tab(1), Qt::Key_Right);
    QTest::keyClick(w.tab(2), Qt::Key_Right);
    QCOMPARE(w.dialog->activeTab(), 3);
    QVERIFY(w.tab(3)->hasFocus());
    QTest::keyClick(w.tab(3), Qt::Key_Left);
    QCOMPARE(w.dialog->activeTab(), 2);
    // Round the ends.
    w.dialog->setActiveTab(0);
    w.tab(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.tab(0), Qt::Key_Left);
    QCOMPARE(w.dialog->activeTab(), SettingsCenterDialog::kTabCount - 1);
    QVERIFY(w.tab(SettingsCenterDialog::kTabCount - 1)->hasFocus());
    QTest::keyClick(w.tab(SettingsCenterDialog::kTabCount - 1), Qt::Key_Right);
    QCOMPARE(w.dialog->activeTab(), 0);
  }

  void theArrowsMoveAmongTheOptionsOfAGroup() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // The first group of buttons of the page that has two or more: its options in reading order.
    QList<QAbstractButton*> group;
    for (QAbstractButton* button : w.dialog->tab(0)->findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || !(button->focusPolicy() & Qt::TabFocus)) continue;
      QList<QAbstractButton*> siblings;
      for (QAbstractButton* sibling :
           button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (sibling->isVisible() && sibling->isEnabled() && (sibling->focusPolicy() & Qt::TabFocus))
          siblings << sibling;
      }
      if (siblings.size() >= 2) {
        group = siblings;
        break;
      }
    }
    QVERIFY(group.size() >= 2);
    std::stable_sort(group.begin(), group.end(), [](QAbstractButton* a, QAbstractButton* b) {
      const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
      const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const int before = w.dialog->activeTab();
    group.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(group.first(), Qt::Key_Right);
    QVERIFY(group.at(1)->hasFocus());
    QTest::keyClick(group.at(1), Qt::Key_Down);
    QVERIFY(group.at(2 % group.size())->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(group.at(1)->hasFocus());
    QTest::keyClick(group.at(1), Qt::Key_Left);
    QVERIFY(group.first()->hasFocus());
    // Moving does not choose: the tab and the options stay as they were.
    QCOMPARE(w.dialog->activeTab(), before);
  }

  void theTabNamesAreWholeWhereThereIsRoom() {
    // The full window and the narrowest the editor window is used at.
    for (const int width : {1400, 700}) {
      KeyboardRig w(width);
      QVERIFY(QTest::qWaitForWindowExposed(&w.host));
      QCoreApplication::processEvents();
      for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) {
        QPushButton* tab = w.tab(i);
        QCOMPARE(tab->text(), literalLabel(SettingsCenterDialog::tabLabel(i)));
        QCOMPARE(tab->toolTip(), SettingsCenterDialog::tabLabel(i));
        // The label fits its button and the button lies within the bar.
        const QFontMetrics metrics(tab->font());
        QVERIFY2(metrics.horizontalAdvance(SettingsCenterDialog::tabLabel(i)) + 12 <= tab->width(),
                 qPrintable(tab->text()));
        QVERIFY(tab->parentWidget()->rect().contains(tab->geometry()));
      }
    }
    // Far too narrow for whole names: cut, with the whole name as the tooltip.
    KeyboardRig w(440);
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QCoreApplication::processEvents();
    bool anyCut = false;
    for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) {
      anyCut = anyCut || w.tab(i)->text() != literalLabel(SettingsCenterDialog::tabLabel(i));
      QCOMPARE(w.tab(i)->toolTip(), SettingsCenterDialog::tabLabel(i));
    }
    QVERIFY(anyCut);
  }
};

KIV_TEST_MAIN(SettingsKeyboardTest)
#include "settings_keyboard_test.moc"
