/*
 * Opens the guide over a shown window of a chosen size and measures where its widgets end up: page
 * parts against the scroll viewport, buttons against their card or the sidebar, the close button
 * against the scroll area. Each test gets a new window, sets its size or direction, opens the
 * guide and waits for the content before it measures. A stub evaluation answers at once, so the
 * cards fill without an engine.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "kiv/app/features/help/guide_dialog.h"
#include "kiv/app/features/help/live_example_card.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Every line of an example gets a result, so each card shows its result column.
ScopedEvaluation narrowGuideEvaluation() {
  return [](const QString& text, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
    DocumentEvaluationResultDto answer;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      LineResultDto result;
      result.result = ("= " + line).toStdString();
      answer.lines.push_back(result);
    }
    return answer;
  };
}

// Brings widgets from different depths into one coordinate system, so their rectangles can be
// compared. mapTo requires the second argument to be a parent of the widget at some level.
QRect narrowGuideRectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The guide in a window 700 pixels wide at an interface scale of 125 % (560 logical pixels), and in
// the main window's smallest (540): every page's text wraps inside the page area, whose width is
// that of its viewport, and neither the live examples' buttons nor the sidebar's are cut; read
// right to left, the close button sits over the page area.
class GuideNarrowWindowTest : public QObject {
  Q_OBJECT

 private:
  QWidget* m_window = nullptr;

  // The QPointer turns null if the dialog is deleted, so a test can check it instead of using a
  // dangling pointer.
  QPointer<GuideDialog> openGuide() {
    GuideDialog::Options options;
    options.evaluate = narrowGuideEvaluation();
    // Reports success without opening anything, so a test run starts no browser.
    options.openUrl = [](const QString&) { return true; };
    return GuideDialog::show(m_window, std::move(options));
  }

 private slots:
  void init() {
    m_window = new QWidget();
    m_window->resize(560, 656);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
  }
  void cleanup() { delete m_window; }

  void everyPageWrapsInsideThePageArea_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("700 px at 125 %") << 560;
    QTest::newRow("the smallest window") << 540;
  }
  void everyPageWrapsInsideThePageArea() {
    QFETCH(int, windowWidth);
    m_window->resize(windowWidth, 656);
    QPointer<GuideDialog> dialog = openGuide();
    QVERIFY(dialog);
    // The content is an empty optional until it has loaded, so the test keeps the event loop
    // running until it is there.
    QTRY_VERIFY(dialog->content().has_value());
    auto* sidebar = dialog->findChild<QWidget*>(QStringLiteral("guide_sidebar"));
    auto* replay = dialog->findChild<QAbstractButton*>(QStringLiteral("guide_replay_tour"));
    QVERIFY(sidebar && replay);
    // Two checks are needed: a button squeezed below its size hint would have a cut label even
    // while lying wholly inside the sidebar.
    QVERIFY(replay->width() >= replay->sizeHint().width());
    QVERIFY(sidebar->rect().contains(narrowGuideRectIn(replay, sidebar)));
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("guide_page_scroll"));
    QVERIFY(scroll);
    int cards = 0;
    for (const GuidePage& page : dialog->content()->ordered()) {
      dialog->open(page.slug);
      // Opening a page can leave layout work in the event queue, and positions are final only once
      // it is done. The second pass takes up what the first one may have posted.
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      QWidget* area = dialog->pageArea();
      QVERIFY(area);
      QWidget* viewport = scroll->viewport();
      QVERIFY2(area->width() <= viewport->width(), qPrintable(page.slug));
      for (QWidget* part : area->findChildren<QWidget*>()) {
        // A part whose grandparent is a scroll area is that area's content, with the viewport in
        // between. It may be wider than what is visible because it can be scrolled, so it is not
        // measured.
        if (!part->isVisibleTo(area) || qobject_cast<QScrollArea*>(part->parentWidget()->parentWidget()))
          continue;
        if (!qobject_cast<QLabel*>(part) && !qobject_cast<QAbstractButton*>(part)) continue;
        const QRect box = narrowGuideRectIn(part, viewport);
        // QRect::right() is left + width - 1. In a viewport 400 wide, a label filling it runs from
        // 0 to 399 and passes.
        QVERIFY2(box.left() >= 0 && box.right() < viewport->width(),
                 qPrintable(page.slug + QStringLiteral(": ") + part->objectName()));
      }
      for (LiveExampleCard* card : area->findChildren<LiveExampleCard*>()) {
        ++cards;
        for (QWidget* button :
             {static_cast<QWidget*>(card->copyButton()), static_cast<QWidget*>(card->openButton())}) {
          QVERIFY2(card->rect().contains(narrowGuideRectIn(button, card)), qPrintable(page.slug));
          QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(page.slug));
        }
      }
    }
    // Without this, a guide in which no card was found would pass with none of the card buttons
    // checked.
    QVERIFY(cards > 0);
  }

  void aWideWindowKeepsTheCardButtonsBesideTheTitle() {
    m_window->resize(1200, 800);
    QPointer<GuideDialog> dialog = openGuide();
    QTRY_VERIFY(dialog && dialog->content().has_value());
    QCoreApplication::processEvents();
    auto* card = dialog->pageArea()->findChild<LiveExampleCard*>();
    QVERIFY(card);
    auto* header = card->findChild<QWidget*>(QStringLiteral("live_example_header"));
    QVERIFY(header);
    // One row: the header is not two buttons high.
    QVERIFY(header->height() < 2 * card->openButton()->height());
    QCOMPARE(card->copyButton()->y(), card->openButton()->y());
    QVERIFY(card->copyButton()->x() < card->openButton()->x());
  }

  void readRightToLeftTheCloseButtonStaysOverThePage() {
    // Set before the guide opens and switched back while it is open, so both the first layout and
    // a later change of direction are covered.
    m_window->setLayoutDirection(Qt::RightToLeft);
    QPointer<GuideDialog> dialog = openGuide();
    QTRY_VERIFY(dialog && dialog->content().has_value());
    QCoreApplication::processEvents();
    auto* close = dialog->findChild<QWidget*>(QStringLiteral("guide_close"));
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("guide_page_scroll"));
    QVERIFY(close && scroll);
    // geometry() is relative to the parent, so this comparison holds only while the button and the
    // scroll area have the same parent.
    QVERIFY(scroll->geometry().contains(close->geometry()));
    m_window->setLayoutDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    QVERIFY(scroll->geometry().contains(close->geometry()));
  }
};

KIV_TEST_MAIN(GuideNarrowWindowTest)
#include "guide_narrow_window_test.moc"
