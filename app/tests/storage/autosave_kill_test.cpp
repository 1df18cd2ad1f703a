#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/codec/evaluation_delta.h"
#include "support/document_harness.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

// Set in the typist process to the folder of its workspace.
constexpr const char* kTypistFolder = "KIV_AUTOSAVE_TYPIST_FOLDER";
constexpr int kKeyIntervalMs = 150;
// How long, by the typist's clock, it types before the kill.
constexpr qint64 kTypingMs = 30 * kKeyIntervalMs;

// About 5 MB of text in a thousand comment lines.
QString fiveMegabyteSheet() {
  return (QStringLiteral("# ") + QString(4998, QLatin1Char('x')) + QLatin1Char('\n')).repeated(1000);
}

QString workspaceFileIn(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("scratchpads.json"));
}

// The typist's engine holds the sheet's text, as the engine does, and answers a splice with the
// lines it touched: a key costs the typist's interface thread what it changed, not a pass over
// 5 MB (the plain stand-ins answer every key from the whole text), so on a busy machine the seconds
// the test measures are the save's, not the stand-in's.
class SplicingEngine {
 public:
  using Delta = kiv::wire::calls::EvaluateDocumentDelta;
  using Splice = kiv::wire::calls::EvaluateDocumentSplice;

  explicit SplicingEngine(ScriptedEngine& engine) {
    engine.on<Delta>([this](const Delta::Args& args) -> ScriptedCalls::Answer<Delta> {
      m_text = args.text;
      m_held = ScriptedEngine::evaluate(kiv::qtText(m_text));
      return kiv::wire::full_evaluation_delta(m_held, ++m_version);
    });
    engine.on<Splice>([this](const Splice::Args& args) -> ScriptedCalls::Answer<Splice> {
      if (args.base_version != m_version) return std::optional<kiv::DocumentEvaluationDeltaDto>{};
      if (args.start > m_text.size() || args.removed > m_text.size() - args.start)
        return kiv::unexpected(QStringLiteral("the splice reaches past the text"));
      return std::optional(splice(args.start, args.removed, args.inserted));
    });
  }

 private:
  kiv::DocumentEvaluationDeltaDto splice(size_t start, size_t removed, const std::string& inserted) {
    const auto newlines = [](auto from, auto to) {
      return static_cast<uint64_t>(std::count(from, to, '\n'));
    };
    kiv::DocumentEvaluationDeltaDto delta;
    delta.base_version = m_version;
    delta.version = ++m_version;
    // Counted back from the end, where the typist types: the key costs what it changed.
    delta.splice_at =
        m_held.lines.size() - 1 - newlines(m_text.begin() + static_cast<std::ptrdiff_t>(start), m_text.end());
    delta.removed = 1 + newlines(m_text.begin() + static_cast<std::ptrdiff_t>(start),
                                 m_text.begin() + static_cast<std::ptrdiff_t>(start + removed));
    delta.inserted = 1 + newlines(inserted.begin(), inserted.end());
    delta.line_count = m_held.lines.size() - delta.removed + delta.inserted;
    m_text.replace(start, removed, inserted);
    // The lines the splice touched, from the start of the first to the end of the last.
    const size_t from = start == 0 ? 0 : m_text.rfind('\n', start - 1) + 1;
    const size_t to = std::min(m_text.find('\n', start + inserted.size()), m_text.size());
    for (kiv::LineResultDto& line :
         ScriptedEngine::evaluate(kiv::qtText(m_text.substr(from, to - from))).lines) {
      line.line_index += delta.splice_at;
      delta.lines.push_back(std::move(line));
    }
    kiv::DocumentEvaluationDeltaDto applied = delta;
    if (!kiv::wire::apply_evaluation_delta_in_place(m_held, std::move(applied)))
      qFatal("the stand-in's own delta does not fit its answer");
    delta.metrics = m_held.metrics = metricsOf(m_held.lines);
    return delta;
  }

  static kiv::DocumentMetricsDto metricsOf(const kiv::AnswerLines& lines) {
    kiv::DocumentMetricsDto metrics;
    metrics.total_lines = lines.size();
    for (const kiv::LineResultDto& line : lines) {
      metrics.blank_lines += line.is_blank;
      metrics.comment_lines += line.is_comment;
      metrics.error_lines += line.is_error;
      metrics.calculated_lines += !line.is_blank && !line.is_comment && !line.is_error;
    }
    return metrics;
  }

  std::string m_text;
  kiv::DocumentEvaluationResultDto m_held;
  uint64_t m_version = 0;
};

// The process that is killed: the application's document controller and workspace store over the
// folder, with real timers and the real atomic writer, typing "mark N" at the end of the sheet every
// kKeyIntervalMs and telling on its output when each mark was typed. It never returns.
[[noreturn]] void typeUntilKilled(const QString& folder) {
  ScriptedEngine engine;
  SplicingEngine splicing(engine);
  kiv::WorkspaceStorageOptions options;
  options.locateFile = [path = workspaceFileIn(folder)] { return std::optional<QString>(path); };
  kiv::ScratchpadStorage storage(options);
  storage.preload();
  kiv::UiPrefs uiPrefs([path = QDir(folder).filePath(QStringLiteral("ui_prefs.json"))] {
    return std::optional<QString>(path);
  });
  kiv::InMemoryEditorSettings settings;
  kiv::UnavailableFunctionLibrary functions;
  kiv::DocumentControllerServices services;
  services.engine = &engine.client;
  services.storage = &storage;
  services.uiPrefs = &uiPrefs;
  services.settings = &settings;
  services.functions = &functions;
  services.clock = kiv::systemClock();
  kiv::DocumentController controller(services);
  int mark = 0;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    // Typed into the editor's document at its end, as keys in the window are.
    QTextCursor cursor(controller.pane(kiv::EditorPane::Main).editor().document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nmark %1").arg(++mark));
    std::printf("typed %d %lld\n", mark, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
  });
  keys.start(kKeyIntervalMs);
  QCoreApplication::exec();
  std::_Exit(1);
}

}  // namespace

