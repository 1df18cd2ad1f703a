#pragma once

#include <QDateTime>
#include <QString>

namespace kiv {

// A new scope key for a sheet made while the program runs: "page_", microseconds since the Unix
// epoch, "_" and a process-wide counter raised before each use (the first id ends in "_1").
QString makePageId(const QDateTime& now);

}  // namespace kiv
