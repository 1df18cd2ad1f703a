#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/widgets/focus_ring.h"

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
    barrier = ModalBarrier::show(&host, dialog, SettingsCenterDialog::windowOptions());
  }
  QPushButton* tab(int index) const {
    return dialog->findChild<QPushButton*>(QStringLiteral("settings_tab_%1").arg(index));
  }
};

QImage grabbed(QWidget* widget) {
  return widget->grab().toImage();
}

// What the user can work from the keyboard: buttons, fields, drop-downs and sliders (a field's own
// small buttons and the scroll bars aside).
bool isControl(QWidget* widget) {
  if (qobject_cast<QScrollBar*>(widget)) return false;
  if (qobject_cast<QAbstractButton*>(widget))
    return !qobject_cast<QLineEdit*>(widget->parentWidget()) &&
           !qobject_cast<QComboBox*>(widget->parentWidget());
  return qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
         qobject_cast<QAbstractSlider*>(widget);
}

// Pixels near the colour in the picture.
int pixelsNear(const QImage& picture, const QColor& color) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      count += qAbs(pixel.red() - color.red()) < 24 && qAbs(pixel.green() - color.green()) < 24 &&
               qAbs(pixel.blue() - color.blue()) < 24;
    }
  }
  return count;
}

}  // namespace

// The settings window from the keyboard: a visible focus ring, and the arrow keys that move along
// the tab names and along the options of a group.
class SettingsKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Where the keyboard is shows as a ring in the theme's focus colour round the focused control: a
  // tab, a chip (the one chosen too, whose border is already that colour), a drop-down, a slider.
  void theFocusedControlIsRingedInTheFocusColour() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    const QColor focusColour = AppTokens::current().accent();
    for (const char* name : {"settings_tab_1", "settings_tab_0", "precision_chip_6", "precision_chip_4",
                             "precision_list", "precision_slider"}) {
      auto* control = w.dialog->findChild<QWidget*>(QLatin1String(name));
      QVERIFY2(control && control->isVisible(), name);
      const QRect around(control->mapTo(w.barrier, QPoint(-6, -6)), control->size() + QSize(12, 12));
      const int resting = pixelsNear(w.barrier->grab(around).toImage(), focusColour);
      control->setFocus(Qt::TabFocusReason);
      QVERIFY2(control->hasFocus(), name);
      QTRY_VERIFY2(
          pixelsNear(w.barrier->grab(around).toImage(), focusColour) > resting + 2 * control->width(), name);
    }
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

  // Tab goes round every control of the window, whatever tab shows, and stops nowhere else; each
  // stop shows the ring in the theme's focus colour round the control.
  void tabReachesEveryControlAndRingsIt() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    auto* ring = w.barrier->findChild<FocusRing*>();
    QVERIFY(ring);
    for (int index = 0; index < SettingsCenterDialog::kTabCount; ++index) {
      w.dialog->setActiveTab(index);
      QCoreApplication::processEvents();
      QSet<QWidget*> expected;
      for (QWidget* widget : w.dialog->findChildren<QWidget*>()) {
        if (isControl(widget) && widget->isVisible() && widget->isEnabled()) expected << widget;
      }
      w.tab(index)->setFocus(Qt::TabFocusReason);
      QSet<QWidget*> reached;
      for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        const QString where =
            QStringLiteral("tab %1, stop %2 (%3 %4)")
                .arg(index)
                .arg(press)
                .arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName());
        QVERIFY2(isControl(focused), qPrintable(where));
        QVERIFY2(ring->target() == focused && ring->isVisible(), qPrintable(where));
        QVERIFY2(ring->geometry().contains(QRect(focused->mapTo(w.barrier, QPoint()), focused->size())) ||
                     !w.barrier->rect().contains(ring->geometry()),
                 qPrintable(where));
        if (focused == w.tab(index)) break;
        reached << focused;
      }
      reached << w.tab(index);
      for (QWidget* control : expected) {
        QVERIFY2(reached.contains(control),
                 qPrintable(QStringLiteral("tab %1 never reaches %2 %3")
                                .arg(index)
                                .arg(QString::fromLatin1(control->metaObject()->className()),
                                     control->objectName())));
      }
    }
  }

  // A theme tile paints itself in its theme's colours: the focus still shows as the ring in the
  // current theme's focus colour.
  void aFocusedThemeTileShowsTheRing() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    w.dialog->setActiveTab(3);
    QWidget* tile = w.dialog->findChild<QWidget*>(QStringLiteral("preset_nord"));
    QTRY_VERIFY(tile->isVisible());
    const QRect around(tile->mapTo(w.barrier, QPoint(-6, -6)), tile->size() + QSize(12, 12));
    const QColor focusColour = AppTokens::current().accent();
    const int resting = pixelsNear(w.barrier->grab(around).toImage(), focusColour);
    tile->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pixelsNear(w.barrier->grab(around).toImage(), focusColour) > resting + 2 * tile->width());
  }

  // In the language tab the keyboard reaches the languages: Down from the search field goes to the
  // first one listed, Enter there or in the field chooses, and Tab runs from the field through the rows.
  void aLanguageIsChosenFromTheKeyboard() {
    KeyboardRig w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    w.dialog->setActiveTab(5);
    auto* search = w.dialog->findChild<QLineEdit*>(QStringLiteral("language_search"));
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("language_en"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("language_ar"));

    search->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(search, QStringLiteral("dar"));
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("language_ary"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.rig.locale.currentLanguage(), AppLanguage::moroccanDarija);
    // The row is made again for the new language and keeps the keyboard.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("language_ary"));

    search->setFocus(Qt::TabFocusReason);
    search->clear();
    QTest::keyClicks(search, QStringLiteral("fran"));
    QTest::keyClick(search, Qt::Key_Enter);
    QCOMPARE(w.rig.locale.currentLanguage(), AppLanguage::french);
    // Nothing listed: Enter chooses nothing.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("zzz"));
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(w.rig.locale.currentLanguage(), AppLanguage::french);
    QCOMPARE(QApplication::focusWidget(), search);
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
    // Too narrow for one row of whole names: the names stay whole on more rows, each with its
    // whole name as the tooltip.
    KeyboardRig w(440);
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    QCoreApplication::processEvents();
    for (int i = 0; i < SettingsCenterDialog::kTabCount; ++i) {
      QCOMPARE(w.tab(i)->text(), literalLabel(SettingsCenterDialog::tabLabel(i)));
      QCOMPARE(w.tab(i)->toolTip(), SettingsCenterDialog::tabLabel(i));
    }
    QVERIFY(w.tab(SettingsCenterDialog::kTabCount - 1)->y() > w.tab(0)->y());
  }
};

KIV_TEST_MAIN(SettingsKeyboardTest)
#include "settings_keyboard_test.moc"
