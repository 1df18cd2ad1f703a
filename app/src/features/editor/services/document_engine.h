#pragma once

#include <QString>
#include <cstdint>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_error.h"

namespace kiv {

class EngineBridgeService;

// The engine calls the document controller makes, each under the scope key of a sheet.
class DocumentEngine {
 public:
  virtual ~DocumentEngine() = default;
  virtual EngineResult<DocumentEvaluationResultDto> evaluateDocumentScoped(const QString& text,
                                                                           const QString& scopeId) = 0;
  // Makes the engine forget the cached dice roll of one line of one scope.
  virtual EngineStatus rerollLine(int64_t lineIndex, const QString& scopeId) = 0;
};

// The calls through the engine bridge service.
class BridgeDocumentEngine final : public DocumentEngine {
 public:
  explicit BridgeDocumentEngine(EngineBridgeService& service) : m_service(service) {}
  EngineResult<DocumentEvaluationResultDto> evaluateDocumentScoped(const QString& text,
                                                                   const QString& scopeId) override;
  EngineStatus rerollLine(int64_t lineIndex, const QString& scopeId) override;

 private:
  EngineBridgeService& m_service;
};

}  // namespace kiv
