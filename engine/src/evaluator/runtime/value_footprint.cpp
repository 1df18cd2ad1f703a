#include "kiv/engine/evaluator/runtime/value_footprint.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

size_t limb_bytes(const mpz_class& n) {
  return mpz_size(n.get_mpz_t()) * sizeof(mp_limb_t);
}

// A number held in a machine word counts as GMP would hold it: one limb, none for zero.
size_t limb_bytes(int64_t n) {
  return n == 0 ? 0 : sizeof(mp_limb_t);
}

size_t limb_bytes(const Value::BigInteger& n) {
  if (const auto small = n.small()) return limb_bytes(*small);
  return limb_bytes(*n.big());
}

size_t limb_bytes(const Value::BigRational& q) {
  if (const auto small = q.small()) return limb_bytes(small->numerator) + limb_bytes(small->denominator);
  return limb_bytes(q.big()->get_num()) + limb_bytes(q.big()->get_den());
}

// The nodes of a symbolic expression with their numbers and names, walked without recursion: a
// recurrence can nest one node deeper at every step.
size_t symbolic_bytes(const SymExpr& expr) {
  size_t bytes = 0;
  std::vector<const SymExpr*> pending{&expr};
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    bytes += sizeof(SymExpr);
    if (node->kind() == SymKind::Rational) {
      bytes += limb_bytes(node->rational_value().get_num()) + limb_bytes(node->rational_value().get_den());
    } else if (node->kind() == SymKind::Var) {
      bytes += node->var_name().size();
    } else if (node->is_binary()) {
      pending.push_back(&node->left());
      pending.push_back(&node->right());
    } else if (node->is_unary()) {
      pending.push_back(&node->arg());
    }
  }
  return bytes;
}

// A matrix's doubles, the floats it keeps beside them, and its exact elements when it keeps them:
// each part of an exact element has a heap block of its own, which costs about this much beside
// its limbs.
constexpr size_t kHeapBlockOverhead = 16;

size_t matrix_bytes(const Value::Matrix& m) {
  size_t bytes = m.entries.size() * sizeof(double);
  if (m.numbers) {
    bytes += m.numbers->size() * sizeof(Value::Number);
    for (const Value::Matrix::ExactEntry& e : m.numbers->exact_entries) {
      bytes +=
          sizeof(e) + 2 * kHeapBlockOverhead + limb_bytes(e.value.get_num()) + limb_bytes(e.value.get_den());
    }
  }
  if (!m.exact) return bytes;
  for (const mpq_class& e : *m.exact) {
    bytes += sizeof(mpq_class) + 2 * kHeapBlockOverhead + limb_bytes(e.get_num()) + limb_bytes(e.get_den());
  }
  return bytes;
}

// The heap payload of a value that owns no stream.
size_t plain_payload_bytes(const Value& value) {
  if (const auto* expr = value.get_if<Value::Symbolic>()) return symbolic_bytes(*expr);
  if (const auto* n = value.get_if<Value::BigInteger>()) return limb_bytes(*n);
  if (const auto* q = value.get_if<Value::BigRational>()) return limb_bytes(*q);
  if (const auto* b = value.get_if<Value::BasedInteger>()) return limb_bytes(b->value);
  if (const auto* t = value.get_if<Value::Text>()) return t->text.size();
  if (const auto* t = value.get_if<Value::FormattedText>()) return t->text.size();
  if (const auto* m = value.get_if<Value::Matrix>()) return matrix_bytes(*m);
  return 0;
}

size_t magnitude_bits(int64_t n) {
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return static_cast<size_t>(std::bit_width(magnitude));
}

size_t magnitude_bits(const mpz_class& n) {
  return sgn(n) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
}

size_t exact_bits(const Value::BigInteger& n) {
  if (const auto small = n.small()) return magnitude_bits(*small);
  return magnitude_bits(*n.big());
}

size_t exact_bits(const Value::BigRational& q) {
  if (const auto small = q.small())
    return magnitude_bits(small->numerator) + magnitude_bits(small->denominator);
  return magnitude_bits(q.big()->get_num()) + magnitude_bits(q.big()->get_den());
}

