#pragma once

#include <signal.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/model/workspace_encoding.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "run_kiv.h"
#include "support/test_patience.h"

// The real program (the runner, the application and the engine library beside kiv) run in a child
// process of a test program, with a typist inside it that presses one key every few milliseconds at
// the end of the sheet, as a user would. The parent writes the sheet first, reads what the child
// says it typed and when, and reads what reached the disk.
namespace kiv::typing {

// Set in the child: the milliseconds between keys, after how many keys the window is moved, and
// after how many the typist has the sheet evaluated anew and, while that runs, ends the program.
constexpr const char* kIntervalVariable = "KIV_TYPIST_INTERVAL_MS";
constexpr const char* kMoveAfterVariable = "KIV_TYPIST_MOVE_AFTER";
constexpr const char* kEndAfterVariable = "KIV_TYPIST_END_AFTER";
// Set in the child for a typist that starts as soon as the program's first window shows, before
// the sheet is in place, and presses its keys on that window as the keyboard does: Ctrl+End,
// Return, then letters, KIV_TYPIST_KEYS keys in all.
constexpr const char* kFromShownVariable = "KIV_TYPIST_FROM_SHOWN";
constexpr const char* kKeysVariable = "KIV_TYPIST_KEYS";
// Where the child moves its window to.
inline const QRect kMovedBounds{123, 77, 900, 640};

// The character of the nth key pressed (from 1): the letters a to z, round and round.
inline QChar keyText(int n) {
  return QChar(u'a' + (n - 1) % 26);
}

// The text the first n keys typed.
inline QString typedText(int n) {
  QString text;
  for (int i = 1; i <= n; ++i) text += keyText(i);
  return text;
}

inline bool isTypist() {
  return qEnvironmentVariableIsSet(kIntervalVariable);
}

// The user changes the places shown, so that the whole sheet is evaluated anew, and at once ends
// the program as log-out or Ctrl+C does. Reported on standard output: whether the sheet was then
// still being evaluated.
inline void endWhileEvaluating(QWidget& window) {
  auto* screen = window.findChild<EditorScreen*>();
  SettingsController& settings = SettingsController::instance();
  settings.setDecimalPrecision(settings.preferences().decimalPrecision + 1);
  const bool evaluating = screen && screen->controller().pane(EditorPane::Main).isEvaluating();
  std::printf("ending %s\n", evaluating ? "while evaluating" : "idle");
  std::fflush(stdout);
  ::raise(SIGTERM);
}

inline QTextEdit* sheetEditor() {
  if (auto* focused = qobject_cast<QTextEdit*>(QApplication::focusWidget())) return focused;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (auto* editor : top->findChildren<QTextEdit*>())
      if (editor->isVisible()) return editor;
  }
  return nullptr;
}

// The nth key of a typist from the window's showing: Ctrl+End, Return, then the letters a, b, ...
struct WindowKey {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};
inline WindowKey windowKey(int n) {
  if (n == 1) return {Qt::Key_End, Qt::ControlModifier, QString()};
  if (n == 2) return {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
  const QChar letter = keyText(n - 2);
  return {Qt::Key_A + (letter.unicode() - u'a'), Qt::NoModifier, QString(letter)};
}

// Notes the first top-level window shown: the program shows its window before it puts the sheet
// in place.
class FirstWindowShown final : public QObject {
 public:
  std::function<void(QWidget*)> onShown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && onShown && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      std::exchange(onShown, nullptr)(static_cast<QWidget*>(watched));
    }
    return false;
  }
};

