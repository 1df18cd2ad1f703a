#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv::wire {

// A buffer of tens of megabytes (a long sheet's answer) that is read or copied front to back once
// need not stay resident behind the cursor until it is freed: the whole pages it has passed are
// given back a step at a time, so the copy or the records decoded from it do not double it.
inline constexpr size_t kPageReleaseStep = size_t{1} << 20;

// Gives the whole pages inside [begin, end) back to the system. The buffer stays allocated and is
// freed as usual; its bytes there read as zeros afterwards. Answers where the pages given back
// end (the next release may start there), or begin when none lay inside.
const uint8_t* release_pages(const uint8_t* begin, const uint8_t* end) noexcept;

// Releases what a front-to-back pass over one buffer has passed, once a step's worth has piled up.
class PassedPages {
 public:
  explicit PassedPages(const uint8_t* begin) : released_(begin) {}
  void reached(const uint8_t* at) noexcept {
    if (at >= released_ + kPageReleaseStep) released_ = release_pages(released_, at);
  }

 private:
  const uint8_t* released_;
};

}  // namespace kiv::wire
