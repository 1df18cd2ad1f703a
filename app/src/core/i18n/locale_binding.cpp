#include "kiv/app/core/i18n/locale_binding.h"

#include "kiv/app/core/i18n/locale_controller.h"

namespace kiv {

LocaleBinding::LocaleBinding(QWidget& root, LocaleController& controller)
    : QObject(&root), m_root(&root), m_controller(controller) {
  connect(&controller, &LocaleController::changed, this, &LocaleBinding::apply);
  apply();
}

void LocaleBinding::apply() {
  if (m_root) m_root->window()->setLayoutDirection(m_controller.textDirection());
}

}  // namespace kiv
