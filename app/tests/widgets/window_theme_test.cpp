/*
 * Checks that windows, menus, dialog panels and a drop-down list take their colours from the
 * active theme, both when created and when the preset changes later. Small helpers open a sample
 * of each kind under an owner widget, and makeThemedWindow picks one by name so that data rows can
 * loop over the kinds. The window tests put a ThemeController in scope before creating widgets,
 * then compare palettes, label contrast and painted pixels with the theme. The last test reads
 * colour roles straight from the tokens, without a window.
 */
#include <QAbstractItemView>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <memory>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/drop_down_box.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/language_menu_button.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/editor/results/result_copy.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "support/plot3d_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Keeps preferences in memory, so a load returns what was last saved and a preset chosen by one
// test does not carry over to the next, which makes its own store.
class ThemedWindowPreferences final : public UserPreferencesStore {
 public:
  UserPreferences load() override { return stored; }
  void save(const UserPreferences& preferences) override { stored = preferences; }
  UserPreferences stored;
};

// The sample agrees with itself: 3 + 4 = 7 and 1 + 4 = 5, each total seen once in two rolls, hence
// a share of 0.5.
QWidget* openRollHistoryForTheme(QWidget& owner) {
  RollHistoryDto history;
  history.records = {{"2d6", 7, {3, 4}}, {"2d6", 5, {1, 4}}};
  history.totals = {{"7", 1, 0.5}, {"5", 1, 0.5}};
  history.label = "6";
  // The guarded pointer turns null if the barrier is deleted. The panel is returned rather than
  // the barrier, since the panel is what carries the themed background.
  QPointer<ModalBarrier> barrier = showRollHistoryDialog(&owner, history);
  return barrier ? barrier->panel() : nullptr;
}

QWidget* openStreamInspectorForTheme(QWidget& owner) {
  StreamSummaryDto summary;
  summary.length = 3;
  summary.min = 1;
  summary.max = 3;
  summary.first_text = "1";
  summary.last_text = "3";
  // Ignores the requested range and returns the same three values, which match the summary's
  // length, minimum and maximum. The inspector therefore needs no engine.
  auto slice = [](const QString&, int, uint64_t, uint64_t) -> EngineResult<std::vector<std::string>> {
    return std::vector<std::string>{"1", "2", "3"};
  };
  return StreamInspectorDialog::show(&owner, 0, QStringLiteral("s"), summary, slice);
}

QWidget* openMatrixBuilderForTheme(QWidget& owner) {
  return MatrixBuilderDialog::show(&owner, {}, {});
}

QWidget* openMatrixInspectorForTheme(QWidget& owner) {
  return ExpandedMatrixDialog::show(&owner, QStringLiteral("m = [1, 2; 3, 4]"),
                                    QStringLiteral("[1, 2; 3, 4]"));
}

QWidget* openLanguageMenuForTheme(QWidget& owner) {
  // The button belongs to the owner and is deleted with it. Its menu is built directly, without a
  // click.
  auto* button = new LanguageMenuButton(nullptr, &owner);
  return button->buildMenu();
}

// The text 1/4 and the value 0.25 describe the same result. The menu position is mapped to screen
// coordinates, because a menu is a window of its own.
QWidget* openResultMenuForTheme(QWidget& owner) {
  SplitRow row;
  row.result = QStringLiteral("1/4");
  row.numericValue = 0.25;
  return showResultContextMenu(&owner, owner.mapToGlobal(QPoint(10, 10)), row);
}

QWidget* openCameraMenuForTheme(QWidget& owner) {
  auto* studio = new Plot3dStudio(test::gridSurface("z", 4, 4, [](double x, double y) { return x * y; }), {},
                                  {}, &owner);
  // The menu is looked up by object name, so renaming it in the studio makes this return null.
  return studio->findChild<QMenu*>(QStringLiteral("camera_presets_menu"));
}

