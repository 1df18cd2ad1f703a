#pragma once

#include <QString>
#include <functional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/util/expected.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {

class FunctionStore;

// Puts a text at the editor's caret in place of its selection.
using InsertCallback = std::function<void(const QString& text)>;

// One synchronous evaluation of a sheet text under a scope key: the engine's result, or the text
// of the failure (engine not ready, engine error).
using ScopedEvaluation =
    std::function<Expected<DocumentEvaluationResultDto, QString>(const QString& text, const QString& scope)>;

// What the function windows work with: the library and the engine. Tests hand in their own.
struct StudioServices {
  FunctionStore* store = nullptr;
  ScopedEvaluation evaluate;

  // The application's library and the engine library's evaluation call.
  static StudioServices standard();
};

// The interface text of the function windows for an English text.
inline QString studioText(const char* english) {
  return translatedKitText(english);
}

}  // namespace kiv
