#pragma once

#include <QString>

#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {

// The interface text of the editor's controller for an English text.
inline QString translatedEditorText(const char* english) {
  return translatedKitText(english);
}

}  // namespace kiv