// The list a drop-down opens: a window of its own, with the list inside its frame.
QWidget* openDropDownListForTheme(QWidget& owner) {
  auto* box = new DropDownBox(&owner);
  box->addItems({QStringLiteral("All"), QStringLiteral("Finance"), QStringLiteral("Physics")});
  return box->view()->parentWidget();
}

// A window of its own, or the panel of a dialog of the window, of each kind the editor opens, made
// afresh.
QWidget* makeThemedWindow(const QString& kind, QWidget& owner) {
  // These names must match kThemedWindowKinds exactly; a name without a branch falls through to
  // null.
  if (kind == QLatin1String("roll history")) return openRollHistoryForTheme(owner);
  if (kind == QLatin1String("stream inspector")) return openStreamInspectorForTheme(owner);
  if (kind == QLatin1String("matrix builder")) return openMatrixBuilderForTheme(owner);
  if (kind == QLatin1String("matrix inspector")) return openMatrixInspectorForTheme(owner);
  if (kind == QLatin1String("language menu")) return openLanguageMenuForTheme(owner);
  if (kind == QLatin1String("result menu")) return openResultMenuForTheme(owner);
  if (kind == QLatin1String("camera menu")) return openCameraMenuForTheme(owner);
  return nullptr;
}

// A new kind needs an entry here and a branch in makeThemedWindow. The drop-down list is left out
// because its own test samples the frame and the list separately.
const QStringList kThemedWindowKinds = {QStringLiteral("roll history"),   QStringLiteral("stream inspector"),
                                        QStringLiteral("matrix builder"), QStringLiteral("matrix inspector"),
                                        QStringLiteral("language menu"),  QStringLiteral("result menu"),
                                        QStringLiteral("camera menu")};

// The window's text roles stand out from its background, and every label's text does too.
void expectThemedAndReadable(QWidget& window, const QColor& background) {
  // A widget that has not been shown may not have its style applied yet, so polishing comes before
  // the palette is read. A failed check returns from this helper only, and the calling test goes
  // on.
  window.ensurePolished();
  const QPalette palette = window.palette();
  QCOMPARE(palette.color(QPalette::Window).rgba(), background.rgba());
  QVERIFY2(contrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >= 3,
           qPrintable(window.objectName()));
  QVERIFY(contrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= 3);
  QVERIFY(contrastRatio(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)) >= 3);
  // Each label is measured against the window's background, in whichever colour role it draws its
  // text with. Labels without text are skipped, as they have nothing to read.
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    label->ensurePolished();
    const QColor text = label->palette().color(label->foregroundRole());
    QVERIFY2(contrastRatio(text, background) >= 3,
             qPrintable(label->text() + QStringLiteral(" in ") + text.name() + QStringLiteral(" on ") +
                        background.name()));
  }
  // What is painted is the theme's background, not the toolkit's default.
  window.resize(window.sizeHint().expandedTo(QSize(200, 120)));
  // Samples one pixel near the left edge at half height, for example (3, 60) in an image 120 high,
  // to stay clear of the content. The minimum size above keeps that point meaningful for a window
  // with a tiny size hint.
  const QImage image = window.grab().toImage();
  QCOMPARE(QColor(image.pixel(3, image.height() / 2)).rgb(), background.rgb());
}

}  // namespace

class WindowThemeTest : public QObject {
  Q_OBJECT

