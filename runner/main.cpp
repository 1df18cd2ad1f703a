#include <QApplication>
#include <memory>

#include "command_line.h"
#include "run_kiv.h"
#include "window_system_start.h"

int main(int argc, char** argv) {
  auto guard = std::make_unique<kiv::WindowSystemStartGuard>();
  QApplication application(argc, argv);
  guard.reset();
  // Read after QApplication has taken its own options out of argv.
  return kiv::runKiv(kiv::commandLineArguments(argc, argv));
}
