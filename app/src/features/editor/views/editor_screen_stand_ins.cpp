// Actions of the editor screen whose windows are provided by other features: each shows that it is
// not available yet (see seams.h). The feature that provides one deletes its stand-in here.
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/features/editor/views/editor_screen.h"

namespace kiv {
namespace {

void notAvailableYet(QWidget* context, const char* feature) {
  AppToast::show(context, QStringLiteral("Not available yet: ") + translatedKitText(feature));
}

}  // namespace

void EditorScreen::openSettings() {
  notAvailableYet(this, "Settings");
}

}  // namespace kiv
