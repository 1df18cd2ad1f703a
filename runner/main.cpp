#include <QApplication>

#include "command_line.h"
#include "run_kiv.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Read after QApplication has taken its own options out of argv.
  return kiv::runKiv(kiv::commandLineArguments(argc, argv));
}
