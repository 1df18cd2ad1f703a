#include <QFuture>
#include <QTest>
#include <QVBoxLayout>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/app/app_entry.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// The application as the program starts it, over the engine library built in this tree: the
// engine computes with the application's settings from the first evaluation on, and the
// function library is mirrored into it.
class SettingsAtStartTest : public QObject {
  Q_OBJECT

  TestDataFolder m_folder;
  QWidget m_window;
  EditorScreen* m_screen = nullptr;

  WorkspacePane& pane() { return m_screen->editorView().mainPane(); }

  // A new sheet holding the line; its result as the results column shows it.
  QString resultOf(const QString& line) {
    m_screen->controller().newPage();
    EditorTextField& editor = pane().editor();
    editor.setFocus();
    QTest::keyClicks(&editor, line);
    const auto shown = [this] {
      const std::optional<SplitRow> row = pane().resultsColumn().splitRow(0);
      return row ? (row->isError ? QStringLiteral("error") : row->result) : QString();
    };
    // The answer of the whole line, with nothing more on its way: an evaluation that a settings
    // change started, or one of the line typed so far, may still empty or change the row.
    const PaneSession& session = m_screen->controller().pane(EditorPane::Main);
    const auto settled = [&] {
      const std::optional<SplitRow> row = pane().resultsColumn().splitRow(0);
      return row && row->source == line && !session.isEvaluating() && !shown().isEmpty();
    };
    if (!QTest::qWaitFor(settled, kiv::test::patienceMs())) return QStringLiteral("<no answer>");
    return shown();
  }

  // A case that changes a setting sets it back however it ends.
  static auto restoringExactMode() {
    return qScopeGuard([] { SettingsController::instance().setExactMode(false); });
  }

  QStringList engineFunctionNames() {
    EngineResult<std::string> listed = EngineClient::instance().call<calls::ListGlobalFunctionsJson>();
    if (!listed) return {};
    Json json = Json::parse(listed.value());
    if (json.is_object()) json = json["functions"];
    QStringList names;
    for (const Json& entry : json) names << toQString(entry["name"]).toLower();
    return names;
  }

 private slots:
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    m_window.resize(1000, 600);
    auto* layout = new QVBoxLayout(&m_window);
    QWidget* view = createRootView(&m_window, {});
    QVERIFY(view);
    layout->addWidget(view);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    m_screen = view->findChild<EditorScreen*>();
    QVERIFY(m_screen);
  }

  // The engine's own default is exact mode (75/2); the application's settings have it off.
  void theFirstEvaluationUsesTheApplicationsSettings() {
    const auto restore = restoringExactMode();
    QCOMPARE(resultOf(QStringLiteral("12.5 * 3")), QStringLiteral("37.5"));
    SettingsController::instance().setExactMode(true);
    QCOMPARE(resultOf(QStringLiteral("12.5 * 3")), QStringLiteral("75/2"));
  }

  void aPinnedRateDecidesTheConversion() {
    const auto restore = qScopeGuard([] { SettingsController::instance().clearCustomRates(); });
    SettingsController::instance().setCustomRate(QStringLiteral("eur/usd"), 2);
    QCOMPARE(resultOf(QStringLiteral("100 EUR in USD")), QStringLiteral("200 USD"));
    SettingsController::instance().setCustomRate(QStringLiteral("EUR/USD"), 3);
    QCOMPARE(resultOf(QStringLiteral("100 EUR in USD")), QStringLiteral("300 USD"));
  }

  // The tests' rate service is a closed port: the engine starts the refresh and answers at once, and
  // the status read then shows the rates the failed fetch left as they were.
  void aRefreshIsStartedAndTheStatusShowsTheRatesInUse() {
    SettingsController& settings = SettingsController::instance();
    QFuture<bool> refreshed = settings.forceRefreshFxRates();
    QVERIFY(settings.isRefreshingFx());
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.isFinished(), kiv::test::patienceMs());
    QCOMPARE(refreshed.result(), true);
    QVERIFY(!settings.isRefreshingFx());
    const QString message = settings.fxStatusMessage().value_or(QString());
    QVERIFY2(
        message.startsWith(QStringLiteral("Rates updated: ")) && !message.contains(QStringLiteral("Live")),
        qPrintable(message));
  }

  // Built-ins replace the engine's starters of the same name; added and deleted entries follow.
  void theLibraryIsMirroredIntoTheEngine() {
    FunctionStore& store = FunctionStore::instance();
    QVERIFY(store.isInitialized());
    QCOMPARE(resultOf(QStringLiteral("vat(100)")), QStringLiteral("20"));
    QCOMPARE(resultOf(QStringLiteral("pi_const")), QStringLiteral("\u2248 3.1416"));

    store.addFunction(*SavedFunction::tryParseDefinition(QStringLiteral("Twice(x) = x * 2")));
    QVERIFY(engineFunctionNames().contains(QStringLiteral("twice")));
    QCOMPARE(resultOf(QStringLiteral("twice(21)")), QStringLiteral("42"));

    const QString id = store.findByName(QStringLiteral("twice"))->id;
    store.deleteFunction(id);
    QVERIFY(!engineFunctionNames().contains(QStringLiteral("twice")));
    QCOMPARE(resultOf(QStringLiteral("twice(21)")), QStringLiteral("error"));
  }

  // The library's constants are the numbers themselves, never decimal stand-ins that exact mode
  // would show as exact fractions.
  void theLibrarysConstantsAreExact() {
    QVERIFY(FunctionStore::instance().isInitialized());
    {
      const auto restore = restoringExactMode();
      SettingsController::instance().setExactMode(true);
      const struct {
        const char* line;
        const char* shown;
      } rows[] = {
          {"phi_const * 2", "√5 + 1"}, {"pi_const * 2", "2π"},   {"e_const^2", "e^2"},
          {"circle_area(2)", "4π"},    {"sphere_vol(3)", "36π"},
      };
      for (const auto& row : rows)
        QCOMPARE(resultOf(QString::fromUtf8(row.line)), QString::fromUtf8(row.shown));
    }
    QCOMPARE(resultOf(QStringLiteral("phi_const * 2")), QStringLiteral("≈ 3.2361"));
  }
};

KIV_TEST_MAIN(SettingsAtStartTest)
#include "settings_at_start_test.moc"
