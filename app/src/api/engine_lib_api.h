#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_binding.h"
#include "kiv/app/api/engine_call.h"
#include "kiv/app/api/engine_error.h"

namespace kiv {

// One operation per engine call the application makes: each encodes its arguments, calls the
// engine by the call's id and decodes the typed result. Texts are sent as UTF-8.
class EngineLibApi {
 public:
  explicit EngineLibApi(EngineBinding& binding) : m_caller(binding) {}

  // The only call with an error side: its status-1 text comes back as an ActivityError.
  EngineResult<ActivitySnapshot> activityCommand(const QString& activityId, ActivityCommand command);
  EngineResult<bool> deleteGlobalFunction(const QString& name);
  EngineResult<DocumentEvaluationResultDto> evaluateDocumentScoped(const QString& text, const QString& scopeId);
  EngineResult<FxStatusDto> getExchangeRateStatus();
  EngineResult<RollHistory> getRollHistory(const QString& scopeId, uint64_t lineIndex);
  EngineResult<std::vector<std::string>> getStreamSlice(const QString& text, uint64_t lineIndex, uint64_t offset,
                                                        uint64_t count);
  EngineResult<std::vector<UnitInfoDto>> getSupportedUnits();
  EngineResult<bool> importFunctionsJson(const QString& json);
  EngineResult<std::string> listGlobalFunctionsJson();
  EngineResult<bool> refreshExchangeRates();
  EngineStatus rerollScopedLine(const QString& scopeId, uint64_t lineIndex);
  EngineResult<bool> updateEngineConfigJson(const QString& json);

 private:
  EngineCaller m_caller;
};

}  // namespace kiv
