#pragma once

#include <QIcon>

namespace kiv {

// The line icons of the footer, the status bar and the gallery and about dialogs, drawn as masks
// to tint (see tintedPixmap).
namespace footer_icons {

QIcon tabs();
QIcon numberedList();
QIcon warning();
QIcon currencyExchange();
QIcon refresh();
QIcon sync();
QIcon bolt();
QIcon memory();
QIcon palette();
QIcon tune();
QIcon minus();
QIcon plus();
QIcon book();
QIcon document();
QIcon dropDown();
QIcon globe();
QIcon lock();
QIcon scale();
QIcon table();
QIcon openExternal();

}  // namespace footer_icons
}  // namespace kiv
