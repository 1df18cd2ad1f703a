#include "kiv/app/core/i18n/locale_binding.h"

#include "kiv/app/core/i18n/locale_controller.h"

namespace kiv {

LocaleBinding::LocaleBinding(QWidget& root, LocaleController& controller)
    : QObject(&root), m_root(&root), m_controller(controller) {
  connect(&controller, &LocaleController::changed, this, &LocaleBinding::apply);
  apply();
}

void LocaleBinding::apply() {
  if (!m_root) return;
  // The root may be shown inside the window or, under an interface scale, on its own: set both,
  // so the direction holds whichever way it is shown now or later.
  m_root->setLayoutDirection(m_controller.textDirection());
  m_root->window()->setLayoutDirection(m_controller.textDirection());
}

}  // namespace kiv

#include "moc_locale_binding.cpp"
