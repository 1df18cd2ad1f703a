#include "kiv/app/features/plots/plot3d_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kiv {

std::optional<QString> plotlyLibraryPath() {
  const QString fileName = QStringLiteral("plotly-%1.min.js").arg(QLatin1String(kPlotlyVersion));
  QStringList candidates;
  const QString overridePath = qEnvironmentVariable("KIV_PLOTLY_JS");
  if (!overridePath.isEmpty()) candidates << overridePath;
  if (QCoreApplication::instance()) {
    const QDir appDir(QCoreApplication::applicationDirPath());
    candidates << appDir.filePath(fileName) << appDir.filePath(QStringLiteral("../share/kiv/") + fileName);
  }
#ifdef KIV_PLOTLY_BUILD_COPY
  candidates << QStringLiteral(KIV_PLOTLY_BUILD_COPY);
#endif
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return std::nullopt;
}

std::optional<QString> plotlyScriptTag() {
  const std::optional<QString> path = plotlyLibraryPath();
  if (!path) return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = QString::fromUtf8(file.readAll());
  // The text sits inside a script element: no "</script" may end it early.
  text.replace(QStringLiteral("</script"), QStringLiteral("<\\/script"), Qt::CaseInsensitive);
  return QStringLiteral("<script>") + text + QStringLiteral("</script>");
}

}  // namespace kiv
