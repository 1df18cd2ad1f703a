#include <QVBoxLayout>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {

SettingsTabPage::SettingsTabPage(SettingsController* controller, QWidget* parent)
    : QScrollArea(parent), m_controller(controller) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // The page is no stop of its own for Tab: the keyboard goes from control to control, and the
  // page scrolls to show the one that takes the focus.
  setFocusPolicy(Qt::NoFocus);
  // The cards wrap and cut their texts to the page's width; what still cannot shrink that far (a long
  // word of some language) scrolls sideways rather than being cut off.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* content = new QWidget(this);
  m_column = new QVBoxLayout(content);
  m_column->setContentsMargins(16, 16, 16, 16);
  m_column->setSpacing(12);
  setWidget(content);
  if (controller) connect(controller, &SettingsController::changed, this, [this] { refresh(); });
}

void SettingsTabPage::addCard(SettingsSectionCard* card) {
  m_column->addWidget(card);
}

}  // namespace kiv

#include "moc_settings_tabs.cpp"
