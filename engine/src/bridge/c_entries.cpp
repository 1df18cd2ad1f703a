// The exported C entries of libkiv_core.so. Each forwards to the engine's dispatch, which catches
// every failure; the outer catch only keeps the C boundary free of exceptions in any case.

#include "kiv/codec/call_table.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/kiv_core.h"

namespace {

// Takes the signature of KivShutdownCallback, so the host can run it through a plain C pointer;
// exceptions must end here. Evaluation requests are cancelled before the pool is told to shut
// down.
void shut_down_engine(void*) {
  try {
    kiv::BridgeHandler::instance().latest_requests().cancel_all();
    kiv::BridgeHandler::instance().workers().shut_down();
  } catch (...) {
  }
}

}  // namespace

extern "C" {

KIV_CORE_API KivSyncResult engine_call_sync(int32_t call_id, uint8_t* arguments, int32_t capacity,
                                            int32_t length) {
  try {
    return kiv::dispatch_sync_call(call_id, kiv::ArgumentMessage{arguments, capacity, length});
  } catch (...) {
    // This result has no status byte at all, so a caller must check the length before reading one.
    return KivSyncResult{nullptr, 0};
  }
}

KIV_CORE_API void engine_call_async(int32_t call_id, int64_t reply_port, uint8_t* arguments, int32_t capacity,
                                    int32_t length) {
  try {
    // The reply travels through the post function, not a return value; an exception caught here
    // posts nothing itself.
    kiv::dispatch_async_call(call_id, reply_port, kiv::ArgumentMessage{arguments, capacity, length});
  } catch (...) {
  }
}

KIV_CORE_API uint32_t engine_interface_hash(void) {
  // Needs no handler instance, so the hashes can be compared before any other entry has run.
  return kiv::wire::kInterfaceHash;
}

KIV_CORE_API void engine_deliver_callback_output(int32_t call_number, uint8_t* output, int32_t capacity,
                                                 int32_t length) {
  kiv::deliver_callback_output(call_number, kiv::ArgumentMessage{output, capacity, length});
}

KIV_CORE_API uint8_t* engine_buffer_new(int32_t length) {
  return kiv::new_engine_buffer(length);
}

KIV_CORE_API uint8_t* engine_buffer_resize(uint8_t* buffer, int32_t old_length, int32_t new_length) {
  return kiv::resize_engine_buffer(buffer, old_length, new_length);
}

// The length is ignored: the pointer alone is enough to free the buffer.
KIV_CORE_API void engine_buffer_free(uint8_t* buffer, int32_t) {
  kiv::free_engine_buffer(buffer);
}

KIV_CORE_API void engine_free_sync_result(KivSyncResult result) {
  kiv::free_result_buffer(result);
}

KIV_CORE_API void engine_store_post_function(KivPostFunction post) {
  try {
    // A later call replaces the earlier function, and null makes further messages be dropped.
    kiv::BridgeHandler::instance().set_post_function(post);
  } catch (...) {
  }
}

KIV_CORE_API intptr_t engine_init_host_api(void* host_data) {
  try {
    kiv::BridgeHandler::instance().set_host_data(host_data);
  } catch (...) {
  }
  // The answer is 0 even when the pointer could not be stored.
  return 0;
}

KIV_CORE_API KivShutdownCallback engine_create_shutdown_callback(void) {
  // Only hands out the address; nothing stops until the host calls it.
  return &shut_down_engine;
}

}  // extern "C"
