#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include "kiv/app/app/app_entry.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/widgets/frameless_title_bar.h"
#include "kiv/app/core/widgets/title_bar_drag_area.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Where a widget sits in the window, in the window's coordinates.
QRect placeIn(const QWidget& window, const QWidget& widget) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// How many pixels of the picture, inside the box, have exactly this colour.
int pixelsOf(const QImage& picture, const QRect& box, QRgb colour) {
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (picture.valid(x, y) && picture.pixel(x, y) == colour) ++count;
    }
  }
  return count;
}

}  // namespace

// The application as the program starts it, on a real (virtual) X display, with Arabic chosen in
// the language file: the whole window reads right to left.
class ArabicWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR); }

  void theArabicInterfaceIsLaidOutRightToLeft() {
    TestDataFolder folder;
    writeBytes(folder.dataFile(QStringLiteral("locale_preferences.json")), R"({"language_code":"ar"})");
    // A later start: the welcome tour has been seen and does not cover the window.
    writeBytes(folder.dataFile(QStringLiteral("onboarding.json")), R"({"tourVersion":1})");
    QWidget window;
    window.resize(1100, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = createRootView(&window, {});
    QVERIFY(view);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    QVERIFY(LocaleController::instance().currentLanguage() == AppLanguage::arabic);
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    auto* bar = view->findChild<FramelessTitleBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->layoutDirection(), Qt::RightToLeft);
    auto* search = bar->findChild<SearchCommandsBox*>();
    QCOMPARE(search->placeholder(), QStringLiteral("ابحث في الأوامر والأمثلة والمساعدة…"));
    QCOMPARE(bar->findChild<QWidget*>("title_bar_close")->toolTip(), QStringLiteral("إغلاق"));

    // Mirrored: the window buttons at the left end, the mark and the search box at the right,
    // the language button between them, left of the search box.
    const QRect close = placeIn(window, *bar->findChild<QWidget*>("title_bar_close"));
    const QRect language = placeIn(window, *bar->findChild<QWidget*>("title_bar_language"));
    const QRect searchBox = placeIn(window, *search);
    QVERIFY(close.left() < 60);
    QVERIFY(close.right() < language.left());
    QVERIFY(language.right() < searchBox.left());
    QVERIFY(searchBox.right() > window.width() / 2);
    // Within the bar's left part too: the mark and the name at the right, the search box before them.
    auto* dragArea = bar->findChild<TitleBarDragArea*>();
    QVERIFY(dragArea->markRect().left() > dragArea->titleRect().right());
    QVERIFY(dragArea->titleRect().left() > search->geometry().right());

    // The sheets stay formulas read left to right: "3.1069 mi" must not turn into "mi 3.1069".
    auto* screen = view->findChild<EditorScreen*>();
    QCOMPARE(screen->editorView().mainPane().layoutDirection(), Qt::LeftToRight);

    // The picture of it, for a person to look at; the Saudi flag's green shows in the button.
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(pixelsOf(picture, language, 0xFF006C35) > 20);
    const QString path = QDir::current().filePath(QStringLiteral("kiv_arabic_window.png"));
    QVERIFY(picture.save(path));
    qInfo() << "saved" << path;
  }
};

KIV_TEST_MAIN(ArabicWindowTest)
#include "arabic_window_xvfb_test.moc"
