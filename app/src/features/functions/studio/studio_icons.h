#pragma once

#include <QIcon>

namespace kiv {

// The line icons of the function windows, drawn as masks to tint like the kit's own.
QIcon playIcon();
QIcon plusIcon();
QIcon swapIcon();
QIcon codeIcon();
QIcon tuneIcon();
QIcon rerunIcon();
QIcon duplicateIcon();
QIcon editIcon();
QIcon deleteIcon();
QIcon resetIcon();
QIcon uploadIcon();
QIcon downloadIcon();
QIcon pasteIcon();
QIcon clearIcon();

}  // namespace kiv