// The child of a typist from the window's showing. From the moment the window shows, a thread of
// its own queues one key every interval for the interface thread, which handles them when it gets
// to them (once the sheet is in place), as the system's queue of a busy window does. Reported on
// standard output: "typed N MS", "handled N", "first handled after N typed", and once every key is
// handled the main editor's lines and last line ("screen LINES TEXT"); then the program is ended
// as log-out does. With KIV_TYPIST_END_AFTER the thread instead ends the program after that many
// keys, and says whether the window still opened ("ending while opening").
[[noreturn]] inline void runWindowTypist() {
  const int interval = qEnvironmentVariableIntValue(kIntervalVariable);
  const int keys = qEnvironmentVariableIntValue(kKeysVariable);
  const int endAfter = qEnvironmentVariableIntValue(kEndAfterVariable);
  std::atomic<bool> stop{false};
  std::atomic<int> typed{0};
  std::atomic<int> handled{0};
  std::thread keyboard;
  QPointer<QWidget> window;
  const auto press = [&](int n) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle) return;
    if (n == 1) std::printf("first handled after %d typed\n", typed.load());
    const WindowKey key = windowKey(n);
    // As the platform hands a key to the window, shortcuts first; no event is run in between.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      qt_handleKeyEvent(handle, type, key.key, key.modifiers, key.text);
    handled = n;
    std::printf("handled %d %lld\n", n, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    if (n == keys && endAfter == 0) {
      if (QTextEdit* editor = sheetEditor()) {
        const QTextDocument* document = editor->document();
        std::printf("screen %d %s\n", document->blockCount(),
                    document->lastBlock().text().toUtf8().constData());
      }
      std::fflush(stdout);
      ::raise(SIGTERM);
    }
    std::fflush(stdout);
  };
  FirstWindowShown shown;
  shown.onShown = [&](QWidget* top) {
    window = top;
    keyboard = std::thread([&, interval, keys, endAfter] {
      auto next = std::chrono::steady_clock::now();
      for (int n = 1; !stop.load() && n <= keys; ++n) {
        QMetaObject::invokeMethod(
            qApp, [&press, n] { press(n); }, Qt::QueuedConnection);
        typed = n;
        std::printf("typed %d %lld\n", n, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        if (n == endAfter) {
          std::printf(handled.load() == 0 ? "ending while opening\n" : "ending after opening\n");
          std::fflush(stdout);
          ::raise(SIGTERM);
          return;
        }
        std::fflush(stdout);
        next += std::chrono::milliseconds(interval);
        std::this_thread::sleep_until(next);
      }
    });
  };
  qApp->installEventFilter(&shown);
  const int code = runKiv({});
  stop = true;
  if (keyboard.joinable()) keyboard.join();
  std::fflush(stdout);
  std::_Exit(code);
}

// The child: runs kiv with the typist and ends with its exit code. As a person's keyboard does, the
// typist presses keys at a steady pace whatever the window is doing: from the moment the sheet's
// window shows, a thread of its own queues one key every interval for the interface thread, which
// handles them when it gets to them. Each key is reported on standard output as "typed N MS" (N
// keys so far, MS the wall-clock time it was pressed), so a key that waited in the queue counts
// from when it was pressed.
[[noreturn]] inline void runTypingKiv() {
  if (qEnvironmentVariableIsSet(kFromShownVariable)) runWindowTypist();
  const int interval = qEnvironmentVariableIntValue(kIntervalVariable);
  const int moveAfter = qEnvironmentVariableIntValue(kMoveAfterVariable);
  const int endAfter = qEnvironmentVariableIntValue(kEndAfterVariable);
  std::atomic<bool> stop{false};
  std::thread keyboard;
  int handled = 0;
  // Handles the nth key on the interface thread.
  const auto press = [&handled, moveAfter, endAfter](int n) {
    QTextEdit* editor = sheetEditor();
    if (!editor) return;
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, keyText(n).toLatin1());
    handled = n;
    std::printf("handled %d\n", n);
    std::fflush(stdout);
    if (handled == moveAfter) {
      editor->window()->setGeometry(kMovedBounds);
      std::printf("moved\n");
      std::fflush(stdout);
    }
    if (handled == endAfter) endWhileEvaluating(*editor->window());
  };
  QTimer shown;
  QObject::connect(&shown, &QTimer::timeout, [&] {
    QTextEdit* editor = sheetEditor();
    if (!editor || !editor->window()->isVisible()) return;
    shown.stop();
    // A typist who ends the program stops typing first: on a busy machine the keys pressed after it
    // would queue ahead of the closing, as fast as they come, and hold the window open.
    keyboard = std::thread([&stop, &press, interval, endAfter] {
      auto next = std::chrono::steady_clock::now();
      for (int n = 1; !stop.load() && (endAfter == 0 || n <= endAfter); ++n) {
        QMetaObject::invokeMethod(
            qApp, [&press, n] { press(n); }, Qt::QueuedConnection);
        std::printf("typed %d %lld\n", n, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
        next += std::chrono::milliseconds(interval);
        std::this_thread::sleep_until(next);
      }
    });
  });
  shown.start(10);
  const int code = runKiv({});
  stop = true;
  if (keyboard.joinable()) keyboard.join();
  std::fflush(stdout);
  std::_Exit(code);
}

