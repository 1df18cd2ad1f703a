#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <deque>
#include <memory>
#include <random>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/built_engine.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/real_engine_window.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

namespace {

// The engine library built in this tree, noting the size of every sheet evaluation's arguments
// and whether each edit sent was answered or the whole text asked for.
class SpliceNotingEngine final : public kiv::EngineTransport {
 public:
  std::optional<kiv::EngineError> exchange(kiv::wire::CallId id, const ArgumentWriter& writeArguments,
                                           const ResultReader& readResult) override {
    const bool splice = id == kiv::wire::CallId::EvaluateDocumentSplice;
    if (!splice && id != kiv::wire::CallId::EvaluateDocumentDelta)
      return kiv::EngineLib::instance().exchange(id, writeArguments, readResult);
    CountingSink counted;
    writeArguments(counted);
    const size_t bytes = counted.bytes;
    return kiv::EngineLib::instance().exchange(id, writeArguments, [&](std::span<const uint8_t> message) {
      if (splice) {
        ++splices;
        largestSplice = std::max(largestSplice, bytes);
        // Status 0 and an absent answer: the engine asks for the whole text.
        if (message.size() >= 2 && message[0] == 0 && message[1] == 0) ++resendsAsked;
      } else {
        ++wholeTexts;
      }
      return readResult(message);
    });
  }

  int splices = 0;
  int resendsAsked = 0;
  int wholeTexts = 0;
  size_t largestSplice = 0;
  kiv::EngineClient client{*this};

 private:
  // Counts the bytes of the arguments written into it.
  struct CountingSink final : kiv::ArgumentSink {
    size_t bytes = 0;
    void append(std::span<const uint8_t> more) override { bytes += more.size(); }
  };
};

// The engine library built in this tree, the answers of calls made without waiting held back until
// the test lets them through, in order: as answers the engine has finished that still wait for the
// interface thread.
class HeldAnswersEngine final : public kiv::EngineTransport {
 public:
  std::optional<kiv::EngineError> exchange(kiv::wire::CallId id, const ArgumentWriter& writeArguments,
                                           const ResultReader& readResult) override {
    if (id == kiv::wire::CallId::EvaluateDocumentDelta) ++wholeTexts;
    return kiv::EngineLib::instance().exchange(id, writeArguments, readResult);
  }
  int64_t send(kiv::wire::CallId id, const ArgumentWriter& writeArguments, QObject* receiver,
               MessageReader readMessage, FailureHandler onFailure) override {
    std::function<void()> answer;
    const std::optional<kiv::EngineError> failure =
        exchange(id, writeArguments, [&readMessage, &answer](std::span<const uint8_t> message) {
          answer = readMessage(message);
          return std::optional<kiv::EngineError>();
        });
    if (failure) {
      onFailure(*failure);
      return 0;
    }
    m_held.push_back({++m_lastTicket, receiver, std::move(answer)});
    return m_lastTicket;
  }
  void abandon(int64_t ticket) override {
    std::erase_if(m_held, [ticket](const Held& held) { return held.ticket == ticket; });
  }
  // Lets the answers held through, and those they lead to, until none is left.
  void release() {
    while (!m_held.empty()) {
      Held next = std::move(m_held.front());
      m_held.pop_front();
      if (next.receiver) next.answer();
    }
  }

  bool holds() const { return !m_held.empty(); }

  int wholeTexts = 0;
  kiv::EngineClient client{*this};

 private:
  struct Held {
    int64_t ticket = 0;
    QPointer<QObject> receiver;
    std::function<void()> answer;
  };
  std::deque<Held> m_held;
  int64_t m_lastTicket = 0;
};

// The editor screen over that engine, typing evaluated at once.
struct SpliceEngineHolder {
  SpliceNotingEngine engine;
};
struct SpliceWindow : SpliceEngineHolder, kiv::test::RealEngineWindow {
  SpliceWindow() : kiv::test::RealEngineWindow(engine.client) {}
};
struct HeldEngineHolder {
  HeldAnswersEngine engine;
};
struct HeldAnswersWindow : HeldEngineHolder, kiv::test::RealEngineWindow {
  HeldAnswersWindow() : kiv::test::RealEngineWindow(engine.client) {}
  // Lets every answer through, and the events they lead to, until the pane evaluates nothing.
  void settle() {
    do {
      engine.release();
      QApplication::processEvents();
    } while (session().isEvaluating() && engine.holds());
  }
};

}  // namespace

