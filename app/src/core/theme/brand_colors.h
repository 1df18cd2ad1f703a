#pragma once

#include <QColor>

namespace kiv {

// Kiv's own indigo, the same in every theme: its marks, highlighted notes and washes
// (kBrandIndigo), and its lighter form for text on dark and tinted backgrounds (kBrandIndigoLight).
inline constexpr QColor kBrandIndigo{0x63, 0x66, 0xF1};
inline constexpr QColor kBrandIndigoLight{0x81, 0x8C, 0xF8};

}  // namespace kiv
