#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_call.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/codec/calls.h"

namespace kiv {

namespace calls = wire::calls;

// The application's one way to make an engine call: client.call<calls::X>({...}) with the call's
// arguments as the codec declares them (kiv/codec/calls.h), answering its declared reply or an
// EngineError. Arguments are encoded in their declared order and the reply decoded by its declared
// type, so no call is written out by hand here. A call without a reply answers EngineStatus.
class EngineClient {
 public:
  explicit EngineClient(EngineTransport& transport) : m_transport(transport) {}

  // The client over the engine library (EngineLib::instance()); start the library first.
  static EngineClient& instance();

  template <class Call>
  EngineResult<typename Call::Reply> call(const typename Call::Args& args = {}) {
    static_assert(Call::info.entry != wire::CallEntry::Async, "init_app is made by EngineLib at start-up");
    using Reply = typename Call::Reply;
    std::optional<Reply> reply;
    std::optional<EngineError> failure = m_transport.exchange(
        Call::info.id,
        [&args](ArgumentSink& out) {
          Call::Args::fields(args, [&out](const auto& argument) { out.write(argument); });
        },
        [&reply](std::span<const uint8_t> message) {
          return readResultMessage(
              message, [&reply](wire::WireReader& in) { reply = wire::wire_read<Reply>(in); },
              wire::kHasErrorSide<Call>);
        });
    if (failure) return unexpected(std::move(*failure));
    return std::move(*reply);
  }

  // Makes a call without waiting for it: `done` gets its reply or failure later, on `receiver`'s
  // thread while the receiver lives, unless the request is abandoned first (a failure to send may
  // come before this returns). Answers the ticket that abandon takes.
  template <class Call>
  int64_t send(const typename Call::Args& args, QObject* receiver,
               std::function<void(EngineResult<typename Call::Reply>)> done) {
    static_assert(Call::info.entry == wire::CallEntry::Either, "the call is made asynchronously");
    using Reply = typename Call::Reply;
    // Decoded where the message arrives; only the decoded reply reaches the receiver's thread.
    auto decode = [done](std::span<const uint8_t> message) -> std::function<void()> {
      std::optional<Reply> reply;
      std::optional<EngineError> failure = readResultMessage(
          message, [&reply](wire::WireReader& in) { reply = wire::wire_read<Reply>(in); },
          wire::kHasErrorSide<Call>);
      auto result =
          std::make_shared<EngineResult<Reply>>(failure ? EngineResult<Reply>(unexpected(std::move(*failure)))
                                                        : EngineResult<Reply>(std::move(*reply)));
      return [done, result] { done(std::move(*result)); };
    };
    return m_transport.send(
        Call::info.id,
        [&args](ArgumentSink& out) {
          Call::Args::fields(args, [&out](const auto& argument) { out.write(argument); });
        },
        receiver, std::move(decode), [done](const EngineError& failure) { done(unexpected(failure)); });
  }

  // Drops the answer of a request made with send.
  void abandon(int64_t ticket) { m_transport.abandon(ticket); }

 private:
  EngineTransport& m_transport;
};

}  // namespace kiv