// Keys typed into the editor of a window over the engine library, characters of one, two, three and
// four bytes of UTF-8 among them: after the first evaluation each keystroke sends only its edit of
// the text the engine holds, and the result the pane shows is the whole answer of the text typed.
class SpliceTypingRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void typedKeysSendEditsAndShowWhatAWholeAnswerShows() {
    const QStringList pool = {
        QStringLiteral("x = 3"),       QStringLiteral("y = x * 2"),
        QStringLiteral("x + y"),       QStringLiteral("ü = 4"),
        QStringLiteral("ü * 2 €"),     QStringLiteral("total"),
        QStringLiteral("grand total"), QStringLiteral("prev * 2"),
        QStringLiteral("# heading 😀"), QString(),
        QStringLiteral("1 / 0"),       QStringLiteral("5 € + 2 €"),
        QStringLiteral("10 kg in lb"), QStringLiteral("line2 + 1"),
        QStringLiteral("42"),
    };
    SpliceWindow w;
    w.screen->resize(900, 600);
    w.screen->show();
    std::mt19937 random(58);
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines.append(pool.at(static_cast<qsizetype>(random() % pool.size())));
    w.screen->controller().newPage(QStringLiteral("Splices"), lines.join(QLatin1Char('\n')));
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    // The new sheet's text went whole (an edit of the text of the sheet shown before is not one of
    // the new sheet's).
    const int wholeAtStart = w.engine.wholeTexts;
    const int resendsAtStart = w.engine.resendsAsked;
    w.editor().setFocus();
    const QStringList keys = {QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("ü"),
                              QStringLiteral("€"), QStringLiteral("😀"), QStringLiteral(" * 2")};

