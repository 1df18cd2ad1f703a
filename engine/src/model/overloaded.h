#pragma once

namespace kiv {

// One visitor made of several lambdas, for std::visit over a variant:
//   std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, v)
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace kiv
