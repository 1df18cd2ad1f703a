/*
 * Passes engine calls on to the EngineLibApi that m_lib hands out. withApi asks for it anew on
 * each call and returns the error, without running the lambda, when there is none. Start-up goes
 * through initialize, which remembers a success in m_initialized; the calls themselves do not
 * consult that flag.
 */
#include "kiv/app/api/engine_bridge_service.h"

namespace kiv {

EngineBridgeService::EngineBridgeService(EngineLib& lib, QObject* parent) : QObject(parent), m_lib(lib) {}

EngineBridgeService& EngineBridgeService::instance() {
  // Allocated and not deleted, so no destructor runs at process exit. The object belongs to the
  // thread that makes the first call here, and the continuation in initialize runs on that thread.
  static EngineBridgeService* service = new EngineBridgeService(EngineLib::instance());
  return *service;
}

QFuture<EngineStatus> EngineBridgeService::initialize() {
  if (m_initialized) return QtFuture::makeReadyFuture(EngineStatus(std::monostate{}));
  // With this object as context, the continuation is dropped if the object is destroyed first,
  // which keeps the captured pointer valid. The flag is set when the reply arrives, so a second
  // call before that, or after a failure, reaches init again; init answers TwiceInitialised once
  // the library is bound.
  return m_lib.init().then(this, [this](EngineStatus status) {
    if (status) m_initialized = true;
    return status;
  });
}

EngineResult<std::vector<UnitInfoDto>> EngineBridgeService::getSupportedUnits() {
  return withApi([](EngineLibApi& api) { return api.getSupportedUnits(); });
}

EngineResult<RollHistory> EngineBridgeService::rollHistory(const QString& scopeId, int64_t lineIndex) {
  // The conversion is modulo 2^64: line -1 is sent as 18446744073709551615.
  return getRollHistory(scopeId, static_cast<uint64_t>(lineIndex));
}

EngineStatus EngineBridgeService::rerollLine(int64_t lineIndex, const QString& scopeId) {
  // The argument order changes here: line first in this method, scope first in rerollScopedLine.
  return rerollScopedLine(scopeId, static_cast<uint64_t>(lineIndex));
}

EngineResult<ActivitySnapshot> EngineBridgeService::activityCommand(const QString& activityId,
                                                                   ActivityCommand command) {
  // Capturing by reference is enough because withApi runs the lambda before it returns.
  return withApi([&](EngineLibApi& api) { return api.activityCommand(activityId, command); });
}

EngineResult<bool> EngineBridgeService::deleteGlobalFunction(const QString& name) {
  return withApi([&](EngineLibApi& api) { return api.deleteGlobalFunction(name); });
}

EngineResult<DocumentEvaluationResultDto> EngineBridgeService::evaluateDocumentScoped(const QString& text,
                                                                                     const QString& scopeId) {
  return withApi([&](EngineLibApi& api) { return api.evaluateDocumentScoped(text, scopeId); });
}

EngineResult<FxStatusDto> EngineBridgeService::getExchangeRateStatus() {
  return withApi([](EngineLibApi& api) { return api.getExchangeRateStatus(); });
}

EngineResult<RollHistory> EngineBridgeService::getRollHistory(const QString& scopeId, uint64_t lineIndex) {
  return withApi([&](EngineLibApi& api) { return api.getRollHistory(scopeId, lineIndex); });
}

EngineResult<std::vector<std::string>> EngineBridgeService::getStreamSlice(const QString& text, uint64_t lineIndex,
                                                                           uint64_t offset, uint64_t count) {
  return withApi([&](EngineLibApi& api) { return api.getStreamSlice(text, lineIndex, offset, count); });
}

EngineResult<bool> EngineBridgeService::importFunctionsJson(const QString& json) {
  return withApi([&](EngineLibApi& api) { return api.importFunctionsJson(json); });
}

EngineResult<std::string> EngineBridgeService::listGlobalFunctionsJson() {
  return withApi([](EngineLibApi& api) { return api.listGlobalFunctionsJson(); });
}

EngineResult<bool> EngineBridgeService::refreshExchangeRates() {
  return withApi([](EngineLibApi& api) { return api.refreshExchangeRates(); });
}

EngineStatus EngineBridgeService::rerollScopedLine(const QString& scopeId, uint64_t lineIndex) {
  return withApi([&](EngineLibApi& api) { return api.rerollScopedLine(scopeId, lineIndex); });
}

EngineResult<bool> EngineBridgeService::updateEngineConfigJson(const QString& json) {
  return withApi([&](EngineLibApi& api) { return api.updateEngineConfigJson(json); });
}

}  // namespace kiv
