#pragma once

#include <QtGlobal>

namespace kiv {

// While it lives, a fatal message of Qt's ends the program with a message of ours and the exit code
// of a start without a window, instead of Qt's abort: it guards the making of the QApplication,
// where no display or no usable platform plugin is fatal. Other messages are written as Qt would.
class WindowSystemStartGuard {
 public:
  WindowSystemStartGuard();
  ~WindowSystemStartGuard();
  WindowSystemStartGuard(const WindowSystemStartGuard&) = delete;
  WindowSystemStartGuard& operator=(const WindowSystemStartGuard&) = delete;

 private:
  QtMessageHandler m_previous;
};

}  // namespace kiv
