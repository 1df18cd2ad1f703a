#pragma once

#include <QDateTime>

namespace kiv::test {

// The clock of the sheet and workspace reading tests.
inline const QDateTime kNow(QDate(2026, 3, 1), QTime(9, 5, 7, 250));

}  // namespace kiv::test
