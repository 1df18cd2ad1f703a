#pragma once

#include <QIcon>

namespace kiv {

// The line icons that more than one part of the window shows (title bar, results column, settings,
// footer and status bar), drawn as masks to tint (see tintedPixmap).
QIcon searchIcon();
QIcon calculatorIcon();
QIcon functionsIcon();  // a sigma
QIcon settingsIcon();
QIcon helpIcon();
QIcon moreDotsIcon();
QIcon minimizeIcon();
QIcon maximizeIcon();
QIcon restoreIcon();
QIcon closeIcon();
QIcon pinIcon();
QIcon insightsIcon();
QIcon sweepIcon();
QIcon infoIcon();
QIcon checkIcon();
QIcon errorOutlineIcon();
QIcon gridIcon();
QIcon plusIcon();
QIcon minusIcon();
QIcon editIcon();      // a pencil
QIcon tuneIcon();      // three sliders
QIcon refreshIcon();   // a clockwise arrow round a circle
QIcon resetIcon();     // an anticlockwise arrow: back to the defaults
QIcon uploadIcon();    // an arrow rising out of a tray
QIcon downloadIcon();  // an arrow coming down into a tray
QIcon globeIcon();
QIcon keyboardIcon();
QIcon paletteIcon();
QIcon numberedListIcon();
QIcon currencyExchangeIcon();
QIcon saveIcon();      // a floppy disk
QIcon saveAsIcon();    // a floppy disk with a plus
QIcon fileIcon();      // a page with a folded corner
QIcon fileOpenIcon();  // a page with an arrow coming out
QIcon folderIcon();
QIcon folderOpenIcon();
QIcon graduationCapIcon();
QIcon openBookIcon();  // two pages spread open
QIcon menuBookIcon();  // a closed book with lines on its cover  // two arrows going opposite ways

}  // namespace kiv
