#include "app_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "kiv/app/app/app_entry.h"

namespace kiv {

AppWindow::AppWindow(QStringList arguments, Dependencies dependencies)
    : m_arguments(std::move(arguments)), m_dependencies(std::move(dependencies)) {
  if (!m_dependencies.createView) m_dependencies.createView = createRootView;
  if (!m_dependencies.quit) m_dependencies.quit = [] { QCoreApplication::exit(0); };
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  applyFrameTheme();
}

AppWindow::~AppWindow() {
  if (m_quitWhenDestroyed) m_dependencies.quit();
}

bool AppWindow::create(const QString& title, QPoint origin, QSize size) {
  hide();
  delete m_view;
  setWindowTitle(title);
  // Qt scales these logical units to the screen itself.
  move(origin);
  resize(size);
  QWidget* view = m_dependencies.createView(this, m_arguments);
  if (view == nullptr) return false;
  attachView(view);
  // Shown once events run, so that a window state the application set while starting stands.
  QTimer::singleShot(0, this, &AppWindow::showAtFirstFrame);
  return true;
}

void AppWindow::attachView(QWidget* view) {
  m_view = view;
  view->setParent(this);
  layout()->addWidget(view);
  // Shown now, not on a later turn as a layout shows a child: the keys typed while the view was
  // made wait in the queue ahead of that turn, and must find the view's focus widget as the
  // window's, also while the window is not active yet.
  if (isVisible()) view->show();
  focusView();
}

void AppWindow::showAtFirstFrame() {
  if (isVisible()) return;
  show();
  // Without a window manager nothing activates a new window: ask for it, so typed keys reach the
  // sheet at once.
  activateWindow();
}

void AppWindow::activate() {
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void AppWindow::focusView() {
  if (m_view && !m_view->isAncestorOf(focusWidget())) m_view->setFocus(Qt::ActiveWindowFocusReason);
}

void AppWindow::applyFrameTheme() {
  m_frameScheme = systemColorScheme();
  QPalette own = palette();
  own.setColor(QPalette::Window, frameColor(m_frameScheme));
  setPalette(own);
}

bool AppWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate: focusView(); break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange: applyFrameTheme(); break;
    default: break;
  }
  return QWidget::event(event);
}

}  // namespace kiv

#include "moc_app_window.cpp"
