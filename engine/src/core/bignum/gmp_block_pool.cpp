#include "kiv/engine/core/bignum/gmp_block_pool.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace kiv {
namespace {

// The sizes kept for reuse: one limb and two limbs. GMP frees a block with the size it asked for,
// so a block is only ever handed out again for a request of that same size, whatever allocator
// first made it.
constexpr size_t kSizeClasses = 2;
// Blocks a thread passes to the shared depot, or takes from it, at once: the blocks that one
// thread frees (the records of an evaluation, freed by the caller) come back to the thread that
// makes new ones (the evaluation thread) in a few handovers instead of one by one.
constexpr size_t kBatchBlocks = 256;
constexpr size_t kMaxThreadBlocks = 2 * kBatchBlocks;  // per size, on each thread
constexpr size_t kMaxDepotBatches = 64;                // per size

struct FreeBlock {
  FreeBlock* next;
};
static_assert(sizeof(FreeBlock) <= sizeof(mp_limb_t));

// The size class of a request, or kSizeClasses when the size is not pooled.
size_t size_class(size_t bytes) {
  if (bytes == sizeof(mp_limb_t)) return 0;
  if (bytes == 2 * sizeof(mp_limb_t)) return 1;
  return kSizeClasses;
}

void free_chain(FreeBlock* block) {
  while (block) std::free(std::exchange(block, block->next));
}

struct Batch {
  FreeBlock* head = nullptr;
  size_t count = 0;
};

// Batches of free blocks between threads. Never destroyed: threads may still end (and hand over
// their blocks) while the process shuts down.
class Depot {
 public:
  void put(size_t cls, Batch batch) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (batches_[cls].size() < kMaxDepotBatches) {
        batches_[cls].push_back(batch);
        return;
      }
    }
    free_chain(batch.head);
  }
  Batch take(size_t cls) {
    std::lock_guard<std::mutex> guard(lock_);
    if (batches_[cls].empty()) return {};
    Batch batch = batches_[cls].back();
    batches_[cls].pop_back();
    return batch;
  }

 private:
  std::mutex lock_;
  std::array<std::vector<Batch>, kSizeClasses> batches_;
};

Depot& depot() {
  static Depot* const shared = new Depot();
  return *shared;
}

// The calling thread's free blocks; handed to the depot when the thread ends. Blocks released
// after that (by later destructors of the same thread) go straight to the general allocator.
class FreeLists {
 public:
  ~FreeLists() {
    for (size_t cls = 0; cls < kSizeClasses; ++cls) {
      if (lists_[cls].head) depot().put(cls, std::exchange(lists_[cls], Batch{}));
    }
    closed_ = true;
  }
  void* pop(size_t cls) {
    Batch& list = lists_[cls];
    if (!list.head) list = depot().take(cls);
    FreeBlock* block = list.head;
    if (block) {
      list.head = block->next;
      --list.count;
    }
    return block;
  }
  bool push(void* memory, size_t cls) {
    if (closed_) return false;
    Batch& list = lists_[cls];
    if (list.count >= kMaxThreadBlocks) depot().put(cls, split_batch(list));
    list.head = new (memory) FreeBlock{list.head};
    ++list.count;
    return true;
  }

 private:
  // Takes the first kBatchBlocks blocks off a list that holds more.
  static Batch split_batch(Batch& list) {
    Batch batch{list.head, kBatchBlocks};
    FreeBlock* last = list.head;
    for (size_t i = 1; i < kBatchBlocks; ++i) last = last->next;
    list.head = last->next;
    list.count -= kBatchBlocks;
    last->next = nullptr;
    return batch;
  }

  std::array<Batch, kSizeClasses> lists_{};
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
  const size_t cls = size_class(bytes);
  if (cls < kSizeClasses) {
    if (void* block = free_blocks.pop(cls)) return block;
  }
  return checked(std::malloc(bytes));
}

void pool_free(void* memory, size_t bytes) {
  if (!memory) return;
  const size_t cls = size_class(bytes);
  if (cls >= kSizeClasses || !free_blocks.push(memory, cls)) std::free(memory);
}

void* pool_reallocate(void* memory, size_t old_bytes, size_t new_bytes) {
  if (size_class(old_bytes) >= kSizeClasses && size_class(new_bytes) >= kSizeClasses) {
    return checked(std::realloc(memory, new_bytes));
  }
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
