#pragma once

#include <QString>

namespace kiv {

// The addresses this build was made with: the published version file and the download page.
// Either is empty when the build names none.
QString builtUpdateAddress();
QString builtDownloadAddress();

}  // namespace kiv
