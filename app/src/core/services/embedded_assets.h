#pragma once

#include <QByteArray>

namespace kiv {

// The files compiled into the program (app/assets, listed by kiv_embed_asset in app/CMakeLists.txt).
enum class EmbeddedAsset {
  // docs/guide.json: the guide's sections and pages.
  guide,
  // plotly/plotly-*.min.js: the plotting library that exported 3-D pages carry inside them.
  plotly,
};

// The bytes of an embedded file, exactly as in the file; they live as long as the program.
QByteArray embeddedAsset(EmbeddedAsset asset);

}  // namespace kiv
