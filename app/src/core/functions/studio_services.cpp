/*
 * Wires the function windows to the application's shared store and to the engine client, whose
 * sheet evaluation it wraps in a plain callback.
 */
#include "kiv/app/core/functions/studio_services.h"

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/functions/function_store.h"

namespace kiv {

StudioServices StudioServices::standard() {
  StudioServices services;
  services.store = &FunctionStore::instance();
  services.evaluate = [](const QString& text,
                         const QString& scope) -> Expected<DocumentEvaluationResultDto, QString> {
    EngineResult<DocumentEvaluationResultDto> result =
        EngineClient::instance().call<calls::EvaluateDocumentScoped>({wireText(text), wireText(scope)});
    // Only the message text is passed on, as ScopedEvaluation's error is a QString.
    if (!result) return unexpected(result.error().message);
    return std::move(result).value();
  };
  return services;
}

}  // namespace kiv
