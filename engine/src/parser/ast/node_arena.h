#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kiv {

// The nodes of one line's parse, taken from one block (and from further blocks when a long line
// fills it) and released all at once with the line. A parse kept by the line cache is evicted
// thousands of lines after it was made, when its memory has long left the processor's caches:
// nodes spread over the heap cost a cache miss each to release, a few blocks are fetched ahead
// in a handful of lines and freed in one go.
//
// While an arena is in use on a thread (see Use), the syntax tree nodes made on that thread come
// from it, and nodes of it that are released on that thread are left in place: they go with the
// arena. A node of an arena must never outlive it; the line's parse holds the only tree made in
// it, and the arena is in use again while that tree is released.
class NodeArena {
 public:
  NodeArena(std::byte* first, size_t bytes)
      : at_(first), end_(first + bytes), first_(first), first_limit_(first + bytes) {}
  ~NodeArena();
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // Null only when the general allocator has no memory left.
  void* allocate(size_t bytes, size_t align) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(at_);
    const uintptr_t aligned = (at + align - 1) & ~(uintptr_t{align} - 1);
    if (aligned + bytes <= reinterpret_cast<uintptr_t>(end_)) {
      at_ = reinterpret_cast<std::byte*>(aligned + bytes);
      return reinterpret_cast<void*>(aligned);
    }
    return allocate_in_new_block(bytes, align);
  }

  bool owns(const void* memory) const noexcept;

  // The part of the first block in use: [first, first_end()).
  const std::byte* first_end() const noexcept { return extra_ ? first_used_end_ : at_; }

  // The arena the nodes made on this thread come from; none outside a Use.
  static NodeArena* current() noexcept { return current_; }

  // Puts an arena (or, with null, none) in use on this thread for as long as it lives.
  class [[nodiscard]] Use {
   public:
    explicit Use(NodeArena* arena) noexcept : previous_(std::exchange(current_, arena)) {}
    ~Use() { current_ = previous_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    NodeArena* previous_;
  };

 private:
  struct Block {
    Block* next;
    std::byte* end;
  };

  void* allocate_in_new_block(size_t bytes, size_t align) noexcept;

  static thread_local NodeArena* current_;

  std::byte* at_;
  std::byte* end_;
  std::byte* first_;
  std::byte* first_limit_;
  std::byte* first_used_end_ = nullptr;  // where the first block ended once a further one was taken
  Block* extra_ = nullptr;               // the further blocks, newest first
};

}  // namespace kiv
