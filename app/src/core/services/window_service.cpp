/*
 * Drives one borrowed window from set-up to closing. After initialize has applied the stored
 * bounds and flags, it installs the service as an event filter, and from then on moves, resizes
 * and state changes flow back into the preferences. With interception on, closing takes two
 * passes: the first close event is swallowed while the preferences are flushed and the
 * before-close handler runs, then finishClosing closes again with m_closingForReal set, which lets
 * the event through. Generated pages go to private temporary folders, and their paths are
 * remembered so that openUrl accepts them.
 */
#include "kiv/app/core/services/window_service.h"

#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>
#include <algorithm>

#include "kiv/app/core/services/ui_prefs.h"

namespace kiv {
namespace {

// The window may start up to 100 pixels beyond the left edge, but not above the top, where its
// title bar would be out of reach.
constexpr int kMinLeft = -100;
constexpr int kMaxLeft = 8000;
constexpr int kMinTop = 0;
constexpr int kMaxTop = 6000;
constexpr char kExportPrefix[] = "kiv_plot_";
constexpr qint64 kStaleExportSeconds = 24 * 60 * 60;

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

WindowService::WindowService() : WindowService(Dependencies{}) {}

WindowService::WindowService(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)), m_closeTimer(m_dependencies.makeTimer()) {
  // Filled in once here, so that openUrl can call it without a check.
  if (!m_dependencies.openUrl)
    m_dependencies.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

WindowService& WindowService::instance() {
  static WindowService* const service = new WindowService();
  return *service;
}

QString WindowService::windowTitle() {
  return QStringLiteral("Kiv — Smart Document Calculator");
}

// A stored (-500.4, 9000) becomes (-100, 6000).
QPoint WindowService::clampedPosition(const QPointF& topLeft) {
  return QPoint(std::clamp(qRound(topLeft.x()), kMinLeft, kMaxLeft),
                std::clamp(qRound(topLeft.y()), kMinTop, kMaxTop));
}

// "a/b.c" becomes "a_b_c". Replacing slashes and dots keeps the name inside the folder it is
// joined to; an empty name stays empty.
QString WindowService::safeFileName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                      c == u'_' || c == u'-';
    if (!kept) c = u'_';
  }
  return safe;
}

UiPrefs& WindowService::prefs() const {
  return m_dependencies.prefs ? *m_dependencies.prefs : UiPrefs::instance();
}

void WindowService::initialize(QWidget& window) {
  if (m_window) return;
  // On a worker: the temporary folder may take long to list, and the window needs none of it.
  QThreadPool::globalInstance()->start(
      [root = tempRoot(), now = QDateTime::currentDateTime()] { removeStaleExportFoldersIn(root, now); });
  const auto bounds = prefs().windowBounds();
  window.setWindowFlag(Qt::FramelessWindowHint, true);
  window.setMinimumSize(kMinimumSize);
  // The minimum size is already set, so stored bounds of 200 by 150 open at 540 by 360.
  window.resize(bounds ? bounds->size().toSize() : kDefaultSize);
  if (bounds) {
    window.move(clampedPosition(bounds->topLeft()));
  } else if (const QScreen* screen = window.screen()) {
    const QRect available = screen->availableGeometry();
    window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
  }
  // Added after the normal geometry, so that leaving the maximised state has a size and place to
  // return to.
  if (prefs().windowMaximized()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  // From here on isInitialized() is true; applyAlwaysOnTop below does nothing without this
  // pointer.
  m_window = &window;
  if (prefs().alwaysOnTop()) setAlwaysOnTop(true);
  applyAlwaysOnTop();
  window.show();
  window.activateWindow();
  // Installed after the window is shown, so that the events sent by the set-up above are not
  // stored as the user's changes.
  window.installEventFilter(this);
  // The filter missed state changes made before it was installed, so the state is read from the
  // window once.
  setMaximized(window.isMaximized());
}

void WindowService::setTitle(const QString& title) {
  if (m_window) {
    m_window->setWindowTitle(title);
  } else {
    QGuiApplication::setApplicationDisplayName(title);
  }
}

// An empty handler still turns interception on; closing then flushes the preferences and finishes
// at once.
void WindowService::setBeforeCloseHandler(BeforeCloseHandler handler) {
  m_beforeClose = std::move(handler);
  if (m_window) m_interceptClose = true;
}

void WindowService::minimize() {
  if (m_window) m_window->showMinimized();
}

void WindowService::toggleMaximize() {
  if (!m_window) return;
  if (m_window->isMaximized()) {
    m_window->showNormal();
  } else {
    m_window->showMaximized();
  }
  // A repeat is ignored by setMaximized, so this is harmless when the state-change event has
  // already reported the same value.
  setMaximized(m_window->isMaximized());
}

void WindowService::close() {
  // With interception on, the close event leads to handleCloseRequest.
  if (m_window) {
    m_window->close();
  } else {
    QCoreApplication::quit();
  }
}

// Once finishClosing has run the close is already queued and cannot be called back. Before that
// the timer must be stopped, or it would close the window when kCloseWait runs out.
void WindowService::cancelClose() {
  if (m_closingForReal) return;
  m_closeTimer->stop();
  m_closeInProgress = false;
}

void WindowService::startDragging() {
  if (m_window && m_window->windowHandle()) m_window->windowHandle()->startSystemMove();
}

void WindowService::toggleAlwaysOnTop() {
  setAlwaysOnTop(!m_alwaysOnTop);
  prefs().setAlwaysOnTop(m_alwaysOnTop);
  applyAlwaysOnTop();
}

bool WindowService::openUrl(const QString& address) {
  const QUrl url(address);
  if (!url.isValid()) return false;
  // The path is made absolute, the same form in which openHtmlInBrowser stores it.
  const bool writtenByUs =
      url.isLocalFile() && m_writtenFiles.contains(QFileInfo(url.toLocalFile()).absoluteFilePath());
  if (!isWebAddress(url) && !writtenByUs) return false;
  return m_dependencies.openUrl(url);
}

QString WindowService::tempRoot() const {
  return m_dependencies.tempRoot.isEmpty() ? QDir::tempPath() : m_dependencies.tempRoot;
}

// Until automatic removal is switched off, each early return deletes the folder and whatever was
// written to it.
bool WindowService::openHtmlInBrowser(const QString& html, const QString& name) {
  // QTemporaryDir makes a folder of a fresh name that only this user may enter (0700).
  QTemporaryDir folder(QDir(tempRoot()).filePath(QLatin1String(kExportPrefix) + QStringLiteral("XXXXXX")));
  if (!folder.isValid()) return false;
  const QString path =
      QFileInfo(folder.filePath(safeFileName(name) + QStringLiteral(".html"))).absoluteFilePath();
  QFile file(path);
  // NewOnly: the file is created here, never an existing one (or a link) written through.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const QByteArray bytes = html.toUtf8();
  // The flush pushes buffered bytes out, so a full disk shows up here and not after success was
  // assumed.
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written) return false;   // the folder and what is in it go with `folder`
  folder.setAutoRemove(false);  // the browser reads the page after we return
  // Must come before openUrl, which refuses a local file that is not in this set.
  m_writtenFiles.insert(path);
  return openUrl(QUrl::fromLocalFile(path).toString());
}

