#include "kiv/engine/core/bignum/gmp_block_pool.h"

#include <gmp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kiv/engine/model/block_pool.h"

namespace kiv {
namespace {

// The sizes kept for reuse: one limb and two limbs. GMP frees a block with the size it asked for,
// so a block is only ever handed out again for a request of that same size, whatever allocator
// first made it.
using OneLimb = BlockPool<sizeof(mp_limb_t)>;
using TwoLimbs = BlockPool<2 * sizeof(mp_limb_t)>;

// GMP cannot report a failed allocation: like its own default functions, stop the process rather
// than hand it a null pointer. (Results too large to compute are refused before they get here.)
void* checked(void* memory) {
  if (!memory) std::abort();
  return memory;
}

void* pool_allocate(size_t bytes) {
  if (bytes == sizeof(mp_limb_t)) return checked(OneLimb::allocate());
  if (bytes == 2 * sizeof(mp_limb_t)) return checked(TwoLimbs::allocate());
  return checked(std::malloc(bytes));
}

void pool_free(void* memory, size_t bytes) {
  if (bytes == sizeof(mp_limb_t)) {
    OneLimb::release(memory);
  } else if (bytes == 2 * sizeof(mp_limb_t)) {
    TwoLimbs::release(memory);
  } else {
    std::free(memory);
  }
}

bool pooled(size_t bytes) {
  return bytes == sizeof(mp_limb_t) || bytes == 2 * sizeof(mp_limb_t);
}

void* pool_reallocate(void* memory, size_t old_bytes, size_t new_bytes) {
  if (!pooled(old_bytes) && !pooled(new_bytes)) return checked(std::realloc(memory, new_bytes));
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
