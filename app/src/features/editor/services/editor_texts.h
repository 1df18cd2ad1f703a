#pragma once

#include <QString>

#include "core/widgets/kit_text.h"

namespace kiv {

// The interface text of the editor's controller for an English text: English only until the
// language controller exists, and the one place to change when it does.
inline QString translatedEditorText(const char* english) {
  return translatedKitText(english);
}

}  // namespace kiv
