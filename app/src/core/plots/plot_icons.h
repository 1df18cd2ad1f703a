#pragma once

#include <QIcon>

#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {

// The line icons of the plot badge and viewer, drawn as masks to tint (see tintedPixmap).
QIcon lineChartIcon();
QIcon openInBrowserIcon();
QIcon chevronLeftIcon();
QIcon chevronRightIcon();
QIcon resetZoomIcon();
QIcon eyeIcon();
QIcon eyeOffIcon();

}  // namespace kiv
