/*
 * Packs a list of values into one of three stream forms and reads elements back as values.
 * values_to_stream tries plain numbers, then quantities of one unit, then record columns, and
 * otherwise keeps the values themselves; an attempt gives up with none at the first entry that
 * does not fit. Reading goes the other way: stream_element checks the index against stream_len,
 * then rebuilds a number, quantity or record from the stored doubles, or copies the kept value.
 */
#include "kiv/engine/model/stream.h"

#include <algorithm>
#include <functional>

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/overloaded.h"

namespace kiv {
namespace {

// A float its double holds whole: exact, within a double's range and bits. Any other keeps its
// size, digits and radius as a value of its own ((1 .. 3) * 1e-400, (10^16 .. 10^16 + 3) km).
bool held_by_its_double(const Value::Number& x) {
  return !x.is_wide() && !x.inexact() && x.precise() == nullptr;
}

std::optional<Stream::Numeric> as_plain_numbers(const std::vector<Value>& values) {
  Stream::Numeric out;
  out.values.reserve(values.size());
  for (const auto& value : values) {
    const auto* number = value.get_if<Value::Number>();
    // One wide, inexact or precise number turns down the whole list, which then ends up as
    // Stream::Values, so what its double cannot hold is not rounded away.
    if (!number || !held_by_its_double(*number)) return std::nullopt;
    out.values.push_back(number->value());
  }
  return out;
}

std::optional<Stream::Numeric> as_same_unit_quantities(const std::vector<Value>& values) {
  // front() needs a non-empty list; values_to_stream answers the empty one before it gets here.
  const auto* first = values.front().get_if<Value::Quantity>();
  if (!first) return std::nullopt;
  Stream::Numeric out;
  out.unit = first->unit;
  out.values.reserve(values.size());
  for (const auto& value : values) {
    const auto* quantity = value.get_if<Value::Quantity>();
    // Units must be equal as they stand, with no conversion: 1 km followed by 1000 m is turned
    // down here and stays a list of values.
    if (!quantity || quantity->unit != first->unit || !held_by_its_double(quantity->amount))
      return std::nullopt;
    out.values.push_back(quantity->amount.value());
  }
  return out;
}

// One field across all records as a column: only when every entry is a plain number, or every
// entry a quantity in the first entry's unit, so that reading an element gives back what went in.
std::optional<std::pair<std::vector<double>, std::optional<std::string>>> column_of(
    const std::vector<const Value::Record*>& records, size_t field) {
  // Indexing by field relies on records_with_same_fields having checked that there is a first
  // record and that the others have the same fields in the same places.
  const Value& head = records.front()->fields[field].value;
  std::optional<std::string> unit;
  if (const auto* quantity = head.get_if<Value::Quantity>()) {
    unit = quantity->unit;
  } else if (!head.is<Value::Number>()) {
    return std::nullopt;
  }
  std::vector<double> column;
  column.reserve(records.size());
  for (const auto* record : records) {
    const Value& entry = record->fields[field].value;
    // The first record decides which branch can match: without a unit a quantity is refused, and
    // with a unit a plain number is refused.
    if (const auto* number = entry.get_if<Value::Number>(); number && !unit && held_by_its_double(*number)) {
      column.push_back(number->value());
    } else if (const auto* quantity = entry.get_if<Value::Quantity>();
               quantity && unit && quantity->unit == *unit && held_by_its_double(quantity->amount)) {
      column.push_back(quantity->amount.value());
    } else {
      return std::nullopt;
    }
  }
  return std::pair{std::move(column), std::move(unit)};
}

// The records whose fields are all the first record's, in ascending byte order; none otherwise.
std::optional<std::vector<const Value::Record*>> records_with_same_fields(const std::vector<Value>& values) {
  std::vector<const Value::Record*> records;
  records.reserve(values.size());
  for (const auto& value : values) {
    const auto* record = value.get_if<Value::Record>();
    if (!record) return std::nullopt;
    records.push_back(record);
  }
  const auto& names = records.front()->fields;
  // Records without fields stay values: columns without names would have no length to keep.
  if (names.empty()) return std::nullopt;
  auto name_less = [](const RecordField& a, const RecordField& b) { return a.name < b.name; };
  // Looks for a neighbouring pair that is not strictly ascending. Names a, c, b fail at the pair
  // c, b, and a, a fails as well, so names that pass are unique as well as sorted.
  if (std::adjacent_find(names.begin(), names.end(), std::not_fn(name_less)) != names.end()) {
    return std::nullopt;
  }
  auto same_name = [](const RecordField& a, const RecordField& b) { return a.name == b.name; };
  for (const auto* record : records) {
    // With both end iterators given, the comparison also covers the lengths, so a record with a
    // missing or extra field is refused.
    if (!std::equal(names.begin(), names.end(), record->fields.begin(), record->fields.end(), same_name)) {
      return std::nullopt;
    }
  }
  return records;
}

std::optional<Stream::Records> as_record_columns(const std::vector<Value>& values) {
  // The pointers in records refer into values, so names are copied out and values stays untouched
  // for the caller's fallback.
  auto records = records_with_same_fields(values);
  if (!records) return std::nullopt;
  Stream::Records out;
  const auto& fields = records->front()->fields;
  for (size_t k = 0; k < fields.size(); ++k) {
    auto column = column_of(*records, k);
    if (!column) return std::nullopt;
    out.names.push_back(fields[k].name);
    out.columns.push_back(std::move(column->first));
    out.units.push_back(std::move(column->second));
  }
  return out;
}

Value number_or_quantity(double x, const std::optional<std::string>& unit) {
  if (unit) return Value::Quantity{*unit, x};
  return Value::number(x);
}

Value record_element(const Stream::Records& records, uint64_t index) {
  // A Records form can also be constructed directly, without as_record_columns, so its shape is
  // checked before it is indexed.
  if (records.columns.size() < records.names.size() || records.units.size() < records.names.size()) {
    throw EnginePanic("record stream: fewer columns or units than names");
  }
  Value::Record record;
  for (size_t k = 0; k < records.names.size(); ++k) {
    const auto& column = records.columns[k];
    // stream_len measures the first column only. With columns of 3 and 2 entries, index 2 passes
    // the length check and is stopped here.
    if (index >= column.size()) throw EnginePanic("record stream: a column is shorter than the first");
    record.set(records.names[k], number_or_quantity(column[index], records.units[k]));
  }
  return record;
}

bool items_eq(const std::vector<Value>& a, const std::vector<Value>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), value_eq);
}

}  // namespace

