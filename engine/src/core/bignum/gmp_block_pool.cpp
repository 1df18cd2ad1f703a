#include "core/bignum/gmp_block_pool.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kiv {
namespace {

// Blocks of up to this many bytes (two limbs) are kept for reuse.
constexpr size_t kPooledBytes = 2 * sizeof(mp_limb_t);
// Free blocks a thread keeps at most; beyond that they go back to the general allocator.
constexpr size_t kMaxFreeBlocks = 4096;

struct FreeBlock {
  FreeBlock* next;
};

// The calling thread's free blocks, one list per exact size: GMP frees a block with the size it
// asked for, so a block is only ever handed out again for a request of that same size (whatever
// allocator first made it). Given back to the general allocator when the thread ends; numbers
// released after that (by later destructors of the same thread) go straight to it.
class FreeLists {
 public:
  ~FreeLists() {
    for (size_t bytes = 1; bytes <= kPooledBytes; ++bytes) {
      while (void* block = pop(bytes)) std::free(block);
    }
    closed_ = true;
  }
  void* pop(size_t bytes) {
    FreeBlock* block = heads_[bytes];
    if (block) {
      heads_[bytes] = block->next;
      --count_;
    }
    return block;
  }
  // A block too small to hold the link is not kept.
  bool push(void* memory, size_t bytes) {
    if (closed_ || bytes < sizeof(FreeBlock) || count_ >= kMaxFreeBlocks) return false;
    heads_[bytes] = new (memory) FreeBlock{heads_[bytes]};
    ++count_;
    return true;
  }

 private:
  std::array<FreeBlock*, kPooledBytes + 1> heads_{};
  size_t count_ = 0;
  bool closed_ = false;
};

thread_local FreeLists free_blocks;

// GMP cannot report a failed allocation: like its own default functions, stop the process rather
// than hand it a null pointer. (Results too large to compute are refused before they get here.)
void* checked(void* memory) {
  if (!memory) std::abort();
  return memory;
}

void* pool_allocate(size_t bytes) {
  if (bytes > kPooledBytes) return checked(std::malloc(bytes));
  if (void* block = free_blocks.pop(bytes)) return block;
  return checked(std::malloc(bytes));
}

void pool_free(void* memory, size_t bytes) {
  if (!memory) return;
  if (bytes > kPooledBytes || !free_blocks.push(memory, bytes)) std::free(memory);
}

void* pool_reallocate(void* memory, size_t old_bytes, size_t new_bytes) {
  if (old_bytes > kPooledBytes && new_bytes > kPooledBytes) return checked(std::realloc(memory, new_bytes));
  if (old_bytes == new_bytes) return memory;
  void* moved = pool_allocate(new_bytes);
  std::memcpy(moved, memory, std::min(old_bytes, new_bytes));
  pool_free(memory, old_bytes);
  return moved;
}

}  // namespace

void install_gmp_block_pool() {
  static const bool installed = [] {
    mp_set_memory_functions(pool_allocate, pool_reallocate, pool_free);
    return true;
  }();
  (void)installed;
}

}  // namespace kiv
