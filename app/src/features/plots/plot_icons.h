#pragma once

#include <QIcon>

namespace kiv {

// The line icons of the plot badge and viewer, drawn as masks to tint (see tintedPixmap).
QIcon lineChartIcon();
QIcon tuneIcon();
QIcon openInBrowserIcon();
QIcon plusIcon();
QIcon minusIcon();
QIcon chevronLeftIcon();
QIcon chevronRightIcon();
QIcon resetZoomIcon();
QIcon eyeIcon();
QIcon eyeOffIcon();

}  // namespace kiv
