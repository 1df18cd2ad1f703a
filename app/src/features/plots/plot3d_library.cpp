#include "kiv/app/features/plots/plot3d_library.h"

// The bytes of the library, placed in the program by the generated plotly_blob.cpp.
extern "C" const char kiv_plotly_blob_begin[];
extern "C" const char kiv_plotly_blob_end[];

namespace kiv {

QByteArray plotlyLibraryBytes() {
  return QByteArray::fromRawData(kiv_plotly_blob_begin, kiv_plotly_blob_end - kiv_plotly_blob_begin);
}

QString plotlyScriptTag() {
  QString text = QString::fromUtf8(plotlyLibraryBytes());
  // The text sits inside a script element: no "</script" may end it early.
  text.replace(QStringLiteral("</script"), QStringLiteral("<\\/script"), Qt::CaseInsensitive);
  return QStringLiteral("<script>") + text + QStringLiteral("</script>");
}

}  // namespace kiv