 private slots:
  // Three themes times seven kinds give 21 rows, with names such as "nord camera menu".
  void everyWindowOfItsOwnTakesTheTheme_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("theme");
    for (const char* theme : {"obsidian", "clean_daylight", "nord"}) {
      const QString id = QString::fromLatin1(theme);
      for (const QString& kind : kThemedWindowKinds)
        QTest::newRow(qPrintable(id + u' ' + kind)) << kind << id;
    }
  }

  // Sets the preset before the window exists, so this covers the colours a window is created with.
  // The owner is declared after the scope and is destroyed before it, so its child widgets go
  // while the controller is still in place.
  void everyWindowOfItsOwnTakesTheTheme() {
    QFETCH(QString, kind);
    QFETCH(QString, theme);
    ThemedWindowPreferences store;
    ThemeController controller(store);
    ThemeController::ScopedInstance scope(controller);
    controller.setThemePreset(theme);
    QWidget owner;
    QWidget* window = makeThemedWindow(kind, owner);
    QVERIFY(window);
    // A sample is either a top-level window or a panel whose direct parent is the barrier; a plain
    // child widget would fail here.
    QVERIFY(window->isWindow() || qobject_cast<ModalBarrier*>(window->parentWidget()));
    expectThemedAndReadable(*window, AppTokens::current().bgSecondary());
  }

  void anOpenWindowFollowsAThemeChange_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : kThemedWindowKinds) QTest::newRow(qPrintable(kind)) << kind;
  }

  // The window is made under the default preferences, which give the dark background, and must
  // then change to light and back. The return to dark shows that it follows more than the first
  // change. Expected colours are written out rather than read from the tokens, so a wrong token
  // value fails too.
  void anOpenWindowFollowsAThemeChange() {
    QFETCH(QString, kind);
    ThemedWindowPreferences store;
    ThemeController controller(store);
    ThemeController::ScopedInstance scope(controller);
    QWidget owner;
    QWidget* window = makeThemedWindow(kind, owner);
    window->show();
    expectThemedAndReadable(*window, QColor::fromRgba(0xFF18181C));
    controller.setThemePreset("clean_daylight");
    expectThemedAndReadable(*window, QColor::fromRgba(0xFFFFFFFF));
    controller.setThemePreset("obsidian");
    expectThemedAndReadable(*window, QColor::fromRgba(0xFF18181C));
    window->close();
  }

  // Repeats the check for three presets on the same frame, reading the tokens anew each round
  // because the expected colours change with the preset.
  void aDropDownListTakesTheThemeAndFollowsIt() {
    ThemedWindowPreferences store;
    ThemeController controller(store);
    ThemeController::ScopedInstance scope(controller);
    QWidget owner;
    QWidget* frame = openDropDownListForTheme(owner);
    QVERIFY(frame && frame->isWindow());
    auto* view = frame->findChild<QAbstractItemView*>();
    QVERIFY(view);
    // Makes the frame tall enough to leave empty list surface below the three rows. At a scale of
    // one, the samples are (0, 60) on the left border and (100, 117) near the bottom.
    frame->resize(200, 120);
    for (const char* preset : {"obsidian", "clean_daylight", "nord"}) {
      controller.setThemePreset(QString::fromLatin1(preset));
      const AppTokens tokens = AppTokens::current();
      const QImage image = frame->grab().toImage();
      // The frame's hairline, then the list on the secondary surface below its rows.
      QCOMPARE(QColor(image.pixel(0, image.height() / 2)).rgb(), tokens.hairlineBorder().rgb());
      QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() - 3)).rgb(), tokens.bgSecondary().rgb());
    }
  }

  // The tokens are built on the controller directly, so no scoped instance is needed. The same
  // object is read before and after the preset change and must give the new colours, so it cannot
  // hold on to those it was created with.
  void theAccentDangerAndWarningRoles() {
    ThemedWindowPreferences store;
    ThemeController controller(store);
    const AppTokens tokens(controller);
    QCOMPARE(tokens.accent(), tokens.syntaxResult());
    controller.setThemePreset("clean_daylight");
    QCOMPARE(tokens.accent().rgba(), 0xFF059669u);
    QCOMPARE(tokens.danger().rgba(), 0xFFEF4444u);
    QCOMPARE(tokens.warning().rgba(), 0xFFF59E0Bu);
  }
};

KIV_TEST_MAIN(WindowThemeTest)
#include "window_theme_test.moc"