// An exact symbolic value counts the bits of its numbers and one decimal digit for every other
// node: written out, a radical nested a thousand deep is a thousand symbols long.
// Hands every node of a symbolic tree to `visit`, without recursion (trees may be deep).
template <class Visit>
void visit_symbolic_nodes(const SymExpr& expr, Visit visit) {
  std::vector<const SymExpr*> pending{&expr};
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    visit(*node);
    if (node->is_binary()) {
      pending.push_back(&node->left());
      pending.push_back(&node->right());
    } else if (node->is_unary()) {
      pending.push_back(&node->arg());
    }
  }
}

size_t symbolic_exact_bits(const SymExpr& expr) {
  constexpr size_t kDigitBits = 4;
  size_t bits = 0;
  visit_symbolic_nodes(expr, [&bits](const SymExpr& node) {
    if (node.kind() == SymKind::Rational) {
      bits +=
          magnitude_bits(node.rational_value().get_num()) + magnitude_bits(node.rational_value().get_den());
    } else {
      bits += kDigitBits;
    }
  });
  return bits;
}

}  // namespace

size_t symbolic_nodes_of(const Value& value) {
  const auto* expr = value.get_if<Value::Symbolic>();
  if (!expr) return 0;
  size_t nodes = 0;
  visit_symbolic_nodes(*expr, [&nodes](const SymExpr&) { ++nodes; });
  return nodes;
}

EvalError stream_digits_exceeded(size_t exact_bits_cap) {
  return EvalError::message(exact_bits_cap >= kMaxFoldedStreamBits
                                ? "Stream results exceed 100,000,000 digits"
                                : "Stream results exceed 1,000,000 digits");
}

size_t exact_bits_of(const Value& value) {
  if (const auto* n = value.get_if<Value::BigInteger>()) return exact_bits(*n);
  if (const auto* expr = value.get_if<Value::Symbolic>()) return symbolic_exact_bits(*expr);
  if (const auto* q = value.get_if<Value::BigRational>()) return exact_bits(*q);
  if (const auto* b = value.get_if<Value::BasedInteger>()) return magnitude_bits(b->value);
  size_t bits = 0;
  if (const auto* record = value.get_if<Value::Record>()) {
    for (const RecordField& field : record->fields) bits += exact_bits_of(field.value);
  } else if (const auto* stream = value.get_if<Value::Stream>()) {
    // Numeric and record streams hold doubles, and a unit stream the exact amounts it keeps.
    if (stream->box) {
      const Stream* items = stream->box.get();
      if (const auto* numeric = items->get_if<Stream::Numeric>()) items = numeric->exact_amounts.get();
      if (const auto* values = items ? items->get_if<Stream::Values>() : nullptr) {
        for (const Value& item : values->items) bits += exact_bits_of(item);
      }
    }
  }
  return bits;
}

void FootprintTally::add(const Value& value) {
  bytes_ += sizeof(Value) + payload_bytes(value);
}

size_t FootprintTally::payload_bytes(const Value& value) {
  if (const auto* stream = value.get_if<Value::Stream>()) return stream_bytes(*stream);
  if (const auto* record = value.get_if<Value::Record>()) {
    size_t bytes = 0;
    for (const RecordField& field : record->fields) {
      bytes += field.name.size() + sizeof(Value) + plain_payload_bytes(field.value);
    }
    return bytes;
  }
  return plain_payload_bytes(value);
}

size_t FootprintTally::stream_bytes(const Value::Stream& stream) {
  if (!stream.box || !counted_streams_.insert(stream.box.get()).second) return 0;
  const Stream& data = *stream.box;
  if (const auto* numeric = data.get_if<Stream::Numeric>()) {
    const size_t doubles = numeric->values.size() * sizeof(double);
    if (!numeric->exact_amounts) return doubles;
    return doubles + stream_bytes(Value::Stream{numeric->exact_amounts});
  }
  if (const auto* records = data.get_if<Stream::Records>()) {
    size_t bytes = 0;
    for (const auto& column : records->columns) bytes += column.size() * sizeof(double);
    return bytes;
  }
  // Elements that are streams themselves count only by their own length: the walk stays one level deep.
  size_t bytes = 0;
  for (const Value& item : data.as<Stream::Values>().items) {
    bytes += sizeof(Value);
    if (const auto* inner = item.get_if<Value::Stream>()) {
      if (inner->box) bytes += stream_len(*inner->box) * sizeof(double);
    } else {
      bytes += plain_payload_bytes(item);
    }
  }
  return bytes;
}

}  // namespace kiv
