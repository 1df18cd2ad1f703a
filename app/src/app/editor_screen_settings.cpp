// The editor screen's way into the settings window: the command palette, the title bar, the
// footer, the about box and the open-settings shortcut all end here.
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/features/settings/settings_center_dialog.h"

namespace kiv {

void EditorScreen::openSettings() {
  SettingsCenterDialog::show(this);
}

}  // namespace kiv
