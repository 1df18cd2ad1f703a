/*
 * Defines the logging category behind appLog, which the header only declares.
 */
#include "kiv/app/core/services/app_log.h"

namespace kiv {

Q_LOGGING_CATEGORY(appLog, "kiv.app")

}  // namespace kiv
