#pragma once

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

class UiPrefs;

// The application's own management of its frameless window: set-up from the saved bounds,
// the title-bar operations, keeping bounds and state in the interface preferences, a save step
// before the window closes, and opening addresses and generated pages in the system's handler.
class WindowService : public QObject {
  Q_OBJECT

 public:
  using UrlOpener = std::function<bool(const QUrl&)>;
  // Runs the work before the window closes and calls done when it has finished.
  using BeforeCloseHandler = std::function<void(std::function<void()> done)>;
  using TimerFactory = std::function<std::unique_ptr<SingleShotTimer>()>;

  static constexpr std::chrono::milliseconds kCloseWait{3000};
  static constexpr QSize kDefaultSize{980, 680};
  static constexpr QSize kMinimumSize{540, 360};

  struct Dependencies {
    UiPrefs* prefs = nullptr;  // none: the process-wide interface preferences
    UrlOpener openUrl;         // none: the desktop's default handler
    TimerFactory makeTimer = makeQtSingleShotTimer;
    QString tempRoot;  // none: the system's temporary folder
  };

  WindowService();
  explicit WindowService(Dependencies dependencies);
  static WindowService& instance();
  static QString windowTitle();

  // A saved position kept on a reachable part of the desktop.
  static QPoint clampedPosition(const QPointF& topLeft);
  // Every character outside A-Z, a-z, 0-9, "_" and "-" becomes "_".
  static QString safeFileName(const QString& name);

  bool isInitialized() const { return m_window != nullptr; }
  bool isMaximized() const { return m_maximized; }
  bool isAlwaysOnTop() const { return m_alwaysOnTop; }

  // Sets the window up once from the saved bounds and state; later calls do nothing.
  void initialize(QWidget& window);
  void setTitle(const QString& title);
  // Only a service that has a window intercepts closing to run the handler.
  void setBeforeCloseHandler(BeforeCloseHandler handler);
  void minimize();
  void toggleMaximize();
  void close();
  // Called by the before-close handler instead of its done: the window stays open and a later
  // close asks again.
  void cancelClose();
  void startDragging();
  void toggleAlwaysOnTop();

  // Hands an http or https address, or a file that this service wrote, to the default handler.
  // Any other address is refused. True when the handler was started.
  bool openUrl(const QString& address);
  // Writes the page to a new private folder "kiv_plot_…" (mode 0700, a unique name) as
  // name + ".html", created exclusively, and opens it. False when any step fails.
  bool openHtmlInBrowser(const QString& html, const QString& name);
  // Removes the "kiv_plot_" folders of this user under the temporary root that were last changed
  // more than a day before now; the window's set-up does this once at start, on a worker thread.
  // Answers how many.
  static int removeStaleExportFoldersIn(const QString& tempRoot, const QDateTime& now);

 signals:
  void maximizedChanged(bool maximized);
  void alwaysOnTopChanged(bool onTop);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  UiPrefs& prefs() const;
  QString tempRoot() const;
  void setMaximized(bool maximized);
  void setAlwaysOnTop(bool onTop);
  void applyAlwaysOnTop();
  void recordWindowBounds();
  void handleCloseRequest();
  void finishClosing();

  Dependencies m_dependencies;
  QPointer<QWidget> m_window;
  bool m_maximized = false;
  bool m_alwaysOnTop = false;
  bool m_interceptClose = false;
  bool m_closeInProgress = false;
  bool m_closingForReal = false;
  BeforeCloseHandler m_beforeClose;
  std::unique_ptr<SingleShotTimer> m_closeTimer;
  QSet<QString> m_writtenFiles;
};

}  // namespace kiv
