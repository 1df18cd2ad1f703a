/*
 * Checks the syntax colour tiles on tab 3 of the settings dialog, with the dialog shown over a
 * visible host widget. Each case builds its own rig, switches to that tab and looks a tile up by
 * object name, "token_" plus its key. The data-driven case compares an untouched tile with the
 * current theme and user preferences. The other case changes one colour through the settings and
 * waits for the tile to follow.
 */
#include <QLabel>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/settings/settings_center_dialog.h"
#include "kiv/app/features/settings/settings_token_tile.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Members are destroyed in reverse order, so the host and the widgets under it go before the rig
// whose settings the dialog was built with.
struct TileRig {
  test::SettingsRig rig;
  QWidget host;
  SettingsCenterDialog* dialog = nullptr;

  TileRig() {
    host.resize(1000, 800);
    // A widget counts as visible only when its ancestors are shown too, so the isVisible checks
    // depend on this call.
    host.show();
    dialog = new SettingsCenterDialog(rig.settings());
    ModalBarrierOptions options;
    options.panelSize = QSize(820, 720);
    ModalBarrier::show(&host, dialog, options);
  }

  // Gives null when no tile has that name. The search starts at the host, so it relies on the
  // dialog sitting beneath it.
  SyntaxTokenTile* tile(const QString& key) const {
    return host.findChild<SyntaxTokenTile*>(QStringLiteral("token_") + key);
  }
};

}  // namespace

class TokenTilesTest : public QObject {
  Q_OBJECT

 private slots:
  void eachTileShowsItsColourCircleAndAMutedSampleInTheEditorFont_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sample");
    QTest::newRow("number") << "number"
                            << "Numbers"
                            << "1,234.50, 42, 0xFF";
    QTest::newRow("operator") << "operator"
                              << "Operators"
                              << "+, -, *, /, ^, %";
    QTest::newRow("variable") << "variable"
                              << "Variables"
                              << "tax_rate, price, total";
    QTest::newRow("function") << "function"
                              << "Functions"
                              << "sin, cos, sqrt, roi";
    QTest::newRow("comment") << "comment"
                             << "Comments"
                             << "// Notes and headings";
    QTest::newRow("result") << "result"
                            << "Results"
                            << "Calculated answer pills";
  }
  void eachTileShowsItsColourCircleAndAMutedSampleInTheEditorFont() {
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, sample);
    TileRig w;
    w.dialog->setActiveTab(3);
    SyntaxTokenTile* tile = w.tile(key);
    QVERIFY(tile);
    QTRY_VERIFY(tile->isVisible());
    const AppThemeData& theme = w.rig.theme.currentTheme();
    // Five keys map to a syntax colour of their own, while "result" takes the theme's accent.
    const QMap<QString, QColor> expected{
        {"number", theme.syntaxNumber},     {"operator", theme.syntaxOperator},
        {"variable", theme.syntaxVariable}, {"function", theme.syntaxFunction},
        {"comment", theme.syntaxComment},   {"result", theme.accent},
    };
    QCOMPARE(tile->circle()->size(), QSize(18, 18));
    QCOMPARE(tile->circle()->color(), expected.value(key));
    QVERIFY(tile->circle()->isVisible());
    QCOMPARE(tile->labelView()->text(), label);
    QCOMPARE(tile->labelView()->font().weight(), QFont::DemiBold);
    QVERIFY(tile->customDot()->isHidden());
    QVERIFY(tile->text().isEmpty());  // no glyph stands in for the circle

    QLabel* shown = tile->sampleView();
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->toolTip(), sample);
    // A narrow tile may shorten the sample with an ellipsis, so either form passes; the tooltip
    // must hold the full text.
    QVERIFY(shown->text() == sample || shown->text().endsWith(QStringLiteral("…")));
    QCOMPARE(shown->font().family(), w.rig.theme.userPreferences().fontFamily);
    QCOMPARE(shown->palette().color(QPalette::WindowText), AppTokens(w.rig.theme).textMuted());
    // The label's box is moved into tile coordinates first, so this fails if the label sticks out
    // on any side.
    QVERIFY(tile->rect().contains(QRect(shown->mapTo(tile, QPoint(0, 0)), shown->size())));
  }

  void aCustomisedTokenShowsItsColourAndADot() {
    TileRig w;
    w.dialog->setActiveTab(3);
    // The value is packed as alpha, red, green, blue: FF, 38, BD, F8, which is the opaque
    // QColor(0x38, 0xBD, 0xF8) expected below.
    w.rig.settings().setSyntaxColor(QStringLiteral("operator"), 0xFF38BDF8u);
    SyntaxTokenTile* tile = w.tile(QStringLiteral("operator"));
    QTRY_COMPARE(tile->circle()->color(), QColor(0x38, 0xBD, 0xF8));
    QVERIFY(!tile->customDot()->isHidden());
    QCOMPARE(tile->customDot()->size(), QSize(5, 5));
    QCOMPARE(tile->customDot()->color(), QColor(0x38, 0xBD, 0xF8));
    QVERIFY(tile->property("customised").toBool());
    QVERIFY(w.tile(QStringLiteral("number"))->customDot()->isHidden());
  }
};

KIV_TEST_MAIN(TokenTilesTest)
#include "token_tiles_test.moc"
