#include <QFuture>
#include <QTest>
#include <map>
#include <utility>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/settings/editor_preferences.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EngineClient;
using kiv::EngineLib;
namespace calls = kiv::wire::calls;

// The ghost hint of every interface language, typed as shown into the engine library built in this
// tree with the application's default settings: each computes what the same line says in English
// (the rates are the table's fixed ones; the tests reach no rate service).
class GhostHintsEngineTest : public QObject {
  Q_OBJECT

  EngineClient& client() { return EngineClient::instance(); }

  struct Answer {
    QString text;          // the result text, or "error: " and the message
    QString lastCategory;  // the highlight of the line's last character: the target word's reading
  };

  Answer answer(const QString& line) {
    auto result = client().call<calls::EvaluateDocumentScoped>({kiv::wireText(line), "page_ghost_hints"});
    if (!result.hasValue() || result.value().lines.size() != 1)
      return {QStringLiteral("<evaluation failed>"), {}};
    const kiv::LineResultDto& record = result.value().lines.front();
    Answer answer;
    answer.text = record.is_error ? QStringLiteral("error: ") + kiv::qtText(record.error_message.value_or(""))
                                  : kiv::qtText(record.result);
    const auto last = static_cast<uint64_t>(line.toUcs4().size()) - 1;
    for (const kiv::HighlightSpanDto& span : record.highlights) {
      if (span.start <= last && last < span.end) answer.lastCategory = kiv::qtText(span.category);
    }
    return answer;
  }

 private slots:
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = EngineLib::instance().initialize();
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), kiv::test::patienceMs());
    QVERIFY(started.result().hasValue());
    auto applied =
        client().call<calls::UpdateEngineConfigJson>({kiv::EditorPreferences().engineConfigText()});
    QVERIFY(applied.hasValue() && applied.value());
  }

  void everyHintComputesWhatItsEnglishLineDoes_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("shown");
    // What each language's hint says, written in English: a hint that names the wrong currency or
    // amount then fails instead of choosing another expectation.
    const QString toEuros = QStringLiteral("5 servers * 120 USD + 15% tax in EUR");
    const QString toDollars = QStringLiteral("5 servers * 120 EUR + 15% tax in USD");
    const QString inEuros = QStringLiteral("5 servers * 120 EUR + 15% tax in EUR");  // Finnish: "euroina"
    const QString euros = QStringLiteral("≈ 638.8889 EUR");
    const QString dollars = QStringLiteral("745.2 USD");
    using L = kiv::AppLanguage;
    const std::map<L, std::pair<QString, QString>> said = {
        {L::english, {toEuros, euros}},        {L::arabic, {toEuros, euros}},
        {L::moroccanDarija, {toEuros, euros}}, {L::russian, {toEuros, euros}},
        {L::chinese, {toEuros, euros}},        {L::japanese, {toEuros, euros}},
        {L::vietnamese, {toEuros, euros}},     {L::thai, {toEuros, euros}},
        {L::ukrainian, {toEuros, euros}},      {L::french, {toDollars, dollars}},
        {L::spanish, {toDollars, dollars}},    {L::german, {toDollars, dollars}},
        {L::dutch, {toDollars, dollars}},      {L::swedish, {toDollars, dollars}},
        {L::danish, {toDollars, dollars}},     {L::norwegian, {toDollars, dollars}},
        {L::slovak, {toDollars, dollars}},     {L::polish, {toDollars, dollars}},
        {L::czech, {toDollars, dollars}},      {L::finnish, {inEuros, QStringLiteral("690 EUR")}},
    };
    for (const kiv::AppLanguageInfo& info : kiv::appLanguages()) {
      const auto found = said.find(info.language);
      QVERIFY2(found != said.end(), info.englishName);
      QTest::newRow(info.englishName)
          << QString::fromUtf8(info.sampleExpression) << found->second.first << found->second.second;
    }
  }
  void everyHintComputesWhatItsEnglishLineDoes() {
    QFETCH(QString, hint);
    QFETCH(QString, english);
    QFETCH(QString, shown);
    const Answer inEnglish = answer(english);
    const Answer asHinted = answer(hint);
    QCOMPARE(inEnglish.text, shown);
    QCOMPARE(asHinted.text, shown);
    // The currency the hint converts to is read, never greyed as a note.
    QVERIFY2(!asHinted.lastCategory.isEmpty() && asHinted.lastCategory != QStringLiteral("note"),
             qPrintable(hint));
  }
};

KIV_TEST_MAIN(GhostHintsEngineTest)
#include "ghost_hints_engine_test.moc"
