#pragma once

#include <QDateTime>
#include <QList>

#include "kiv/app/core/model/scratchpad_page.h"

namespace kiv {

// The three sample sheets a new workspace starts with, freshly built, all modified at now.
QList<ScratchpadPage> starterPages(const QDateTime& now);

}  // namespace kiv