// A process killed while it saves a 5 MB sheet loses at most what was typed in its last two seconds:
// the file it leaves is whole and holds every keystroke typed before then.
class AutosaveKillTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet(kTypistFolder)) typeUntilKilled(qEnvironmentVariable(kTypistFolder));
  }

  void killedWhileSavingAFiveMegabyteSheetLosesAtMostTheLastTwoSeconds() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    // A machine busy with other work can stretch one save past the bound now and then; the
    // program keeps it when one of three runs does (without a bounded history none of them do).
    QString lastLoss;
    for (int run = 0; run < 3; ++run) {
      const KillRun outcome = killWhileSaving();
      if (QTest::currentTestFailed()) return;
      lastLoss = QStringLiteral("%1 ms of typing lost (%2 of %3 marks saved)")
                     .arg(outcome.lostFor)
                     .arg(outcome.savedMarks)
                     .arg(outcome.typedMarks);
      // Said for every run: a later run that finds too little time left fails on that alone.
      qInfo("run %d: %s", run + 1, qPrintable(lastLoss));
      if (outcome.lostFor <= 2000) return;
    }
    QFAIL(qPrintable(lastLoss));
  }

 private:
  struct KillRun {
    qint64 lostFor = 0;  // how long before the kill the first keystroke missing from the file came
    int savedMarks = 0;
    int typedMarks = 0;
  };

  // Types into a 5 MB sheet in a child process and kills it in the middle of a save when one is
  // seen; checks that the file left is whole and holds a bounded history.
  KillRun killWhileSaving() {
    KillRun outcome;
    QTemporaryDir folder;
    const QString workspace = workspaceFileIn(folder.path());
    {
      const QString sheet = fiveMegabyteSheet();
      const kiv::ScratchpadPage page =
          kiv::ScratchpadPage(QStringLiteral("page_big"), QStringLiteral("Big"), sheet)
              .copyWith({.cursorOffset = static_cast<int>(sheet.size())});
      QFile file(workspace);
      [&] { QVERIFY(file.open(QIODevice::WriteOnly)); }();
      file.write(QByteArray::fromStdString(*kiv::encodeWorkspaceJson(kiv::workspaceToJson({page}, 0, {}))));
    }
    if (QTest::currentTestFailed()) return outcome;

    QProcess typist;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kTypistFolder), folder.path());
    typist.setProcessEnvironment(environment);
    typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    typist.start(QCoreApplication::applicationFilePath(), {QStringLiteral("AutosaveKillTest")});
    if (!typist.waitForStarted()) {
      QTest::qFail("the typist did not start", __FILE__, __LINE__);
      return outcome;
    }
    QMap<int, qint64> typedAt;
    auto readMarks = [&] {
      static const QRegularExpression line(QStringLiteral("^typed (\\d+) (\\d+)$"));
      while (typist.canReadLine()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(typist.readLine()).trimmed());
        if (match.hasMatch()) typedAt.insert(match.captured(1).toInt(), match.captured(2).toLongLong());
      }
    };
    // Several seconds of steady typing, then the kill, in the middle of a save when one is seen. The
    // seconds are the typist's own: on a busy machine it may start late and type fewer marks, and
    // what matters is how long before the kill the lost marks were typed, not how many there were.
    const auto typedFor = [&] { return typedAt.isEmpty() ? 0 : typedAt.last() - typedAt.first(); };
    if (!QTest::qWaitFor([&] { return readMarks(), typedFor() >= kTypingMs; }, kiv::test::patienceMs())) {
      typist.kill();
      typist.waitForFinished();
      QTest::qFail(
          qPrintable(
              QStringLiteral("the typist typed %1 marks in %2 ms; ").arg(typedAt.size()).arg(typedFor()) +
              QString::fromLatin1(kiv::test::timeLeftNote())),
          __FILE__, __LINE__);
      return outcome;
    }
    const QDir dir(folder.path());
    (void)QTest::qWaitFor(
        [&] { return !dir.entryList({QStringLiteral("*.kivtmp")}, QDir::Files | QDir::Hidden).isEmpty(); },
        3000);
    typist.kill();
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    typist.waitForFinished();
    readMarks();

    [&] {
      std::optional<QByteArray> saved = kiv::WorkspaceStorageOptions::readWholeFile(workspace);
      QVERIFY(saved);
      const kiv::Json json = kiv::Json::parse(saved->toStdString());
      const QString content = QString::fromStdString(json["pages"][0]["content"].get<std::string>());
      QVERIFY(content.startsWith(fiveMegabyteSheet()));
      static const QRegularExpression lastMark(QStringLiteral("mark (\\d+)$"));
      const QRegularExpressionMatch match = lastMark.match(content);
      // No mark saved at all is a loss like any other: everything since the first mark.
      outcome.savedMarks = match.hasMatch() ? match.captured(1).toInt() : 0;
      // The file holds the sheet with a bounded history, not a hundred copies of it.
      QVERIFY2(saved->size() < 3 * fiveMegabyteSheet().size(), qPrintable(QString::number(saved->size())));
    }();
    outcome.typedMarks = static_cast<int>(typedAt.size());
    const int firstLost = outcome.savedMarks + 1;
    if (typedAt.contains(firstLost)) outcome.lostFor = killedAt - typedAt.value(firstLost);
    return outcome;
  }
};

KIV_TEST_MAIN(AutosaveKillTest)
#include "autosave_kill_test.moc"
