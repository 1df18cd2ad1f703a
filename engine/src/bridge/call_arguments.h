#pragma once

#include <cstdint>

#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_reader.h"

namespace kiv {

// An argument message as the entries receive it: the buffer, its allocated size and the number of
// bytes that hold the arguments.
struct ArgumentMessage {
  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;
};

// The decoding side of one call. It owns the argument buffer from the start and frees it after the
// end check, or when decoding fails, so no path leaks it. Reads see the whole capacity; the end
// check then demands that the arguments stop exactly at the data length.
class CallArguments {
 public:
  explicit CallArguments(ArgumentMessage message);
  ~CallArguments();
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  template <class T>
  T read() {
    try {
      return wire::wire_read<T>(reader_);
    } catch (...) {
      note_decode_panic();
      throw;
    }
  }

  // The end check; frees the buffer when it passes.
  void finish();

 private:
  // A failed decode ends the call as a panic: after start-up the panic hook records the stack
  // trace here, where the decode failed, for the report.
  static void note_decode_panic() noexcept;
  void release();
  void check_end();

  ArgumentMessage message_;
  wire::WireReader reader_;
};

}  // namespace kiv
