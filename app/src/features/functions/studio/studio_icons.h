#pragma once

#include <QIcon>

#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {

// The line icons of the function windows, drawn as masks to tint like the kit's own (the reset,
// upload and download arrows are the kit's).
QIcon playIcon();
QIcon swapIcon();
QIcon codeIcon();
QIcon rerunIcon();
QIcon duplicateIcon();
QIcon deleteIcon();
QIcon pasteIcon();
QIcon clearIcon();

}  // namespace kiv
