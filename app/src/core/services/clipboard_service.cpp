/*
 * Puts a text on the system clipboard and confirms it with a toast; the fixed message is
 * translated before the label is joined on, so the label appears exactly as the caller gave it.
 */
#include "kiv/app/core/services/clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>

#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {

QPointer<ToastWidget> ClipboardService::copy(QWidget* context, const QString& text, const QString& label) {
  if (text.isEmpty()) return nullptr;
  QGuiApplication::clipboard()->setText(text);
  QString message = translatedKitText("Copied to clipboard");
  if (!label.isEmpty()) message += QStringLiteral(": ") + label;
  ToastOptions options;
  options.icon = copyIcon();
  return AppToast::show(context, message, std::move(options));
}

}  // namespace kiv
