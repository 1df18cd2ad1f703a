/*
 * Checks that the about dialog fits its host window and that its buttons and values can be
 * scrolled wholly into view, at a roomy and at a cramped window size. A theme controller is made
 * current before the dialog is built and withdrawn afterwards. The test then finds widgets by
 * object name, scrolls to each and compares its box with the viewport.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/user_preferences.h"
#include "kiv/app/features/about/about_dialog.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The part of the widget that the dialog's scroller shows, in the scroller's viewport coordinates.
QRect boxInViewport(QScrollArea* scroller, const QWidget* widget) {
  // mapTo() needs the viewport to be an ancestor of the widget, which holds for what lies inside
  // the scroller's content.
  return QRect(widget->mapTo(scroller->viewport(), QPoint(0, 0)), widget->size());
}

}  // namespace

class AboutFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
  }
  void cleanup() {
    // The scope refers to the controller, so it has to go first.
    m_scope.reset();
    m_theme.reset();
  }

  void everyButtonAndValueCanBeReached_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("default window") << QSize(980, 680);
    QTest::newRow("smallest window") << QSize(540, 360);
  }
  void everyButtonAndValueCanBeReached() {
    QFETCH(QSize, window);
    QWidget host;
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPointer<AboutKivDialog> about = AboutKivDialog::show(&host, {});
    QVERIFY(about);
    // Lets pending layout work run before positions and sizes are read.
    QCoreApplication::processEvents();
    const QRect dialogBox(about->mapTo(&host, QPoint(0, 0)), about->size());
    QVERIFY(host.rect().contains(dialogBox));

    auto* scroller = about->findChild<QScrollArea*>(QStringLiteral("about_scroller"));
    QVERIFY(scroller);
    // Nothing is wider than the dialog: there is no sideways scrolling to hide anything.
    QVERIFY(scroller->widget()->width() <= scroller->viewport()->width());

    QList<QWidget*> targets;
    for (const char* name : {"about_close", "about_copy", "about_visit", "about_settings", "about_done"}) {
      QWidget* button = about->findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(button, name);
      targets << button;
    }
    const QList<QLabel*> values = about->findChildren<QLabel*>(QStringLiteral("about_spec_value"));
    // Without a minimum, a renamed label would give an empty list and the loop below would pass
    // without checking a value.
    QVERIFY(values.size() >= 4);
    for (QLabel* value : values) targets << value;

    for (QWidget* target : targets) {
      // Scrolled to, when the window is too low for all of it, each lies wholly in view.
      scroller->ensureWidgetVisible(target, 0, 0);
      QCoreApplication::processEvents();
      const QRect box = boxInViewport(scroller, target);
      // Edges count as inside: in a viewport 300 high, a target 30 high at y = 270 covers rows 270
      // to 299 and passes, while one at 271 fails.
      QVERIFY2(scroller->viewport()->rect().contains(box),
               qPrintable(target->objectName() + QStringLiteral(" at ") + QString::number(box.x()) + u',' +
                          QString::number(box.y()) + u' ' + QString::number(box.width()) + u'x' +
                          QString::number(box.height())));
      QVERIFY(target->isVisible());
    }
    about->close();
  }

 private:
  // Declared before the controller built on it, so it is destroyed after it.
  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
};

KIV_TEST_MAIN(AboutFitTest)
#include "about_fit_test.moc"
