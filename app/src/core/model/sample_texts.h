#pragma once

#include <span>

namespace kiv {

// One row of the sample gallery: a title and its text; no text means the starting sheet of the
// same title supplies it.
struct SampleText {
  const char* title;
  const char* text;
};

// The rows in catalog order.
std::span<const SampleText> sampleTexts();

}  // namespace kiv
