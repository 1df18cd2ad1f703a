#pragma once

#include <QIcon>

namespace kiv {

// The line icons of the 3-D badge and studio, drawn as masks to tint (see tintedPixmap).
QIcon cubeIcon();
QIcon pauseIcon();
QIcon orbitIcon();    // a circling arrow
QIcon opacityIcon();  // a half-filled drop
QIcon focusIcon();    // four corner brackets round a dot
QIcon videoCameraIcon();

}  // namespace kiv
