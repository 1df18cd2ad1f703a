/*
 * Turns each engine operation into one call through m_caller: the arguments are written to a
 * buffer in parameter order, the call id selects the operation, and the reply comes back as the
 * requested result type or as an error. Texts pass through utf8 first, and calls without arguments
 * share noArguments. The writing lambdas capture the parameters by reference, so they must not be
 * kept or run after the method has returned.
 */
#include "kiv/app/api/engine_lib_api.h"

namespace kiv {
namespace {

using wire::CallId;

// The size is passed on in bytes, not characters, so embedded zeros survive: "é" is one QChar but
// gives two bytes.
std::string utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Writes nothing: the call has no arguments.
void noArguments(ArgumentBuffer&) {}

}  // namespace

EngineResult<ActivitySnapshot> EngineLibApi::activityCommand(const QString& activityId, ActivityCommand command) {
  return m_caller.call<ActivitySnapshot>(
      CallId::ActivityCommand,
      [&](ArgumentBuffer& out) {
        out.write(utf8(activityId));
        out.write(command);
      },
      /*hasErrorText=*/true);
}

// A false inside the result is the engine's answer, while a failed call is an error instead, so
// callers must check both.
EngineResult<bool> EngineLibApi::deleteGlobalFunction(const QString& name) {
  return m_caller.call<bool>(CallId::DeleteGlobalFunction, [&](ArgumentBuffer& out) { out.write(utf8(name)); });
}

EngineResult<DocumentEvaluationResultDto> EngineLibApi::evaluateDocumentScoped(const QString& text,
                                                                              const QString& scopeId) {
  return m_caller.call<DocumentEvaluationResultDto>(CallId::EvaluateDocumentScoped, [&](ArgumentBuffer& out) {
    out.write(utf8(text));
    out.write(utf8(scopeId));
  });
}

EngineResult<FxStatusDto> EngineLibApi::getExchangeRateStatus() {
  return m_caller.call<FxStatusDto>(CallId::GetExchangeRateStatus, noArguments);
}

EngineResult<RollHistory> EngineLibApi::getRollHistory(const QString& scopeId, uint64_t lineIndex) {
  return m_caller.call<RollHistory>(CallId::GetRollHistory, [&](ArgumentBuffer& out) {
    out.write(utf8(scopeId));
    out.write(lineIndex);
  });
}

EngineResult<std::vector<std::string>> EngineLibApi::getStreamSlice(const QString& text, uint64_t lineIndex,
                                                                    uint64_t offset, uint64_t count) {
  return m_caller.call<std::vector<std::string>>(CallId::GetStreamSlice, [&](ArgumentBuffer& out) {
    // lineIndex, offset and count share one type, so writing them in another order would still
    // compile but put each value in the wrong place.
    out.write(utf8(text));
    out.write(lineIndex);
    out.write(offset);
    out.write(count);
  });
}

EngineResult<std::vector<UnitInfoDto>> EngineLibApi::getSupportedUnits() {
  return m_caller.call<std::vector<UnitInfoDto>>(CallId::GetSupportedUnits, noArguments);
}

EngineResult<bool> EngineLibApi::importFunctionsJson(const QString& json) {
  return m_caller.call<bool>(CallId::ImportFunctionsJson, [&](ArgumentBuffer& out) { out.write(utf8(json)); });
}

EngineResult<std::string> EngineLibApi::listGlobalFunctionsJson() {
  return m_caller.call<std::string>(CallId::ListGlobalFunctionsJson, noArguments);
}

EngineResult<bool> EngineLibApi::refreshExchangeRates() {
  return m_caller.call<bool>(CallId::RefreshExchangeRates, noArguments);
}

// No value is decoded here: the caller learns only whether the call succeeded or its error.
EngineStatus EngineLibApi::rerollScopedLine(const QString& scopeId, uint64_t lineIndex) {
  return m_caller.callForStatus(CallId::RerollScopedLine, [&](ArgumentBuffer& out) {
    out.write(utf8(scopeId));
    out.write(lineIndex);
  });
}

EngineResult<bool> EngineLibApi::updateEngineConfigJson(const QString& json) {
  return m_caller.call<bool>(CallId::UpdateEngineConfigJson, [&](ArgumentBuffer& out) { out.write(utf8(json)); });
}

}  // namespace kiv