int WindowService::removeStaleExportFoldersIn(const QString& tempRoot, const QDateTime& now) {
  const QDir root(tempRoot);
  int removed = 0;
  const QFileInfoList folders = root.entryInfoList({QLatin1String(kExportPrefix) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& folder : folders) {
    // The temporary folder may be shared, so a folder of the same prefix that belongs to another
    // user is left alone.
    if (folder.isSymLink() || folder.ownerId() != ::getuid()) continue;
    // A folder aged exactly 86400 seconds stays and one of 86401 goes; a time in the future gives
    // a negative age and stays.
    if (folder.lastModified().secsTo(now) <= kStaleExportSeconds) continue;
    if (QDir(folder.absoluteFilePath()).removeRecursively()) ++removed;
  }
  return removed;
}

bool WindowService::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: recordWindowBounds(); break;
    case QEvent::WindowStateChange: {
      const bool maximized = m_window->isMaximized();
      // Compared before setMaximized updates m_maximized; in the reverse order the two would be
      // equal and the change would not be stored.
      if (maximized != m_maximized) prefs().setWindowMaximized(maximized);
      setMaximized(maximized);
      break;
    }
    case QEvent::Close:
      if (m_interceptClose && !m_closingForReal) {
        // Ignoring the event keeps the window open, and returning true keeps the event from
        // reaching the window itself.
        event->ignore();
        handleCloseRequest();
        return true;
      }
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void WindowService::setMaximized(bool maximized) {
  if (m_maximized == maximized) return;
  m_maximized = maximized;
  emit maximizedChanged(maximized);
}

void WindowService::setAlwaysOnTop(bool onTop) {
  if (m_alwaysOnTop == onTop) return;
  m_alwaysOnTop = onTop;
  emit alwaysOnTopChanged(onTop);
}

void WindowService::applyAlwaysOnTop() {
  if (!m_window) return;
  // Read before the flag changes, because the change itself hides the window.
  const bool visible = m_window->isVisible();
  m_window->setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
  if (visible) m_window->show();  // changing a flag hides the window
}

void WindowService::recordWindowBounds() {
  // Only a normal window's bounds are kept, so restoring from maximised finds them again.
  if (!m_window || m_window->isMaximized() || m_window->isMinimized() || m_window->isFullScreen()) return;
  const QRect frame = m_window->geometry();
  prefs().setWindowBounds(QRectF(frame));
}

void WindowService::handleCloseRequest() {
  // A further close while the handler is still working is swallowed without starting it twice.
  if (m_closeInProgress) return;
  m_closeInProgress = true;
  // Recorded before the flush, so that the last geometry is written now and does not depend on the
  // delayed save.
  recordWindowBounds();
  prefs().flush();
  if (!m_beforeClose) {
    finishClosing();
    return;
  }
  // A handler that hangs delays the closing by kCloseWait at most.
  m_closeTimer->start(kCloseWait, [this] { finishClosing(); });
  // The handler may call done after the service is gone; the guarded pointer then makes it do
  // nothing.
  QPointer<WindowService> self(this);
  m_beforeClose([self] {
    if (self) self->finishClosing();
  });
}

// Reached from the handler's done, from the timer, or directly when there is no handler. The first
// arrival wins, so a done that comes after the timeout has no effect.
void WindowService::finishClosing() {
  if (m_closingForReal) return;
  m_closingForReal = true;
  m_closeTimer->stop();
  // Queued: a handler that finishes at once does so inside the close event, where Qt refuses
  // a second close.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // When the window is gone or refuses to close, the application is ended directly.
        if (!m_window || !m_window->close()) QCoreApplication::quit();
      },
      Qt::QueuedConnection);
}

}  // namespace kiv

#include "moc_window_service.cpp"
