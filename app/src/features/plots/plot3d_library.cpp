#include "kiv/app/features/plots/plot3d_library.h"

#include "kiv/app/core/services/embedded_assets.h"

namespace kiv {

QString plotlyScriptTag() {
  QString text = QString::fromUtf8(embeddedAsset(EmbeddedAsset::plotly));
  // The text sits inside a script element: no "</script" may end it early.
  text.replace(QStringLiteral("</script"), QStringLiteral("<\\/script"), Qt::CaseInsensitive);
  return QStringLiteral("<script>") + text + QStringLiteral("</script>");
}

}  // namespace kiv
