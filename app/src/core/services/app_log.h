#pragma once

#include <QLoggingCategory>

namespace kiv {

// The application's messages for whoever reads its output ("kiv.app"); QT_LOGGING_RULES turns
// them on or off like any Qt category.
Q_DECLARE_LOGGING_CATEGORY(appLog)

}  // namespace kiv
