#include "kiv/app/core/services/embedded_assets.h"

// Each file's first byte and the byte after its last, placed in the program by the sources that
// kiv_embed_asset generates.
extern "C" const char kiv_asset_guide_begin[];
extern "C" const char kiv_asset_guide_end[];
extern "C" const char kiv_asset_plotly_begin[];
extern "C" const char kiv_asset_plotly_end[];

namespace kiv {
namespace {

QByteArray embeddedBytes(const char* begin, const char* end) {
  return QByteArray::fromRawData(begin, end - begin);
}

}  // namespace

QByteArray embeddedAsset(EmbeddedAsset asset) {
  switch (asset) {
    case EmbeddedAsset::guide: return embeddedBytes(kiv_asset_guide_begin, kiv_asset_guide_end);
    case EmbeddedAsset::plotly: return embeddedBytes(kiv_asset_plotly_begin, kiv_asset_plotly_end);
  }
  return {};
}

}  // namespace kiv
