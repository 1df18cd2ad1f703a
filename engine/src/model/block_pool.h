#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace kiv {

// Blocks of one size kept for reuse on bounded per-thread free lists, with a shared depot that
// passes them between threads in batches. For the small objects an evaluation makes and frees by
// the thousand (exact numbers' limbs, syntax tree nodes): the general allocator's slow paths
// dominate such bursts, the more so as the records and parses of an evaluation are freed on
// another thread, or much later, than where they were made.
//
// Every block is an ordinary allocation of `Bytes` bytes, so a block made before a pool was in use
// may be handed to it, and a block freed after its thread ended goes back to the general
// allocator.
template <size_t Bytes>
class BlockPool {
 public:
  // Null only when the general allocator has no memory left.
  static void* allocate() {
    if constexpr (kPooled) {
      if (void* block = lists().pop()) return block;
    }
    return std::malloc(Bytes);
  }
  static void release(void* block) {
    if (!kPooled || (block && !lists().push(block))) std::free(block);
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static_assert(Bytes >= sizeof(FreeBlock));

  // Under AddressSanitizer every block goes straight to the general allocator, which the sanitizer
  // watches: a block reused from a list would hide a use after free.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kPooled = false;
#else
  static constexpr bool kPooled = true;
#endif

  // Blocks a thread passes to the depot, or takes from it, at once: the blocks that one thread
  // frees come back to the thread that makes new ones in a few handovers instead of one by one.
  static constexpr size_t kBatchBlocks = 256;
  static constexpr size_t kMaxThreadBlocks = 2 * kBatchBlocks;
  static constexpr size_t kMaxDepotBatches = 64;

  struct Batch {
    FreeBlock* head = nullptr;
    size_t count = 0;
  };

  static void free_chain(FreeBlock* block) {
    while (block) std::free(std::exchange(block, block->next));
  }

  // Never destroyed: threads may still end (and hand over their blocks) while the process shuts
  // down.
  class Depot {
   public:
    void put(Batch batch) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (batches_.size() < kMaxDepotBatches) {
          batches_.push_back(batch);
          return;
        }
      }
      free_chain(batch.head);
    }
    Batch take() {
      std::lock_guard<std::mutex> guard(lock_);
      if (batches_.empty()) return {};
      Batch batch = batches_.back();
      batches_.pop_back();
      return batch;
    }

   private:
    std::mutex lock_;
    std::vector<Batch> batches_;
  };

  static Depot& depot() {
    static Depot* const shared = new Depot();
    return *shared;
  }

  // The calling thread's free blocks; handed to the depot when the thread ends. Blocks released
  // after that (by later destructors of the same thread) go straight to the general allocator.
  class FreeList {
   public:
    ~FreeList() {
      if (list_.head) depot().put(std::exchange(list_, Batch{}));
      closed_ = true;
    }
    void* pop() {
      if (!list_.head) list_ = depot().take();
      FreeBlock* block = list_.head;
      if (block) {
        list_.head = block->next;
        --list_.count;
      }
      return block;
    }
    bool push(void* memory) {
      if (closed_) return false;
      if (list_.count >= kMaxThreadBlocks) depot().put(split_batch());
      list_.head = new (memory) FreeBlock{list_.head};
      ++list_.count;
      return true;
    }

   private:
    // Takes the first kBatchBlocks blocks off a list that holds more.
    Batch split_batch() {
      Batch batch{list_.head, kBatchBlocks};
      FreeBlock* last = list_.head;
      for (size_t i = 1; i < kBatchBlocks; ++i) last = last->next;
      list_.head = last->next;
      list_.count -= kBatchBlocks;
      last->next = nullptr;
      return batch;
    }

    Batch list_;
    bool closed_ = false;
  };

  static FreeList& lists() {
    thread_local FreeList list;
    return list;
  }
};

}  // namespace kiv
