/*
 * Opens the samples gallery and the about box over a plain window and works them as a user would,
 * with keys and clicks. Text, column and height rules are static functions and are checked without
 * a dialog. The dialogs report back through callbacks, which write into local variables of the
 * test. A closed gallery is deleted later, so tests send the deferred deletes before they look for
 * it again.
 */
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/about/about_dialog.h"
#include "kiv/app/features/samples/samples_gallery.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Toasts are found as descendants of the window, so this sees those that still exist at the moment
// of the call.
QStringList shownToasts(QWidget* window) {
  QStringList messages;
  for (ToastWidget* toast : window->findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

}  // namespace

// The samples gallery and the about box.
class GalleryAndAboutTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() before and cleanup() after each test function. The fresh window keeps
  // dialogs, toasts and a changed size from reaching the next test.
  void init() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 800);
    m_window->show();
  }
  void cleanup() { m_window.reset(); }

  void descriptionsAndPreviews() {
    // The description is the first "//" line, without its slashes and outer blanks. The preview
    // drops blank and "#" lines and keeps the first five others with their spaces, so "5" and "6"
    // are left out.
    const QString text =
        QStringLiteral("# Title\n# More\n  // The first note  \n\nx = 1\n# skip\ny = 2\n3\n4\n5\n6");
    QCOMPARE(SamplesGallery::describe(text), QStringLiteral("The first note"));
    QCOMPARE(SamplesGallery::describe(QStringLiteral("# only headings\n1 + 1")), QString());
    QCOMPARE(SamplesGallery::preview(text), QStringLiteral("  // The first note  \nx = 1\ny = 2\n3\n4"));
  }

  void columnsAndHeightFollowTheWindow() {
    // The pairs stand on both sides of each limit: a second column comes at 700 and a third at
    // 1100.
    QCOMPARE(SamplesGallery::columnsFor(699), 1);
    QCOMPARE(SamplesGallery::columnsFor(700), 2);
    QCOMPARE(SamplesGallery::columnsFor(1099), 2);
    QCOMPARE(SamplesGallery::columnsFor(1100), 3);
    // The height follows the argument between 320 and 720 and stops at these ends.
    QCOMPARE(SamplesGallery::heightFor(200), 320);
    QCOMPARE(SamplesGallery::heightFor(600), 600);
    QCOMPARE(SamplesGallery::heightFor(2000), 720);
  }

  void theSearchNarrowsTheCardsIgnoringCaseAndBlanks() {
    QString opened;
    SamplesGallery* gallery =
        SamplesGallery::show(m_window.get(), [&opened](const QString& t) { opened = t; });
    QVERIFY(gallery);
    QCOMPARE(gallery->cards().size(), SampleDocuments::catalog().size());
    // A window that is not active cannot give its field the focus, so the check counts only when
    // the window was activated.
    QVERIFY(gallery->searchField()->hasFocus() || !m_window->isActiveWindow());
    const QString title = SampleDocuments::catalog().at(2).title;
    // Typed in capitals with blanks around it, the title must arrive in query() trimmed and in
    // lower case.
    QTest::keyClicks(gallery->searchField(), QStringLiteral("  ") + title.toUpper() + QStringLiteral(" "));
    QCOMPARE(gallery->query(), title.toLower());
    QVERIFY(!gallery->cards().isEmpty());
    // A title may match more than one sample, so the expected number comes from filter() and is
    // not taken to be 1.
    const QList<SampleDocument> expected =
        SamplesGallery::filter(SampleDocuments::catalog(), title.toLower());
    QCOMPARE(gallery->cards().size(), expected.size());
    gallery->searchField()->setText(QStringLiteral("zzqqxx-nothing"));
    QVERIFY(gallery->cards().isEmpty());
    // Clearing the field has to bring the cards back, or the card looked for next would not exist.
    gallery->searchField()->clear();
    QWidget* card = m_window->findChild<QWidget*>(QStringLiteral("sample_card_") + title);
    QVERIFY(card);
    static_cast<QAbstractButton*>(card)->click();
    QCOMPARE(opened, title);
    // deleteLater() waits for an event loop, which does not run here, so the deletes are sent by
    // hand before the gallery is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window->findChild<SamplesGallery*>());
  }

  void escapeClosesTheGallery() {
    SamplesGallery* gallery = SamplesGallery::show(m_window.get(), nullptr);
    QTest::keyClick(gallery->searchField(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window->findChild<SamplesGallery*>());
  }

  void aboutSettingsClosesTheBoxFirst() {
    // It starts as true, so the test also fails when the settings action is never called.
    bool boxOpenWhenSettingsRan = true;
    AboutKivDialog::Options options;
    options.onOpenSettings = [this, &boxOpenWhenSettingsRan] {
      // A barrier may still exist while it closes, so the test asks whether one is not closing,
      // not whether one is there.
      const QList<ModalBarrier*> barriers = m_window->findChildren<ModalBarrier*>();
      boxOpenWhenSettingsRan =
          std::any_of(barriers.begin(), barriers.end(), [](ModalBarrier* b) { return !b->isClosing(); });
    };
    AboutKivDialog* about = AboutKivDialog::show(m_window.get(), options);
    QVERIFY(about);
    about->findChild<AppButton*>(QStringLiteral("about_settings"))->click();
    QVERIFY(!boxOpenWhenSettingsRan);
  }

  void visitFallsBackToCopyingTheAddress() {
    QStringList visited;
    AboutKivDialog::Options options;
    // Returning false reports that the address could not be opened, which is what leads to the
    // copy.
    options.openUrl = [&visited](const QString& address) {
      visited << address;
      return false;
    };
    AboutKivDialog* about = AboutKivDialog::show(m_window.get(), options);
    // The clipboard is emptied first, so text left from before cannot pass for the copied address.
    QGuiApplication::clipboard()->clear();
    about->visitSite();
    QCOMPARE(visited, QStringList{QStringLiteral("https://kiv.app")});
    // The copy and its toast may come a little later, so both are waited for.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://kiv.app"));
    QTRY_VERIFY(
        shownToasts(m_window.get()).contains(QStringLiteral("Copied to clipboard: Domain (kiv.app)")));
  }

  void theBoxDescribesTheProgramAsItIs() {
    const QList<QPair<QString, QString>> rows = AboutKivDialog::specRows();
    // The rows are read by position below, so their number is checked before at(4) is used.
    QCOMPARE(rows.size(), 5);
    // The library shipped inside exported 3-D pages is credited with its licence.
    QVERIFY(rows.at(4).second.contains(QStringLiteral("Plotly.js 2.35.2")));
    QVERIFY(rows.at(4).second.contains(QStringLiteral("MIT")));
    QStringList everything;
    for (const auto& [label, value] : rows) everything << label << value;
    everything << AboutKivDialog::featureTexts();
    // Without its first letter the word is found in "Encrypt", "encrypted" and the like, so no
    // text may mention encryption.
    QVERIFY(!everything.join(' ').contains(QStringLiteral("ncrypt"), Qt::CaseInsensitive));
    QVERIFY(rows.at(3).second.contains(QStringLiteral("Plain text")));
    QCOMPARE(AboutKivDialog::featureTexts().at(1), QStringLiteral("Offline-First Local Storage"));
  }

  void aLowWindowScrollsTheBox() {
    m_window->resize(700, 300);
    AboutKivDialog* about = AboutKivDialog::show(m_window.get(), {});
    // The box keeps 24 pixels free above and below: 300 - 48 leaves at most 252.
    QVERIFY(about->height() <= 300 - 2 * 24);
    QScrollArea* scroller = about->findChild<QScrollArea*>(QStringLiteral("about_scroller"));
    // A maximum above 0 means the content is taller than its view; the range is set by the layout,
    // so the test waits for it.
    QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
  }

 private:
  std::unique_ptr<QWidget> m_window;
};

KIV_TEST_MAIN(GalleryAndAboutTest)
#include "gallery_and_about_test.moc"
