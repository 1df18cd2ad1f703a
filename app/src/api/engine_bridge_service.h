#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "kiv/app/api/engine_lib.h"

namespace kiv {

// The one door through which the application starts the engine and makes every engine call. Each
// call answers its typed result or an EngineError; nothing is sent before the engine is loaded.
class EngineBridgeService : public QObject {
  Q_OBJECT

 public:
  explicit EngineBridgeService(EngineLib& lib, QObject* parent = nullptr);

  // The process-wide service over EngineLib::instance(). Create it first on the interface thread.
  static EngineBridgeService& instance();

  // Loads and starts the engine once; later calls after a success complete at once.
  QFuture<EngineStatus> initialize();
  bool isInitialized() const { return m_initialized; }

  EngineResult<std::vector<UnitInfoDto>> getSupportedUnits();
  // lineIndex is 0-based; a negative one travels as its 64-bit two's complement.
  EngineResult<RollHistory> rollHistory(const QString& scopeId, int64_t lineIndex);
  EngineStatus rerollLine(int64_t lineIndex, const QString& scopeId);

  EngineResult<ActivitySnapshot> activityCommand(const QString& activityId, ActivityCommand command);
  EngineResult<bool> deleteGlobalFunction(const QString& name);
  EngineResult<DocumentEvaluationResultDto> evaluateDocumentScoped(const QString& text, const QString& scopeId);
  EngineResult<FxStatusDto> getExchangeRateStatus();
  EngineResult<RollHistory> getRollHistory(const QString& scopeId, uint64_t lineIndex);
  EngineResult<std::vector<std::string>> getStreamSlice(const QString& text, uint64_t lineIndex, uint64_t offset,
                                                        uint64_t count);
  EngineResult<bool> importFunctionsJson(const QString& json);
  EngineResult<std::string> listGlobalFunctionsJson();
  EngineResult<bool> refreshExchangeRates();
  EngineStatus rerollScopedLine(const QString& scopeId, uint64_t lineIndex);
  EngineResult<bool> updateEngineConfigJson(const QString& json);

 private:
  template <typename Call>
  auto withApi(Call&& call) -> decltype(call(std::declval<EngineLibApi&>())) {
    EngineResult<EngineLibApi*> api = m_lib.api();
    if (!api) return unexpected(api.error());
    return call(*api.value());
  }

  EngineLib& m_lib;
  bool m_initialized = false;
};

}  // namespace kiv
