#include "kiv/app/app/start_command.h"

#include <QEvent>
#include <QTimer>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/document/document_controller.h"

namespace kiv {
namespace {

// Waits for the screen to be shown and for its first results, then runs the command once, on a later
// turn so that the results are painted first, and goes.
class StartCommandWatch : public QObject {
 public:
  StartCommandWatch(EditorScreen& screen, QString id, std::function<void(const QString&)> reportUnknown)
      : QObject(&screen), m_screen(screen), m_id(std::move(id)), m_reportUnknown(std::move(reportUnknown)) {
    connect(&screen.controller().pane(EditorPane::Main), &PaneSession::resultChanged, this,
            &StartCommandWatch::check);
    screen.installEventFilter(this);
    check();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_screen && event->type() == QEvent::Show) check();
    return false;
  }

 private:
  void check() {
    if (m_due || !m_screen.isVisible() || !m_screen.controller().pane(EditorPane::Main).result()) return;
    m_due = true;
    QTimer::singleShot(0, this, [this] {
      if (!m_screen.runCommand(m_id) && m_reportUnknown) {
        m_reportUnknown(QStringLiteral("The command palette has no command \"%1\".").arg(m_id));
      }
      deleteLater();
    });
  }

  EditorScreen& m_screen;
  QString m_id;
  std::function<void(const QString&)> m_reportUnknown;
  bool m_due = false;
};

}  // namespace

void runCommandAtStart(EditorScreen& screen, const QString& id,
                       std::function<void(const QString&)> reportUnknown) {
  new StartCommandWatch(screen, id, std::move(reportUnknown));
}

}  // namespace kiv
