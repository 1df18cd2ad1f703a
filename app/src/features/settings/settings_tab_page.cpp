#include <QVBoxLayout>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {

SettingsTabPage::SettingsTabPage(SettingsController* controller, QWidget* parent)
    : QScrollArea(parent), m_controller(controller) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
