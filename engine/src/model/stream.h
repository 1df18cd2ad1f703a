#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kiv/engine/model/value.h"

namespace kiv {

// A sequence held by Value::Stream behind a shared box. Numbers stay plain doubles and become
// values only when an element is read.
class Stream {
 public:
  struct Numeric {
    std::vector<double> values;
    std::optional<std::string> unit;
    // Whole numbers past 2^53 given a unit ("(10^16 .. 10^16 + 3) km") keep the stream of exact
    // numbers they came from, item for item, as the amounts the doubles round; null otherwise.
    std::shared_ptr<const Stream> exact_amounts = nullptr;
  };
  struct Values {
    std::vector<Value> items;
  };
  // Invariants: names, columns and units have the same length, every column has the stream's length.
  struct Records {
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
    std::vector<std::optional<std::string>> units;
  };
  using Data = std::variant<Numeric, Values, Records>;

  template <class T>
  requires std::is_constructible_v<Data, T&&> Stream(T&& form) : data_(std::forward<T>(form)) {}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&data_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(data_);
  }
  const Data& data() const { return data_; }

 private:
  Data data_;
};

// Wraps a stream in a new shared box.
Value make_stream_value(Stream stream);

// The stream behind a stream value; an empty box is a broken invariant (EnginePanic).
const Stream& stream_of(const Value::Stream& value);

// Builds a stream from a list of values: numbers and same-unit quantities as numbers, records with
// the same fields as columns when every field is column-friendly, anything else as values.
Value values_to_stream(std::vector<Value> values);

uint64_t stream_len(const Stream& stream);
inline bool stream_is_empty(const Stream& stream) {
  return stream_len(stream) == 0;
}
// The element at a 0-based index, or none at or beyond the length.
std::optional<Value> stream_element(const Stream& stream, uint64_t index);
// The exact amount of element `index` of a unit stream that keeps its exact amounts, or none.
std::optional<Value> stream_exact_amount(const Stream::Numeric& numeric, uint64_t index);
// Equality by content: same form, same elements.
bool stream_eq(const Stream& a, const Stream& b);

}  // namespace kiv
