// "US$" is read as the US dollar, before and after amounts and as a conversion target; the other
// dollar spellings of the unit table are unchanged.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(UsDollar, UsDollarIsTheUsDollar) {
  expect_sheets({
      {{"1 US$ in EUR"}, {"≈ 0.9259 EUR"}},
      {{"1 USD in EUR"}, {"≈ 0.9259 EUR"}},
      {{"5 US$"}, {"5 USD"}},
      {{"10 EUR in US$"}, {"10.8 USD"}},
      {{"US$5", "us$3"}, {"5 USD", "3 USD"}},
      {{"$5"}, {"$5"}},
      {{"5 C$ in CAD"}, {"5 CAD"}},
  });
}

}  // namespace
}  // namespace kiv
