#ifndef KIV_KIV_CORE_H
#define KIV_KIV_CORE_H

/*
 * The C interface of libkiv_core.so. The application loads the library, compares
 * engine_interface_hash() with its own copy of the hash, and then talks to the engine through
 * engine_call_sync (every call but init_app) and engine_call_async (init_app only).
 *
 * Calls are declared, with their ids, arguments and replies, in the codec library
 * (kiv/codec/calls.h); their arguments and results are byte messages in the codec's wire encoding,
 * and the interface hash is computed from those declarations. A result message starts
 * with a status byte: 0 success, 1 error (activity_command only), 3 panic followed by a text.
 *
 * Buffers: an argument buffer comes from engine_buffer_new / engine_buffer_resize and passes to the
 * engine with the call, which frees it whatever happens. A synchronous result belongs to the caller,
 * who frees it with engine_free_sync_result once read.
 */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KIV_CORE_API __attribute__((visibility("default")))

/* A result message: `length` bytes at `data`, allocated by the engine. */
typedef struct KivSyncResult {
  uint8_t* data;
  int32_t length;
} KivSyncResult;

/* Posts a message to a reply port. The bytes are lent for the duration of the call only: copy
 * them. The engine never reads them again, so the host may give back the pages it has copied
 * while it copies. Called on an engine worker thread. Returns whether the message was taken. */
typedef bool (*KivPostFunction)(int64_t port, const uint8_t* message, int32_t length);

/* Run by the host when it shuts down; the argument is ignored. */
typedef void (*KivShutdownCallback)(void* context);

/* Runs one synchronous call on the calling thread. `capacity` is the argument buffer's allocated
 * size, `length` the number of bytes that hold the arguments. An id outside the table answers the
 * panic status. */
KIV_CORE_API KivSyncResult engine_call_sync(int32_t call_id, uint8_t* arguments, int32_t capacity,
                                            int32_t length);

/* Queues init_app (id 15) and returns at once; its result message is posted to `reply_port`
 * through the function given to engine_store_post_function. Any other id posts the panic status. */
KIV_CORE_API void engine_call_async(int32_t call_id, int64_t reply_port, uint8_t* arguments, int32_t capacity,
                                    int32_t length);

/* The hash of the interface this library was built with. */
KIV_CORE_API uint32_t engine_interface_hash(void);

/* Hands the output of an application-side callback to the engine task waiting for it. No call of
 * this interface waits for one, so the buffer is simply freed. */
KIV_CORE_API void engine_deliver_callback_output(int32_t call_number, uint8_t* output, int32_t capacity,
                                                 int32_t length);

/* A zero-filled buffer of `length` bytes in the engine's allocator; null for a negative length. */
KIV_CORE_API uint8_t* engine_buffer_new(int32_t length);

/* The buffer at its new length: content kept up to the shorter length, new bytes zero. Null (and
 * the old buffer untouched) for a negative length. */
KIV_CORE_API uint8_t* engine_buffer_resize(uint8_t* buffer, int32_t old_length, int32_t new_length);

/* Frees an argument buffer that was never passed to a call. */
KIV_CORE_API void engine_buffer_free(uint8_t* buffer, int32_t length);

/* Frees a result message of engine_call_sync. */
KIV_CORE_API void engine_free_sync_result(KivSyncResult result);

/* Registers the function through which the engine answers on reply ports. */
KIV_CORE_API void engine_store_post_function(KivPostFunction post);

/* Hands the engine the host's native interface data, which it keeps but does not need; returns 0. */
KIV_CORE_API intptr_t engine_init_host_api(void* host_data);

/* The function the host runs when it shuts down: it stops the engine's worker pool. */
KIV_CORE_API KivShutdownCallback engine_create_shutdown_callback(void);

/* The entries' types, for a host that resolves them by name. */
typedef KivSyncResult (*KivCallSyncFn)(int32_t, uint8_t*, int32_t, int32_t);
typedef void (*KivCallAsyncFn)(int32_t, int64_t, uint8_t*, int32_t, int32_t);
typedef uint32_t (*KivInterfaceHashFn)(void);
typedef void (*KivDeliverCallbackOutputFn)(int32_t, uint8_t*, int32_t, int32_t);
typedef uint8_t* (*KivBufferNewFn)(int32_t);
typedef uint8_t* (*KivBufferResizeFn)(uint8_t*, int32_t, int32_t);
typedef void (*KivBufferFreeFn)(uint8_t*, int32_t);
typedef void (*KivFreeSyncResultFn)(KivSyncResult);
typedef void (*KivStorePostFunctionFn)(KivPostFunction);
typedef intptr_t (*KivInitHostApiFn)(void*);
typedef KivShutdownCallback (*KivCreateShutdownCallbackFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* KIV_KIV_CORE_H */