    for (int round = 0; round < 40; ++round) {
      if (round == 25) {
        // The engine forgets the sheet: the next keystroke's edit is answered by a request for the
        // whole text, which follows.
        QVERIFY(kiv::EngineClient::instance()
                    .call<kiv::wire::calls::ForgetDocument>(
                        {kiv::wireText(w.screen->controller().activePage().id)})
                    .hasValue());
      }
      QTextCursor caret(w.editor().document()->findBlockByNumber(
          static_cast<int>(random() % static_cast<unsigned>(w.editor().document()->blockCount()))));
      caret.movePosition(random() % 2 ? QTextCursor::EndOfBlock : QTextCursor::StartOfBlock);
      w.editor().setTextCursor(caret);
      switch (random() % 4) {
        case 0: QTest::keyClick(w.editor().viewport(), Qt::Key_Return); break;
        case 1: QTest::keyClick(w.editor().viewport(), Qt::Key_Backspace); break;
        default:
          // Sent as the text of one key event: characters beyond ASCII have no key of their own.
          QTest::sendKeyEvent(QTest::Click, w.editor().viewport(), Qt::Key_unknown,
                              keys.at(static_cast<qsizetype>(random() % keys.size())), Qt::NoModifier);
          break;
      }
      QTRY_VERIFY(!w.session().isEvaluating());
      QApplication::processEvents();

      const QString text = w.session().editor().text();
      const kiv::DocumentEvaluationResultDto whole =
          kiv::test::builtEngineWholeAnswer(text, "splice_whole_" + std::to_string(round));
      const std::shared_ptr<const kiv::DocumentEvaluationResultDto>& shown = w.session().result();
      QVERIFY(shown);
      QCOMPARE(shown->lines.size(), whole.lines.size());
      for (size_t i = 0; i < whole.lines.size(); ++i) {
        if (shown->lines[i] == whole.lines[i]) continue;
        QFAIL(qPrintable(QStringLiteral("round %1: line %2 \"%3\" shows \"%4\", a whole answer \"%5\"")
                             .arg(round)
                             .arg(i)
                             .arg(kiv::qtText(whole.lines[i].raw), kiv::qtText(shown->lines[i].result),
                                  kiv::qtText(whole.lines[i].result))));
      }
      QVERIFY(shown->variables == whole.variables);
      QCOMPARE(shown->metrics.total_lines, whole.metrics.total_lines);
      QVERIFY(w.session().aggregates() == kiv::computeAggregates(whole.lines));
      QVERIFY(w.pane().resultsColumn().lines().get() == &shown->lines);
    }
    // Every keystroke went as an edit of a few bytes; the whole text went again only once, after
    // the engine forgot the sheet.
    QVERIFY(w.engine.splices >= 30);
    QCOMPARE(w.engine.resendsAsked, resendsAtStart + 1);
    QCOMPARE(w.engine.wholeTexts, wholeAtStart + 1);
    QVERIFY(w.engine.largestSplice < 200);
  }

  // In a long sheet the caret moved far down makes the engine ready for a key there (an edit that
  // changes nothing, sent while the user has not typed yet), shown nowhere: no busy mark, the
  // answer as it was. The key there then answers as a whole answer does. In a short sheet a caret
  // move sends nothing.
  void aCaretMovedIntoALongSheetReadiesItsLine() {
    for (const int lines : {6000, 300}) {
      SpliceWindow w;
      w.screen->resize(900, 600);
      w.screen->show();
      QString sheet;
      for (int i = 1; i <= lines; ++i) {
        sheet += i % 50 == 0 ? QStringLiteral("x%1 = x%2 + 1\n").arg(i).arg(i - 1)
                             : QStringLiteral("x%1 = %1 * 3\n").arg(i);
      }
      w.screen->controller().newPage(QStringLiteral("Ready"), sheet);
      QTRY_VERIFY(w.session().result() && !w.session().isEvaluating() && !w.session().isReadying());
      const std::shared_ptr<const kiv::DocumentEvaluationResultDto> before = w.session().result();
      const int splicesAtStart = w.engine.splices;
      const int wholeAtStart = w.engine.wholeTexts;
      QSignalSpy busy(&w.session(), &kiv::PaneSession::busyLineChanged);
      w.editor().setFocus();
      const int line = lines * 2 / 3;
      QTextCursor caret(w.editor().document()->findBlockByNumber(line));
      caret.movePosition(QTextCursor::EndOfBlock);
      w.editor().setTextCursor(caret);
      QTRY_VERIFY(!w.session().isReadying());
      QCOMPARE(w.engine.splices, splicesAtStart + (lines > 1000 ? 1 : 0));
      QCOMPARE(busy.size(), 0);
      QVERIFY(w.session().result()->lines == before->lines);

      QTest::keyClick(w.editor().viewport(), Qt::Key_7);
      QTRY_VERIFY(!w.session().isEvaluating() && !w.session().isReadying());
      const kiv::DocumentEvaluationResultDto whole =
          kiv::test::builtEngineWholeAnswer(w.session().editor().text(), "ready_whole");
      QVERIFY(w.session().result()->lines == whole.lines);
      QVERIFY(w.session().result()->variables == whole.variables);
      QCOMPARE(w.engine.wholeTexts, wholeAtStart);
      QCOMPARE(w.engine.resendsAsked, 0);
    }
  }

  // A key comes after the engine answered the edit before it but before the window took that
  // answer in, long enough after it to supersede it: the answer is taken in all the same, and the
  // key's edit goes on from it rather than sending the whole text again.
  void aKeyAfterAnAnsweredEditNotYetTakenInGoesOnFromItsAnswer() {
    HeldAnswersWindow w;
    w.screen->resize(900, 600);
    w.screen->show();
    QString sheet;
    for (int i = 1; i <= 300; ++i) sheet += QStringLiteral("x%1 = %1 * 3\n").arg(i);
    w.screen->controller().newPage(QStringLiteral("Held"), sheet);
    w.settle();
    QVERIFY(w.session().result() && !w.session().isEvaluating());
    const int wholeAtStart = w.engine.wholeTexts;
    w.editor().setFocus();
    QTextCursor caret(w.editor().document()->findBlockByNumber(100));
    caret.movePosition(QTextCursor::EndOfBlock);
    w.editor().setTextCursor(caret);
    QTest::keyClick(w.editor().viewport(), Qt::Key_1);
    QVERIFY(w.session().isEvaluating());       // answered by the engine, not taken in
    w.document.monotonicMicros += 10'000'000;  // long past the wait for a running edit
    QTest::keyClick(w.editor().viewport(), Qt::Key_2);
    w.session().evaluate(true);  // as the typing delay, which the slow edit set, ends
    w.settle();
    QVERIFY(!w.session().isEvaluating());
    QCOMPARE(w.engine.wholeTexts, wholeAtStart);
    const kiv::DocumentEvaluationResultDto whole =
        kiv::test::builtEngineWholeAnswer(w.session().editor().text(), "held_answers_whole");
    QVERIFY(w.session().result());
    const kiv::AnswerLines& shown = w.session().result()->lines;
    QCOMPARE(shown.size(), whole.lines.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == whole.lines[i]) continue;
      QFAIL(qPrintable(QStringLiteral("line %1 \"%2\" shows %3, a whole answer %4")
                           .arg(i)
                           .arg(kiv::qtText(whole.lines[i].raw), kiv::qtText(shown[i].result),
                                kiv::qtText(whole.lines[i].result))));
    }
    QVERIFY(w.session().result()->variables == whole.variables);
  }
};

KIV_TEST_MAIN(SpliceTypingRealEngineTest)
#include "splice_typing_real_engine_test.moc"
