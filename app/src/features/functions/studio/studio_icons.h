#pragma once

#include <QIcon>

#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {

// The line icons of the function windows, drawn as masks to tint like the kit's own.
QIcon playIcon();
QIcon swapIcon();
QIcon codeIcon();
QIcon rerunIcon();
QIcon duplicateIcon();
QIcon deleteIcon();
QIcon resetIcon();
QIcon uploadIcon();
QIcon downloadIcon();
QIcon pasteIcon();
QIcon clearIcon();

}  // namespace kiv
