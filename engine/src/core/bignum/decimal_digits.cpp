#include "kiv/engine/core/bignum/decimal_digits.h"

#include <vector>

#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Digits written by one call of GMP: a part that takes well under a millisecond.
constexpr size_t kLeafDigits = 4096;
// Below this size the whole number is written by one call of GMP.
constexpr size_t kDirectBits = 65536;

// powers[k] = 10^(kLeafDigits * 2^k).
struct DecimalSplitter {
  std::vector<mpz_class> powers;
  std::string out;

  // n < 10^(kLeafDigits * 2^(level + 1)), written with exactly `width` digits (leading zeros)
  // unless width is 0, which writes it without them.
  void write(const mpz_class& n, int level, size_t width) {
    throw_if_cancelled();
    if (level < 0) {
      const std::string digits = n.get_str(10);
      if (width > digits.size()) out.append(width - digits.size(), '0');
      out += digits;
      return;
    }
    const size_t low_width = kLeafDigits << level;
    if (width == 0 && n < powers[level]) {
      write(n, level - 1, 0);
      return;
    }
    mpz_class high, low;
    mpz_tdiv_qr(high.get_mpz_t(), low.get_mpz_t(), n.get_mpz_t(), powers[level].get_mpz_t());
    write(high, level - 1, width == 0 ? 0 : width - low_width);
    write(low, level - 1, low_width);
  }
};

}  // namespace

std::string decimal_digits_checked(const mpz_class& n) {
  if (mpz_sizeinbase(n.get_mpz_t(), 2) <= kDirectBits) return n.get_str(10);
  DecimalSplitter splitter;
  const mpz_class magnitude = abs(n);
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, kLeafDigits);
  // Squared until the square of the last power exceeds the number: the first split then gives two
  // halves of about the same size.
  while (true) {
    throw_if_cancelled();
    splitter.powers.push_back(power);
    if (mpz_sizeinbase(power.get_mpz_t(), 2) * 2 >= mpz_sizeinbase(magnitude.get_mpz_t(), 2) + 2) break;
    power = power * power;
  }
  splitter.out.reserve(mpz_sizeinbase(magnitude.get_mpz_t(), 10) + 1);
  if (sgn(n) < 0) splitter.out += '-';
  splitter.write(magnitude, static_cast<int>(splitter.powers.size()) - 1, 0);
  return std::move(splitter.out);
}

}  // namespace kiv
