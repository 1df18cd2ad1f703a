#pragma once

#include <QByteArray>
#include <QStringList>

namespace kiv {

// A JSON text whose numbers too large for a double are written as null: the JSON reader refuses
// the whole text at such a number, where only that value is lost. keys names each one's place,
// its object keys joined by "." ("decimalPrecision", "customRates.USD/MAD").
struct HugeNumbersNulled {
  QByteArray text;
  QStringList keys;
};

HugeNumbersNulled nullHugeNumbers(const QByteArray& text);

}  // namespace kiv
