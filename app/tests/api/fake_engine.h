/*
 * Backs an engine binding with static functions that read and write one process-wide state, so a
 * test can steer and inspect what passes through it. A test resets the state, sets the answers or
 * the missing names, takes a binding and then reads the recorded calls and counters. Argument
 * buffers are handed over with each call and freed here, while a synchronous result stays with the
 * caller until it is returned for freeing. The live counters go back to zero when both sides have
 * kept to that.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiv/app/api/engine_binding.h"
#include "kiv/app/api/interface_hash.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/kiv_core.h"

// A stand-in for the engine library: its entries are plain functions over one shared state, bound
// through the same lookup as the real library. It records what the application sends and answers
// with the result message a test sets.
struct FakeEngine {
  struct Call {
    int32_t id;
    std::vector<uint8_t> arguments;  // the data-length prefix of the buffer
    int32_t capacity;
  };

  uint32_t hash = kiv::kAppInterfaceHash;
  // The braces make one byte of value 0, a message of just a status, not an empty vector.
  std::vector<uint8_t> answer{0};
  std::vector<uint8_t> startAnswer{0};
  std::vector<Call> calls;
  std::vector<Call> asyncCalls;
  std::vector<int32_t> resizes;  // new capacities asked for
  // Raised by bufferNew and lowered by bufferFree; a resize replaces one buffer by another and
  // leaves it as it is.
  int liveBuffers = 0;
  int liveResults = 0;
  int shutdowns = 0;
  bool postStored = false;
  KivPostFunction post = nullptr;
  std::vector<std::string> missing;  // entries the library lacks

  // The entries are bare function pointers with no context argument, so they can reach their data
  // only through this one static object.
  static FakeEngine& state() {
    static FakeEngine engine;
    return engine;
  }
  // Also forgets the stored post function. A buffer taken before a reset and freed after it leaves
  // liveBuffers at -1, so free outstanding ones first.
  static void reset() { state() = FakeEngine{}; }

  // A binding over the entries below, with a fixed description for error texts.
  static std::shared_ptr<kiv::EngineBinding> binding() {
    // The missing list is read at each lookup, so a name must be added before the binding asks for
    // it.
    auto lookup = [](const std::string& name) -> void* {
      for (const std::string& gone : state().missing) {
        if (gone == name) return nullptr;
      }
      auto found = entries().find(name);
      return found == entries().end() ? nullptr : found->second;
    };
    return std::make_shared<kiv::EngineBinding>(lookup, QStringLiteral("by open(fake engine)"));
  }

  // A result message: the status byte, then the values in wire order.
  template <typename... T>
  static std::vector<uint8_t> message(uint8_t status, const T&... values) {
    kiv::wire::WireWriter out;
    out.u8(status);
    (kiv::wire::wire_write(out, values), ...);
    return out.take();
  }

 private:
  static const std::map<std::string, void*>& entries() {
    static const std::map<std::string, void*> table = {
        {"engine_interface_hash", reinterpret_cast<void*>(&interfaceHash)},
        {"engine_call_sync", reinterpret_cast<void*>(&callSync)},
        {"engine_call_async", reinterpret_cast<void*>(&callAsync)},
        {"engine_buffer_new", reinterpret_cast<void*>(&bufferNew)},
        {"engine_buffer_resize", reinterpret_cast<void*>(&bufferResize)},
        {"engine_buffer_free", reinterpret_cast<void*>(&bufferFree)},
        {"engine_free_sync_result", reinterpret_cast<void*>(&freeSyncResult)},
        {"engine_store_post_function", reinterpret_cast<void*>(&storePostFunction)},
        {"engine_init_host_api", reinterpret_cast<void*>(&initHostApi)},
        {"engine_create_shutdown_callback", reinterpret_cast<void*>(&createShutdownCallback)},
    };
    return table;
  }

  static uint32_t interfaceHash() { return state().hash; }

  // Takes ownership of the arguments: the bytes are copied before the buffer is freed, and the
  // caller must not touch it afterwards.
  static Call take(int32_t id, uint8_t* arguments, int32_t capacity, int32_t length) {
    Call call{id, std::vector<uint8_t>(arguments, arguments + length), capacity};
    bufferFree(arguments, capacity);
    return call;
  }

  static KivSyncResult callSync(int32_t id, uint8_t* arguments, int32_t capacity, int32_t length) {
    state().calls.push_back(take(id, arguments, capacity, length));
    const std::vector<uint8_t>& answer = state().answer;
    // The extra byte keeps the request above zero, so an empty answer still gets an allocation of
    // its own to free.
    auto* bytes = static_cast<uint8_t*>(std::malloc(answer.size() + 1));
    if (!answer.empty()) std::memcpy(bytes, answer.data(), answer.size());
    ++state().liveResults;
    return KivSyncResult{bytes, static_cast<int32_t>(answer.size())};
  }

  // init_app answers startAnswer, a sheet evaluation the answer of every call.
  static void callAsync(int32_t id, int64_t port, uint8_t* arguments, int32_t capacity, int32_t length) {
    state().asyncCalls.push_back(take(id, arguments, capacity, length));
    // Until a post function is stored the call is only recorded. With one, the answer is posted
    // before this call returns, and its bytes still belong to the state.
    if (state().post) {
      const bool start = id == static_cast<int32_t>(kiv::wire::CallId::InitApp);
      const std::vector<uint8_t>& answer = start ? state().startAnswer : state().answer;
      state().post(port, answer.data(), static_cast<int32_t>(answer.size()));
    }
  }

  static uint8_t* bufferNew(int32_t length) {
    ++state().liveBuffers;
    return static_cast<uint8_t*>(std::calloc(static_cast<size_t>(length) + 1, 1));
  }
  // Copies the shorter length and zeroes the rest: from 8 to 16 keeps 8 bytes and adds 8 zeros.
  // The old pointer is dead afterwards.
  static uint8_t* bufferResize(uint8_t* buffer, int32_t oldLength, int32_t newLength) {
    state().resizes.push_back(newLength);
    auto* grown = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(newLength) + 1, 1));
    std::memcpy(grown, buffer, static_cast<size_t>(std::min(oldLength, newLength)));
    std::free(buffer);
    return grown;
  }
  static void bufferFree(uint8_t* buffer, int32_t) {
    --state().liveBuffers;
    std::free(buffer);
  }
  static void freeSyncResult(KivSyncResult result) {
    --state().liveResults;
    std::free(result.data);
  }
  static void storePostFunction(KivPostFunction post) {
    // Kept apart from the pointer, so that storing a null function still shows.
    state().postStored = true;
    state().post = post;
  }
  static intptr_t initHostApi(void*) { return 0; }
  static void shutdown(void*) { ++state().shutdowns; }
  static KivShutdownCallback createShutdownCallback() { return &shutdown; }
};
