#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/empty_page_overlay.h"
#include "kiv/app/features/status/editor_status_bar.h"
#include "support/footer_chips.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

constexpr int kNarrowWidth = 700;

// The rectangle of widget in the coordinates of ancestor.
QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The editor window at its narrow width: the tab strip keeps the active tab in view and the
// status bar keeps every control it shows inside the window.
class NarrowWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    UiPrefs::instance().setTabStripCollapsed(false);
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(kNarrowWidth, 560);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }
  void cleanup() { m_editor.reset(); }

  void theActiveTabStaysWhollyInTheStrip() {
    const QStringList titles = {"Quarterly budget review",     "Mortgage and rent comparison",
                                "Travel costs for the summer", "Unit conversions for the lab",
                                "Invoice totals with tax",     "Garden watering schedule"};
    for (const QString& title : titles) controller().newPage(title);
    settle();
    QWidget* viewport = strip().tabList().viewport();
    QVERIFY(strip().tabList().widget()->width() > viewport->width());
    auto activeTabInView = [&] {
      const ScratchpadTabItem* item = strip().itemAt(controller().activeIndex());
      if (!item) return false;
      const QRect tab = rectIn(item, viewport);
      const QRect close = rectIn(&item->closeButton(), viewport);
      auto across = [viewport](const QRect& r) {
        return r.left() >= 0 && r.right() <= viewport->width() - 1;
      };
      return across(tab) && item->closeButton().isVisible() && across(close);
    };
    // The last, the first and one in the middle, each chosen as the keyboard would.
    for (int index : {static_cast<int>(controller().pages().size()) - 1, 0, 4}) {
      controller().switchPage(index);
      QTRY_VERIFY2_WITH_TIMEOUT(activeTabInView(), qPrintable(QString::number(index)),
                                kiv::test::patienceMs());
    }
    // The window made narrower still keeps the active tab in view.
    controller().switchPage(static_cast<int>(controller().pages().size()) - 1);
    QTRY_VERIFY_WITH_TIMEOUT(activeTabInView(), kiv::test::patienceMs());
    m_editor->screen->resize(560, 560);
    QTRY_VERIFY_WITH_TIMEOUT(activeTabInView(), kiv::test::patienceMs());
  }

  void theStatusBarKeepsEveryControlInTheWindow() {
    settleFooter();
    EditorStatusBar& bar = m_editor->screen->statusBar();
    const QStringList wanted = {"footer_lines",   "footer_fx",       "footer_exact_switch", "footer_settings",
                                "status_samples", "footer_zoom_out", "footer_zoom",         "footer_zoom_in"};
    for (const QString& name : wanted) {
      QWidget* control = footerElement<QWidget>(&bar, name);
      QVERIFY2(control, qPrintable(name));
      QVERIFY2(control->isVisible(), qPrintable(name));
      const QRect shown = rectIn(control, m_editor->screen.get());
      QVERIFY2(m_editor->screen->rect().contains(shown),
               qPrintable(name + QStringLiteral(" at ") + QString::number(shown.right())));
    }
    // Every button of the bar lies within its parent.
    for (QAbstractButton* button : bar.findChildren<QAbstractButton*>()) {
      if (!button->isVisible()) continue;
      QVERIFY2(button->parentWidget()->rect().contains(button->geometry()), qPrintable(button->objectName()));
    }
    auto* lines = footerElement(&bar, QStringLiteral("footer_lines"));
    QCOMPARE(lines->value(), QStringLiteral("Ln 1 of 1"));
    // The read-outs are not cut beside the controls: a long exchange-rate label gives way, and
    // its tooltip still tells.
    auto* readouts = footerElement<QScrollArea>(&bar, QStringLiteral("footer_left_scroller"));
    QVERIFY(readouts->widget()->sizeHint().width() <= readouts->viewport()->width());
    auto* fx = footerElement(&bar, QStringLiteral("footer_fx"));
    QVERIFY(!fx->toolTip().isEmpty() || !fx->value().isEmpty());
    // With room again the label comes back.
    m_editor->screen->resize(1200, 560);
    QTRY_VERIFY(!footerElement(&bar, QStringLiteral("footer_fx"))->value().isEmpty());
  }

  void theStartPanelWrapsItsChipsWhole() {
    settle();
    const EmptyPageOverlay& overlay = m_editor->screen->editorView().mainOverlay();
    QWidget* panel = overlay.startPanel();
    QVERIFY(panel && panel->isVisible());
    QRect chipsBox;
    for (const char* key : {"start_quick", "start_samples", "start_open", "start_guide"}) {
      auto* chip = panel->findChild<QWidget*>(QLatin1String(key));
      QVERIFY2(chip && chip->isVisible(), key);
      // Each chip at its full width, inside the panel.
      QVERIFY2(chip->width() >= chip->sizeHint().width(), key);
      const QRect shown = rectIn(chip, panel);
      QVERIFY2(panel->rect().contains(shown), key);
      chipsBox |= shown;
    }
    // At this width the four do not fit one row: they take two.
    QVERIFY(chipsBox.height() > 2 * panel->findChild<QWidget*>(QStringLiteral("start_quick"))->height());
  }

 private:
  DocumentController& controller() { return m_editor->controller(); }
  ScratchpadTabStrip& strip() { return m_editor->screen->editorView().tabStrip(); }
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(NarrowWindowLayoutTest)
#include "narrow_window_layout_test.moc"
