#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/util/expected.h"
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
    std::vector<uint8_t> message;
    try {
      auto handler = m_handlers.find(id);
      message = handler == m_handlers.end()
                    ? kiv::wire::panic_message("no scripted answer to call " + std::to_string(int(id)))
                    : handler->second(arguments.bytes);
    } catch (const kiv::wire::WireError& error) {
      message = kiv::wire::panic_message(error.what());
    }
    return readResult(message);
  }

  // The client over this stand-in.
  kiv::EngineClient client{*this};

 private:
  struct Arguments final : kiv::ArgumentSink {
    std::vector<uint8_t> bytes;
    void append(std::span<const uint8_t> more) override {
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
  };

  std::map<kiv::wire::CallId, std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>> m_handlers;
};
