#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "kiv/app/core/document/editor_text_controller.h"
#include "support/test_main.h"

using kiv::EditorTextController;
using kiv::TextSelection;

// The pane's text controller as an editor view uses it.
class EditorTextControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void aTextEditShowsAndEditsTheDocument() {
    EditorTextController controller("a\nb");
    QTextEdit view;
    view.setDocument(controller.document());
    QCOMPARE(view.document(), controller.document());
    QSignalSpy changed(&controller, &EditorTextController::changed);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, "c");
    QCOMPARE(controller.text(), QStringLiteral("a\nbc"));
    QCOMPARE(controller.selection(), TextSelection::collapsed(4));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!controller.document()->isUndoAvailable());
  }

  void aWriteChangesTextAndSelectionInOneNotification() {
    EditorTextController controller("x");
    QSignalSpy changed(&controller, &EditorTextController::changed);
    controller.setValue("y\nz", TextSelection::collapsed(3));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(controller.document()->toPlainText(), QStringLiteral("y\nz"));
    controller.setValue("y\nz", TextSelection::collapsed(3));
    QCOMPARE(changed.size(), 1);
    controller.setSelection(TextSelection::collapsed(1));
    QCOMPARE(changed.size(), 2);
  }

  void formatChangesAreNoEdits() {
    EditorTextController controller("12 + 3");
    QSignalSpy changed(&controller, &EditorTextController::changed);
    QTextCursor cursor(controller.document());
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QCOMPARE(changed.size(), 0);
  }

  void keepsNonBreakingSpaces() {
    EditorTextController controller;
    QTextCursor cursor(controller.document());
    cursor.insertText(QStringLiteral("1\u00a0000"));
    QCOMPARE(controller.text(), QStringLiteral("1\u00a0000"));
  }

  // The caret's line as counting the line feeds before it gives it, whatever the text holds.
  void theCaretLineIsTheLineOfTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextSelection>("selection");
    QTest::newRow("start") << "a\nb" << TextSelection::collapsed(0);
    QTest::newRow("end") << "a\nb\n" << TextSelection::collapsed(4);
    QTest::newRow("after a line feed") << "a\nb" << TextSelection::collapsed(2);
    QTest::newRow("upstream before a line feed") << "a\nb" << TextSelection{2, 2, true};
    QTest::newRow("a range's extent") << "a\nb\nc" << TextSelection::range(5, 1);
    QTest::newRow("no selection") << "a\nb" << TextSelection{};
    QTest::newRow("beyond the text") << "a\nb" << TextSelection::collapsed(40);
    QTest::newRow("paragraph separators")
        << QStringLiteral("a\u2029b\nc\u2028d") << TextSelection::collapsed(7);
    QTest::newRow("carriage returns") << "a\r\nb\rc" << TextSelection::collapsed(6);
  }
  void theCaretLineIsTheLineOfTheCaret() {
    QFETCH(QString, text);
    QFETCH(TextSelection, selection);
    EditorTextController controller;
    controller.setValue(text, selection);
    QCOMPARE(controller.caretLine(), kiv::caretLineOf(text, selection));
    // And after an edit made in the document.
    QTextCursor end(controller.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nz"));
    controller.setSelection(selection);
    QCOMPARE(controller.caretLine(), kiv::caretLineOf(controller.text(), selection));
  }

  // Edits made in the document one after another, "from:to:inserted", or a write of the whole text
  // "=text"; a reader keeps the text after every `kept`-th step (0: none), as the sheet, the undo
  // history and the engine's request each keep one for a while; `prepared`: the window made ready
  // for typing after each text written whole, as it does once a sheet has its first answer, and
  // for the next key after each key, as it does once the key is answered. The
  // text is each time the text edited, and what a reader kept stays as it was, however the next
  // edit is made.
  void eachEditGivesItsTextAndLeavesWhatOthersKeep_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<bool>("longSheet");
    const QStringList atTheEnd = {"5:5:1", "6:6:2", "7:7:3", "7:8:", "6:7:", "6:6:\n"};
    const QStringList atTheStart = {"0:0:x", "0:0:y", "0:2:", "0:0:\n", "0:1:"};
    const QStringList inTheMiddle = {"2:2:7", "3:3:8", "2:4:", "1:3:z", "2:2:\n\n"};
    const QStringList mixed = {"0:0:1\n2\n", "2:9:= 4\nd", "=a = 1", "5:5:0", "0:6:", "0:0:q"};
    for (const bool prepared : {false, true}) {
      for (const int kept : {0, 1, 2}) {
        QString held = kept == 0   ? QStringLiteral("kept by none")
                       : kept == 1 ? QStringLiteral("each kept")
                                   : QStringLiteral("every other kept");
        if (prepared) held += QStringLiteral(", made ready for typing");
        QTest::newRow(qPrintable("typing at the end, " + held)) << atTheEnd << kept << prepared << false;
        QTest::newRow(qPrintable("typing at the start, " + held)) << atTheStart << kept << prepared << false;
        QTest::newRow(qPrintable("editing in the middle, " + held))
            << inTheMiddle << kept << prepared << false;
        QTest::newRow(qPrintable("pastes and writes, " + held)) << mixed << kept << prepared << false;
      }
    }
    // A sheet long enough that rooms for its first keys are made while it opens, typed into before
    // it was made ready (as before its first answer).
    for (const int kept : {0, 1}) {
      const QString held = kept == 0 ? QStringLiteral("kept by none") : QStringLiteral("each kept");
      QTest::newRow(qPrintable("a long sheet typed into at once, " + held))
          << inTheMiddle << kept << false << true;
      QTest::newRow(qPrintable("a long sheet pasted and written, " + held)) << mixed << kept << false << true;
    }
  }
  void eachEditGivesItsTextAndLeavesWhatOthersKeep() {
    QFETCH(QStringList, steps);
    QFETCH(int, kept);
    QFETCH(bool, prepared);
    QFETCH(bool, longSheet);
    QString start = QStringLiteral("a = 1\nb = 2\nc = 3");
    if (longSheet) start += QStringLiteral("\nx = 1 * 3").repeated(110000);
    // A long sheet is given to the editor as it is made, or written into it whole (as a sheet shown).
    EditorTextController controller(longSheet && kept != 0 ? QString() : start);
    if (longSheet && kept != 0) controller.setText(start);
    const QString opened = controller.text();  // the sheet keeps the text it opened with
    if (prepared) controller.prepareForTyping();
    // The copies made while it opens usually come before the first key, as before a slow answer.
    if (longSheet) QTest::qWait(300);
    QString expected = start;
    std::vector<std::pair<QString, QString>> keptTexts;  // a reader's copy, and what it held then
    for (int i = 0; i < steps.size(); ++i) {
      QString step = steps.at(i);
      step.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
      if (step.startsWith(QLatin1Char('='))) {
        expected = step.mid(1);
        controller.setText(expected);
        if (prepared) controller.prepareForTyping();
      } else {
        const int from = step.section(QLatin1Char(':'), 0, 0).toInt();
        const int to = step.section(QLatin1Char(':'), 1, 1).toInt();
        const QString inserted = step.section(QLatin1Char(':'), 2);
        QTextCursor cursor(controller.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        if (inserted.isEmpty()) {
          cursor.removeSelectedText();
        } else {
          cursor.insertText(inserted);
        }
        expected.replace(from, to - from, inserted);
        if (prepared) controller.prepareForNextKey();  // as each key's answer does
      }
      QCOMPARE(controller.text(), expected);
      if (kept != 0 && i % kept == 0) {
        const QString copy = controller.text();
        keptTexts.emplace_back(copy, QString(copy.constData(), copy.size()));
      }
      for (const auto& [copy, then] : keptTexts) QCOMPARE(copy, then);
      QCOMPARE(opened, start);
    }
    QCOMPARE(controller.document()->toPlainText(), expected);
  }

  // The text of a long sheet changed in place keeps a small share of room to spare: grown by
  // doubling, it and the text before the last key would each hold room for a second sheet.
  void typingKeepsTheTextNearItsSize() {
    QString start;
    for (int i = 0; i < 20000; ++i) start += QStringLiteral("x%1 = %1 * 3\n").arg(i);
    for (const bool prepared : {false, true}) {
      EditorTextController controller(start);
      if (prepared) controller.prepareForTyping();
      QTextCursor cursor(controller.document());
      for (const QString& key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("\n"),
                                 QStringLiteral("3"), QStringLiteral("4")}) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(key);
        const QString text = controller.text();
        QVERIFY2(text.capacity() <= text.size() + text.size() / 8 + 64,
                 qPrintable(QStringLiteral("room for %1 characters after \"%2\"%3")
                                .arg(text.capacity())
                                .arg(key, prepared ? QStringLiteral(", made ready for typing") : QString())));
      }
    }
  }

  // Keys typed while another holds each text before them (as the engine's request does): every
  // new text is a copy, and each asks for the room of the one before, so that the one freed is
  // taken again rather than the heap growing by a text every few keys.
  void textsTypedWhileOthersHoldThemTakeOneRoom() {
    QString start;
    for (int i = 0; i < 20000; ++i) start += QStringLiteral("x%1 = %1 * 3\n").arg(i);
    EditorTextController controller(start);
    controller.prepareForTyping();
    QTextCursor cursor(controller.document());
    std::vector<QString> held;
    std::vector<qsizetype> rooms;
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}) {
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(key);
      held.push_back(controller.text());
      rooms.push_back(held.back().capacity());
    }
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    rooms.push_back(controller.text().capacity());
    for (const qsizetype room : rooms) QCOMPARE(room, rooms.front());
  }

  // Copies made off the interface thread: each holds the text it was made from with room to
  // spare, and is the taker's alone.
  void copiesAreMadeInTheBackgroundForTheFirstKeys() {
    const QString text = QStringLiteral("x = 1 * 3\n").repeated(20000);
    kiv::TypingRooms rooms;
    rooms.makeInBackground(text);
    std::vector<QString> taken;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (QString room = rooms.takeReady(); !room.isNull(); room = rooms.takeReady())
            taken.push_back(std::move(room));
          return taken.size() == kiv::TypingRooms::kRooms;
        }(),
        20000);
    QCOMPARE(rooms.coming(), size_t{0});
    QVERIFY(rooms.takeReady().isNull());
    for (QString& room : taken) {
      QVERIFY(room.isDetached());
      QVERIFY(room.capacity() > text.size());
      QCOMPARE(room, text);
    }
  }

  // An earlier text is written into only once no one else holds it, brought up to date with the
  // edits made since; one too far behind, or past the few kept, is let go.
  void spareTextsAreWrittenIntoOnlyWhenNoOneElseHoldsThem() {
    using kiv::SpareTexts;
    using kiv::TextChange;
    SpareTexts spares;
    QString opened = QString::fromUtf8("a = 1");  // of its own memory, as a text read from disk
    spares.add(kiv::typingRoomOf(opened));
    const TextChange first{5, 0, QStringLiteral("2")};
    spares.edited(opened, first);  // "a = 12"; the sheet still holds "a = 1"
    QCOMPARE(spares.size(), size_t{2});
    std::optional<QString> text = spares.takeUpToDate(6, 7);
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("a = 12"));
    QVERIFY(text->capacity() >= 7);
    QVERIFY(!spares.takeUpToDate(6, 7));  // the opened text is the sheet's too
    QCOMPARE(opened, QStringLiteral("a = 1"));
    opened = QString();
    text = spares.takeUpToDate(6, 7);
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("a = 12"));
    QCOMPARE(spares.size(), size_t{0});

    spares.add(kiv::typingRoomOf(QStringLiteral("b")));
    QString before = QString::fromUtf8("b");
    for (size_t i = 0; i <= SpareTexts::kMostBehind; ++i) {
      const TextChange key{static_cast<int>(before.size()), 0, QStringLiteral("+")};
      spares.edited(before, key);
      before = key.appliedTo(before);
    }
    QVERIFY(spares.size() <= SpareTexts::kMost);
    text = spares.takeUpToDate(before.size(), before.size());
    QVERIFY(text);
    QCOMPARE(*text, before);  // the nearest, one key behind, came up to date
  }

  void scrollRequestsReachOnlyAnAttachedView() {
    EditorTextController controller;
    QSignalSpy scroll(&controller, &EditorTextController::scrollRequested);
    controller.setScrollOffset(40);
    QCOMPARE(controller.scrollOffset(), 0.0);
    controller.requestScroll(10);
    controller.setAttachedToView(true);
    controller.requestScroll(20);
    QCOMPARE(scroll.size(), 1);
    QCOMPARE(controller.scrollOffset(), 40.0);
  }
};

KIV_TEST_MAIN(EditorTextControllerTest)
#include "editor_text_controller_test.moc"
