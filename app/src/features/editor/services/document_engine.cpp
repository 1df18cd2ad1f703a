/*
 * Forwards the document controller's evaluate and reroll calls unchanged to the engine bridge
 * service, which is held by reference and must outlive this object.
 */
#include "kiv/app/features/editor/services/document_engine.h"

#include "kiv/app/api/engine_bridge_service.h"

namespace kiv {

EngineResult<DocumentEvaluationResultDto> BridgeDocumentEngine::evaluateDocumentScoped(
    const QString& text, const QString& scopeId) {
  return m_service.evaluateDocumentScoped(text, scopeId);
}

EngineStatus BridgeDocumentEngine::rerollLine(int64_t lineIndex, const QString& scopeId) {
  return m_service.rerollLine(lineIndex, scopeId);
}

}  // namespace kiv
