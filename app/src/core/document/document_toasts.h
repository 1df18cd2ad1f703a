#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kiv {

// A toast of the document commands on context's window, with an icon of the platform's theme
// and, when given, an action; nothing once the context is gone.
void showDocumentToast(QWidget* context, const QString& message, const char* themeIcon,
                       const QString& actionLabel = {}, std::function<void()> onAction = {});

}  // namespace kiv
