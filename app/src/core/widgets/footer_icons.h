#pragma once

#include <QIcon>

namespace kiv {

// The line icons of the footer, the status bar and the gallery and about dialogs, drawn as masks
// to tint (see tintedPixmap).
namespace footer_icons {

QIcon tabs();
QIcon warning();
QIcon sync();
QIcon bolt();
QIcon memory();
QIcon book();
QIcon document();
QIcon dropDown();
QIcon lock();
QIcon scale();
QIcon table();
QIcon openExternal();

}  // namespace footer_icons
}  // namespace kiv
