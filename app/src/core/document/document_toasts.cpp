/*
 * Packs the message's theme icon, action label and callback into toast options for AppToast; a
 * null context returns before anything is built or shown.
 */
#include "kiv/app/core/document/document_toasts.h"

#include "kiv/app/core/widgets/app_toast.h"

namespace kiv {

void showDocumentToast(QWidget* context, const QString& message, const char* themeIcon,
                       const QString& actionLabel, std::function<void()> onAction) {
  if (!context) return;
  ToastOptions options;
  options.icon = QIcon::fromTheme(QString::fromLatin1(themeIcon));
  options.actionLabel = actionLabel;
  options.onAction = std::move(onAction);
  AppToast::show(context, message, std::move(options));
}

}  // namespace kiv
