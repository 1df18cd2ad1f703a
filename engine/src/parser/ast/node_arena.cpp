/*
 * Grows an arena past its first block with malloc'd blocks linked newest first, and frees just
 * those on destruction; the first block, handed to the constructor, is not freed here.
 */
#include "kiv/engine/parser/ast/node_arena.h"

#include <algorithm>
#include <cstdlib>

namespace kiv {

thread_local NodeArena* NodeArena::current_ = nullptr;

NodeArena::~NodeArena() {
  while (extra_) std::free(std::exchange(extra_, extra_->next));
}

bool NodeArena::owns(const void* memory) const noexcept {
  const auto* p = static_cast<const std::byte*>(memory);
  if (p >= first_ && p < first_limit_) return true;
  for (const Block* block = extra_; block; block = block->next) {
    if (p > reinterpret_cast<const std::byte*>(block) && p < block->end) return true;
  }
  return false;
}

// Each further block is at least twice the size of the one before, so a long line takes few.
void* NodeArena::allocate_in_new_block(size_t bytes, size_t align) noexcept {
  const size_t last = static_cast<size_t>((extra_ ? extra_->end : first_limit_) -
                                          (extra_ ? reinterpret_cast<std::byte*>(extra_) : first_));
  // The last term covers the header, the request and the worst alignment padding, so the closing
  // allocate call fits without another block.
  const size_t size = std::max({2 * last, size_t{1024}, sizeof(Block) + bytes + align});
  auto* block = static_cast<Block*>(std::malloc(size));
  if (!block) return nullptr;
  // at_ still points into the first block only until extra_ is set, so its used end is saved here.
  if (!extra_) first_used_end_ = at_;
  block->next = extra_;
  block->end = reinterpret_cast<std::byte*>(block) + size;
  extra_ = block;
  at_ = reinterpret_cast<std::byte*>(block + 1);
  end_ = block->end;
  return allocate(bytes, align);
}

}  // namespace kiv
