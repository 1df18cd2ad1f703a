#pragma once

#include <QLoggingCategory>

namespace kiv {

// The runner's messages about starting and the single instance ("kiv.runner").
Q_DECLARE_LOGGING_CATEGORY(runnerLog)

}  // namespace kiv
