/*
 * Keeps a thread-local count of noted reads, so a caller compares two readings.
 */
#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

thread_local uint64_t t_outside_reads = 0;

}  // namespace

void note_outside_read() noexcept {
  ++t_outside_reads;
}

uint64_t outside_reads() noexcept {
  return t_outside_reads;
}

}  // namespace kiv
