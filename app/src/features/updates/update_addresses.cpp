#include "kiv/app/features/updates/update_addresses.h"

// The build defines both (empty unless the build names them).
#ifndef KIV_UPDATE_ADDRESS
#define KIV_UPDATE_ADDRESS ""
#endif
#ifndef KIV_DOWNLOAD_ADDRESS
#define KIV_DOWNLOAD_ADDRESS ""
#endif

namespace kiv {

QString builtUpdateAddress() {
  return QStringLiteral(KIV_UPDATE_ADDRESS);
}

QString builtDownloadAddress() {
  return QStringLiteral(KIV_DOWNLOAD_ADDRESS);
}

}  // namespace kiv