Value make_stream_value(Stream stream) {
  return Value::Stream{std::make_shared<const Stream>(std::move(stream))};
}

// The reference does not share ownership: it is valid only while some stream value still holds the
// box.
const Stream& stream_of(const Value::Stream& value) {
  if (!value.box) throw EnginePanic("stream value without a stream");
  return *value.box;
}

Value values_to_stream(std::vector<Value> values) {
  // The attempts below read values.front(), so the empty list has to be answered first; it becomes
  // a numeric stream without a unit.
  if (values.empty()) return make_stream_value(Stream::Numeric{});
  if (auto numbers = as_plain_numbers(values)) return make_stream_value(std::move(*numbers));
  if (auto quantities = as_same_unit_quantities(values)) return make_stream_value(std::move(*quantities));
  if (auto records = as_record_columns(values)) return make_stream_value(std::move(*records));
  // The failed attempts only read the list, so it is still whole and can be moved from here.
  return make_stream_value(Stream::Values{std::move(values)});
}

uint64_t stream_len(const Stream& stream) {
  return std::visit(Overloaded{
                        [](const Stream::Numeric& s) -> uint64_t { return s.values.size(); },
                        [](const Stream::Values& s) -> uint64_t { return s.items.size(); },
                        [](const Stream::Records& s) -> uint64_t {
                          return s.columns.empty() ? 0 : s.columns.front().size();
                        },
                    },
                    stream.data());
}

std::optional<Value> stream_element(const Stream& stream, uint64_t index) {
  // The forms index their vectors without a check of their own, so this test has to come before
  // the visit.
  if (index >= stream_len(stream)) return std::nullopt;
  return std::visit(
      Overloaded{
          [index](const Stream::Numeric& s) { return number_or_quantity(s.values[index], s.unit); },
          [index](const Stream::Values& s) { return s.items[index]; },
          [index](const Stream::Records& s) { return record_element(s, index); },
      },
      stream.data());
}

std::optional<Value> stream_exact_amount(const Stream::Numeric& numeric, uint64_t index) {
  // The index is checked against the doubles here and against the exact stream's own length inside
  // stream_element.
  if (!numeric.exact_amounts || index >= numeric.values.size()) return std::nullopt;
  return stream_element(*numeric.exact_amounts, index);
}

bool stream_eq(const Stream& a, const Stream& b) {
  // Streams of different forms are unequal even if their elements would read alike. The as() calls
  // below also depend on this test, since std::get throws on another form.
  if (a.data().index() != b.data().index()) return false;
  return std::visit(
      Overloaded{
          [&b](const Stream::Numeric& x) {
            const auto& y = b.as<Stream::Numeric>();
            // Doubles compare numerically, so 0.0 equals -0.0, and a stream that holds a NaN is
            // unequal even to itself. Record columns behave the same way.
            if (x.values != y.values || x.unit != y.unit) return false;
            // Exact amounts tell apart what the doubles round alike.
            if (!x.exact_amounts || !y.exact_amounts) return !x.exact_amounts && !y.exact_amounts;
            return stream_eq(*x.exact_amounts, *y.exact_amounts);
          },
          [&b](const Stream::Values& x) { return items_eq(x.items, b.as<Stream::Values>().items); },
          [&b](const Stream::Records& x) {
            const auto& y = b.as<Stream::Records>();
            return x.names == y.names && x.columns == y.columns && x.units == y.units;
          },
      },
      a.data());
}

}  // namespace kiv