// The parent's side: a home folder of its own, the sheet written there, the child started and read.
class TypingKiv {
 public:
  struct Options {
    int intervalMs = 50;
    int moveAfter = 0;  // 0: the window stays where it is
    int endAfter = 0;   // 0: the typist never ends the program, else it types that many keys and no more
    // The typist starts when the window shows and types `keys` keys on the window (see
    // runWindowTypist), instead of typing at the end of the sheet once its editor shows.
    bool fromWindowShown = false;
    int keys = 0;
  };

  TypingKiv() { QDir(m_home.path()).mkpath(QStringLiteral(".kiv")); }
  ~TypingKiv() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(kiv::test::patienceMs());
    }
  }

  QString dataFolder() const { return QDir(m_home.path()).filePath(QStringLiteral(".kiv")); }
  QString workspaceFile() const { return QDir(dataFolder()).filePath(QStringLiteral("scratchpads.json")); }
  QString runtimeFolder() const { return m_home.path(); }

  // One sheet of this text with the caret at its end, unless told where.
  bool writeSheet(const QString& text, std::optional<int> caret = std::nullopt) {
    const ScratchpadPage page =
        ScratchpadPage(QStringLiteral("page_typed"), QStringLiteral("Typed"), text)
            .copyWith({.cursorOffset = caret.value_or(static_cast<int>(text.size()))});
    return writeWorkspace({page});
  }

  // A user who has seen the welcome tour: it does not open over the sheet (and take the keys).
  bool markTourSeen() {
    QFile marker(QDir(dataFolder()).filePath(QStringLiteral("onboarding.json")));
    return marker.open(QIODevice::WriteOnly) && marker.write("{\"tourVersion\": 1}") > 0;
  }

  // These open sheets, the first one active.
  bool writeWorkspace(const QList<ScratchpadPage>& pages) {
    // Written by the program's own writer, for the reason savedSheet() gives.
    const std::optional<QByteArray> json = encodeWorkspaceText(pages, 0, {});
    QFile file(workspaceFile());
    if (!json || !file.open(QIODevice::WriteOnly)) return false;
    return file.write(*json) == json->size();
  }

  bool start(const QString& testClass, Options options) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LOCALAPPDATA"));
    environment.remove(QStringLiteral("APPDATA"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    environment.insert(QStringLiteral("ENGINE_LIB_DIR"),
                       QFileInfo(QStringLiteral(KIV_PROGRAM_PATH)).absolutePath());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(kIntervalVariable), QString::number(options.intervalMs));
    environment.insert(QString::fromLatin1(kMoveAfterVariable), QString::number(options.moveAfter));
    environment.insert(QString::fromLatin1(kEndAfterVariable), QString::number(options.endAfter));
    if (options.fromWindowShown) {
      environment.insert(QString::fromLatin1(kFromShownVariable), QStringLiteral("1"));
      environment.insert(QString::fromLatin1(kKeysVariable), QString::number(options.keys));
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), {testClass});
    return m_process.waitForStarted(kiv::test::patienceMs());
  }

  QProcess& process() { return m_process; }

  // Reads what the child said so far.
  void readOutput() {
    static const QRegularExpression typedLine(QStringLiteral("^typed (\\d+) (\\d+)$"));
    while (m_process.canReadLine()) {
      const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
      const QRegularExpressionMatch match = typedLine.match(line);
      if (match.hasMatch()) {
        m_typedAt.insert(match.captured(1).toInt(), match.captured(2).toLongLong());
      } else if (line.startsWith(QLatin1String("handled "))) {
        const int key = line.section(QLatin1Char(' '), 1, 1).toInt();
        m_handledKeys = std::max(m_handledKeys, key);
        const QString at = line.section(QLatin1Char(' '), 2, 2);
        if (!at.isEmpty()) m_handledAt.insert(key, at.toLongLong());
      } else if (line == QLatin1String("moved")) {
        m_moved = true;
      } else if (line.startsWith(QLatin1String("ending "))) {
        m_endedWhileEvaluating = line == QLatin1String("ending while evaluating");
        m_endedWhileOpening = line == QLatin1String("ending while opening");
      } else if (line.startsWith(QLatin1String("first handled after "))) {
        m_typedBeforeFirstHandled = line.section(QLatin1Char(' '), 3, 3).toInt();
      } else if (line.startsWith(QLatin1String("screen "))) {
        m_screenLines = line.section(QLatin1Char(' '), 1, 1).toInt();
        m_screenLastLine = line.section(QLatin1Char(' '), 2);
      }
    }
  }

  int typedKeys() const { return static_cast<int>(m_typedAt.size()); }
  // When the window took each key, for a typist from the window's showing.
  const QMap<int, qint64>& handledAt() const { return m_handledAt; }
  // The keys the window's own thread has taken in, as against those pressed and still queued.
  int handledKeys() const { return m_handledKeys; }
  std::optional<qint64> typedAt(int key) const {
    return m_typedAt.contains(key) ? std::optional<qint64>(m_typedAt.value(key)) : std::nullopt;
  }
  bool moved() const { return m_moved; }
  // Whether the sheet was being evaluated when the typist ended the program.
  bool endedWhileEvaluating() const { return m_endedWhileEvaluating; }
  // Whether no key had been handled yet when the typist ended the program.
  bool endedWhileOpening() const { return m_endedWhileOpening; }
  // How many keys a typist from the window's showing had pressed when the first was handled.
  int typedBeforeFirstHandled() const { return m_typedBeforeFirstHandled; }
  // The main editor's lines and its last line once every key was handled.
  int screenLines() const { return m_screenLines; }
  QString screenLastLine() const { return m_screenLastLine; }

  // Waits (reading) until the condition holds; false after the time-out or when the child ended.
  bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(
               [&] {
                 readOutput();
                 return condition() || m_process.state() == QProcess::NotRunning;
               },
               timeoutMs) &&
           condition();
  }

  // The text of the saved sheet, when the workspace file reads.
  std::optional<QString> savedSheet() const {
    QFile file(workspaceFile());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read by the program's own reader: the child is this test program, built unoptimised, and a
    // JSON parser built into it here would stand in for the program's own there (the linker keeps
    // one copy of each), slowing down every start it times.
    const auto parsed = parseWorkspace(file.readAll(), QDateTime::currentDateTime());
    if (!parsed || !parsed.value() || parsed.value()->workspace.pages.isEmpty()) return std::nullopt;
    return parsed.value()->workspace.pages.first().content;
  }

  // How many keys the saved sheet holds after the original text, when it holds that text followed
  // by the keys in the order they were typed.
  std::optional<int> savedKeys(const QString& original) const {
    const std::optional<QString> saved = savedSheet();
    if (!saved || !saved->startsWith(original)) return std::nullopt;
    const QString tail = saved->mid(original.size());
    if (tail != typedText(static_cast<int>(tail.size()))) return std::nullopt;
    return static_cast<int>(tail.size());
  }

  // The same for a typist from the window's showing: how many of its keys the saved sheet holds
  // (Ctrl+End and Return leave a line feed after the original text, the letters follow it).
  std::optional<int> savedWindowKeys(const QString& original) const {
    const std::optional<QString> saved = savedSheet();
    if (!saved || !saved->startsWith(original)) return std::nullopt;
    const QString tail = saved->mid(original.size());
    if (tail.isEmpty()) return 0;
    if (!tail.startsWith(QLatin1Char('\n')) || tail.mid(1) != typedText(static_cast<int>(tail.size()) - 1))
      return std::nullopt;
    return static_cast<int>(tail.size()) + 1;
  }

 private:
  QTemporaryDir m_home;
  QProcess m_process;
  QMap<int, qint64> m_typedAt;
  QMap<int, qint64> m_handledAt;
  int m_handledKeys = 0;
  bool m_moved = false;
  bool m_endedWhileEvaluating = false;
  bool m_endedWhileOpening = false;
  int m_typedBeforeFirstHandled = 0;
  int m_screenLines = 0;
  QString m_screenLastLine;
};

}  // namespace kiv::typing
