#include "app_entry.h"

#include <QWidget>

namespace kiv {

// The editor screen is not part of the application yet: until it is, the window's content is empty.
QWidget* createRootView(QWidget* parent, const QStringList& arguments) {
  Q_UNUSED(arguments);
  return new QWidget(parent);
}

}  // namespace kiv
