#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/util/expected.h"
#include "kiv/codec/evaluation_delta.h"
#include "kiv/codec/result_message.h"
#include "kiv/codec/wire_error.h"

// An engine stand-in at the level of bytes: each call it knows is answered by a typed handler. The
// arguments are decoded and the reply encoded by the call's declaration in the codec, as the
// engine does, so the client under test makes exactly the calls the application makes. A handler
// answers the call's reply, or a failure text that goes back as the panic status; a call without
// a handler answers the panic status too.
class ScriptedCalls : public kiv::EngineTransport {
 public:
  template <class Call>
  using Answer = kiv::Expected<typename Call::Reply, QString>;

  ScriptedCalls() = default;
  ScriptedCalls(const ScriptedCalls&) = delete;
  ScriptedCalls& operator=(const ScriptedCalls&) = delete;

  template <class Call>
  void on(std::function<Answer<Call>(const typename Call::Args&)> handler) {
    m_handlers[Call::info.id] = [handler = std::move(handler)](const std::vector<uint8_t>& arguments) {
      kiv::wire::WireReader in(arguments.data(), arguments.size());
      const auto args = kiv::wire::wire_read<typename Call::Args>(in);
      in.expect_end(arguments.size());
      const Answer<Call> answer = handler(args);
      if (!answer) return kiv::wire::panic_message(answer.error().toStdString());
      return kiv::wire::success_message(answer.value());
    };
  }

  std::optional<kiv::EngineError> exchange(kiv::wire::CallId id, const ArgumentWriter& writeArguments,
                                           const ResultReader& readResult) override {
    Arguments arguments;
    writeArguments(arguments);
    return readResult(answer(id, arguments.bytes));
  }

  // While holdSent is set, a call sent without waiting gets its answer only at releaseHeld(): an
  // evaluation that runs for as long as the test wants.
  int64_t send(kiv::wire::CallId id, const ArgumentWriter& writeArguments, QObject* receiver,
               MessageReader readMessage, FailureHandler onFailure) override {
    if (!holdSent) return EngineTransport::send(id, writeArguments, receiver, readMessage, onFailure);
    Arguments arguments;
    writeArguments(arguments);
    m_held.push_back([this, id, bytes = std::move(arguments.bytes), readMessage = std::move(readMessage)] {
      readMessage(answer(id, bytes))();
    });
    return static_cast<int64_t>(m_held.size());
  }
  void releaseHeld() {
    holdSent = false;
    std::vector<std::function<void()>> held = std::move(m_held);
    for (const auto& deliver : held) deliver();
  }
  bool holdSent = false;
  // The calls sent and held so far.
  size_t heldCount() const { return m_held.size(); }

 private:
  std::vector<uint8_t> answer(kiv::wire::CallId id, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> message;
    try {
      auto handler = m_handlers.find(id);
      if (handler == m_handlers.end() && id == kiv::wire::CallId::EvaluateDocumentDelta) {
        message = wholeDelta(bytes);
      } else if (handler == m_handlers.end() && id == kiv::wire::CallId::EvaluateDocumentSplice) {
        // The stand-ins keep no text: the caller is asked for the whole text.
        message = kiv::wire::success_message(std::optional<kiv::DocumentEvaluationDeltaDto>{});
      } else {
        message = handler == m_handlers.end()
                      ? kiv::wire::panic_message("no scripted answer to call " + std::to_string(int(id)))
                      : handler->second(bytes);
      }
    } catch (const kiv::wire::WireError& error) {
      message = kiv::wire::panic_message(error.what());
    }
    return message;
  }

 public:
  // The client over this stand-in.
  kiv::EngineClient client{*this};

 private:
  std::vector<std::function<void()>> m_held;
  struct Arguments final : kiv::ArgumentSink {
    std::vector<uint8_t> bytes;
    void append(std::span<const uint8_t> more) override {
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
  };

  // A sheet evaluation asked for as a delta, answered by the handler of evaluate_document_scoped
  // with a whole answer: the stand-ins answer every evaluation from the text alone.
  std::vector<uint8_t> wholeDelta(const std::vector<uint8_t>& arguments) {
    using Delta = kiv::wire::calls::EvaluateDocumentDelta;
    using Scoped = kiv::wire::calls::EvaluateDocumentScoped;
    kiv::wire::WireReader in(arguments.data(), arguments.size());
    const auto args = kiv::wire::wire_read<Delta::Args>(in);
    in.expect_end(arguments.size());
    auto handler = m_handlers.find(Scoped::info.id);
    if (handler == m_handlers.end())
      return kiv::wire::panic_message("no scripted answer to a sheet evaluation");
    kiv::wire::WireWriter scoped;
    kiv::wire::wire_write(scoped, Scoped::Args{args.text, args.scope_id});
    std::vector<uint8_t> answer = handler->second(scoped.take());
    if (answer.empty() || answer[0] != 0) return answer;
    kiv::wire::WireReader reply(answer.data(), answer.size());
    reply.u8();
    auto whole = kiv::wire::wire_read<kiv::DocumentEvaluationResultDto>(reply);
    return kiv::wire::success_message(kiv::wire::full_evaluation_delta(std::move(whole), ++m_versions));
  }

  std::map<kiv::wire::CallId, std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>> m_handlers;
  uint64_t m_versions = 0;
};
