/*
 * Lays out the result pill of a function definition and checks the badge it becomes: text, icon,
 * colours, tooltip and what a press does. layoutResultPill turns a SplitRow into a layout,
 * hitTestResultPill maps a point in it to an action, and pressResultPill carries that action out.
 * Saving goes through a FunctionSaver passed in by the test, so nothing is stored, and feedback is
 * read from the toasts in the window. The style comes from a theme that init builds anew for each
 * test.
 */
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/editor/results/result_view_choice.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

constexpr double kBadgeRowHeight = 23;
// Its right edge is at 312, where the badges are expected to end.
const QRectF kBadgeRowRect(12, 8, 300, kBadgeRowHeight);

// A definition line as the engine hands it over: its result names the function.
SplitRow definitionRow(const QString& source) {
  SplitRow row;
  row.source = source;
  // The same name is given whatever the source, so a test with another function can tell which of
  // the two a text was taken from.
  row.result = QStringLiteral("fn f(x)");
  row.rowHeight = kBadgeRowHeight;
  return row;
}

// Lists the messages in the order of the window's children, so a test can also check which toast
// came first.
QStringList shownToasts(QWidget& window) {
  QStringList messages;
  for (ToastWidget* toast : window.findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

}  // namespace

class FunctionBadgeTest : public QObject {
  Q_OBJECT

 private slots:
  // The controller comes first, then the scope that makes it the current one, then the style
  // computed from it.
  void init() {
    m_theme = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
    m_style = resultPillStyle(AppTokens(*m_theme), AppTypography(*m_theme), 14.5);
  }
  void cleanup() {
    // The scope refers to the controller, so it has to go before it.
    m_scope.reset();
    m_theme.reset();
  }

  void definitionLineShowsTheBadge_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("signature");
    QTest::newRow("one parameter") << "f(x) = x^2 + 1"
                                   << "f(x)";
    QTest::newRow("two parameters") << "tip(bill, pct) = bill * pct / 100"
                                    << "tip(bill, pct)";
  }
  void definitionLineShowsTheBadge() {
    QFETCH(QString, source);
    QFETCH(QString, signature);
    // The number after the row rectangle is the hover amount: 0 at rest, 1 when fully hovered.
    const ResultPillLayout layout = layoutResultPill(definitionRow(source), true, kBadgeRowRect, 0, m_style);
    QCOMPARE(layout.view, ResultView::functionBadge);
    QVERIFY(!layout.box.isEmpty());
    QVERIFY(kBadgeRowRect.contains(layout.box));
    QCOMPARE(layout.box.right(), kBadgeRowRect.right());
    QCOMPARE(layout.texts.size(), size_t{1});
    QCOMPARE(layout.texts[0].text, QStringLiteral("fx Saved"));
    QCOMPARE(layout.texts[0].font.weight(), QFont::DemiBold);
    // The badge text is 0.82 of the result font. Comparing the ratio keeps the check independent
    // of the base size.
    QVERIFY(qFuzzyCompare(layout.texts[0].font.pointSizeF() / m_style.resultFont.pointSizeF(), 0.82));
    QCOMPARE(layout.icons.size(), size_t{1});
    QVERIFY(!layout.icons[0].icon.isNull());
    // The signature is read from the source: for the second row the tooltip says tip(bill, pct)
    // although the result text says f(x).
    QCOMPARE(layout.tooltip, QStringLiteral("Function \"") + signature +
                                 QStringLiteral("\" defined • Click to save to Global Function Library"));
    QVERIFY(layout.clickCursor);
    // This hit is what makes a press on the badge save the function.
    QCOMPARE(hitTestResultPill(layout, layout.box.center()), PillHit::saveFunction);
  }

  void badgeColoursFollowHover() {
    const AppTokens tokens(*m_theme);
    const SplitRow row = definitionRow(QStringLiteral("f(x) = x^2 + 1"));
    const ResultPillLayout resting = layoutResultPill(row, true, kBadgeRowRect, 0, m_style);
    QCOMPARE(*resting.fill, tokens.surfaceActive());
    QCOMPARE(*resting.border, tokens.hairlineBorder());
    QCOMPARE(resting.texts[0].color, tokens.syntaxFunction());
    QCOMPARE(resting.icons[0].color, tokens.syntaxFunction());
    const ResultPillLayout hovered = layoutResultPill(row, true, kBadgeRowRect, 1, m_style);
    QCOMPARE(*hovered.fill, tokens.surfaceHover());
    // On hover the border takes the function colour at alpha 160, while the text gives that colour
    // up for the primary one.
    QCOMPARE(*hovered.border, withAlpha(tokens.syntaxFunction(), 160));
    QCOMPARE(hovered.texts[0].color, tokens.textPrimary());
  }

  void clickSavesAndConfirms() {
    QWidget window;
    window.resize(600, 400);
    const SplitRow row = definitionRow(QStringLiteral("f(x) = x^2 + 1"));
    const ResultPillLayout layout = layoutResultPill(row, true, kBadgeRowRect, 1, m_style);
    QStringList saved;
    // Adds two entries per call, head and body, so the length of the list also tells how often it
    // was called. An empty return value means there is nothing to report.
    const FunctionSaver saver = [&](const QString& head, const QString& body) -> std::optional<QString> {
      saved << head << body;
      return std::nullopt;
    };
    // A secondary press is not taken: it returns false and the saver is never reached.
    QVERIFY(!pressResultPill(&window, layout, row, layout.box.center(), PillPress::secondary, {}, saver));
    QVERIFY(saved.isEmpty());
    QVERIFY(pressResultPill(&window, layout, row, layout.box.center(), PillPress::primary, {}, saver));
    // The line is split at the equals sign and the spaces around it are dropped. Two entries mean
    // exactly one save.
    QCOMPARE(saved, (QStringList{"f(x)", "x^2 + 1"}));
    // The message uses the bare name, without the parameter list.
    QCOMPARE(shownToasts(window), QStringList{"Saved \"f\" to Global Function Library"});
  }

  void toastShowsEvenWhenTheSaveFails() {
    QWidget window;
    window.resize(600, 400);
    const SplitRow row = definitionRow(QStringLiteral("area(w, h) = w * h"));
    // This layout is the resting one: a press works without the badge having been hovered.
    const ResultPillLayout layout = layoutResultPill(row, true, kBadgeRowRect, 0, m_style);
    const FunctionSaver failing = [](const QString&, const QString&) { return std::optional<QString>(); };
    QVERIFY(pressResultPill(&window, layout, row, layout.box.center(), PillPress::primary, {}, failing));
    QCOMPARE(shownToasts(window), QStringList{"Saved \"area\" to Global Function Library"});
  }

  // The engine's words on a saved function it cannot read follow the confirmation, as an error.
  void aFunctionTheEngineCannotReadIsNamedOnSaving() {
    QWidget window;
    window.resize(600, 400);
    const SplitRow row = definitionRow(QStringLiteral("gnn(q) = q N + 1"));
    const ResultPillLayout layout = layoutResultPill(row, true, kBadgeRowRect, 0, m_style);
    // A returned text is the engine's complaint about a function that has been saved all the same.
    const FunctionSaver refused = [](const QString&, const QString&) -> std::optional<QString> {
      return QStringLiteral("The body of 'gnn' does not read here: Unknown unit 'N'");
    };
    QVERIFY(pressResultPill(&window, layout, row, layout.box.center(), PillPress::primary, {}, refused));
    // The confirmation still comes first and the complaint follows as a second toast, with the
    // engine's words added after the colon.
    QCOMPARE(shownToasts(window),
             (QStringList{"Saved \"gnn\" to Global Function Library",
                          "Function \"gnn\" is saved, but it cannot be used as it stands: The body of 'gnn' "
                          "does not read here: Unknown unit 'N'"}));
    const QList<ToastWidget*> toasts = window.findChildren<ToastWidget*>();
    // Checks that at least one of the two toasts is marked as an error, not which one.
    QVERIFY(std::any_of(toasts.begin(), toasts.end(), [](ToastWidget* toast) { return toast->isError(); }));
  }

  void otherLinesKeepTheirViews() {
    // The result still names a function here, so the error has to be considered before the badge.
    SplitRow inError = definitionRow(QStringLiteral("f(x) = x +* 1"));
    inError.isError = true;
    inError.errorMessage = QStringLiteral("Unknown operator");
    QCOMPARE(layoutResultPill(inError, true, kBadgeRowRect, 0, m_style).view, ResultView::errorMarker);

    // A call has parentheses too, but its result is a value and not a function, so it stays a
    // plain result.
    SplitRow call = definitionRow(QStringLiteral("f(2)"));
    call.result = QStringLiteral("5");
    QCOMPARE(layoutResultPill(call, true, kBadgeRowRect, 0, m_style).view, ResultView::plainResult);

    // An equals sign in the source is not enough for a badge either.
    SplitRow assignment = definitionRow(QStringLiteral("x = 3"));
    assignment.result = QStringLiteral("3");
    QCOMPARE(layoutResultPill(assignment, true, kBadgeRowRect, 0, m_style).view, ResultView::plainResult);
  }

 private:
  // Members are destroyed in reverse order, so the store outlives the controller built on it, and
  // the controller outlives the scope.
  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
  ResultPillStyle m_style;
};

KIV_TEST_MAIN(FunctionBadgeTest)
#include "function_badge_test.moc"
