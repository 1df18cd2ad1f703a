#include "runner_log.h"

namespace kiv {

Q_LOGGING_CATEGORY(runnerLog, "kiv.runner")

}  // namespace kiv
