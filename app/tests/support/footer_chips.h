#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "kiv/app/features/status/telemetry_footer.h"

// Lets the status bar finish its queued rebuilds and drop the groups they replaced.
inline void settleFooter() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The footer element of that name under root, after the footer has settled; null when not shown.
template <typename T = kiv::TelemetryChip>
T* footerElement(QWidget* root, const QString& name) {
  settleFooter();
  return root->findChild<T*>(name);
}
