#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "kiv/codec/block_list.h"
#include "kiv/codec/boxed.h"
#include "kiv/codec/list_room.h"
#include "kiv/codec/records.h"
#include "kiv/codec/wire_error.h"
#include "kiv/codec/wire_reader.h"
#include "kiv/codec/wire_signature.h"
#include "kiv/codec/wire_writer.h"

// One encoder and one decoder per wire type, chosen by the exact C++ type: the primitives, texts,
// lists (a count, then the items; byte, u32 and f64 lists come out packed because their items are),
// optionals (a presence byte, then the value), enumerations (an i32 index) and the records of
// records.h (their fields in order). Usage: wire_write(writer, value) and wire_read<T>(reader).
// Each also describes its structure into a WireSignature, from which the interface hash is made.

namespace kiv::wire {

template <class T>
struct WireCodec;

template <class T>
[[gnu::always_inline]] inline void wire_write(WireWriter& out, const T& value) {
  WireCodec<T>::write(out, value);
}
template <class T>
T wire_read(WireReader& in) {
  return WireCodec<T>::read(in);
}

template <>
struct WireCodec<bool> {
  static constexpr size_t kMinBytes = 1;
  [[gnu::always_inline]] static void write(WireWriter& out, bool value) { out.boolean(value); }
  static bool read(WireReader& in) { return in.boolean(); }
  static constexpr void describe(WireSignature& s) { s.token("bool"); }
};
template <>
struct WireCodec<uint8_t> {
  static constexpr size_t kMinBytes = 1;
  [[gnu::always_inline]] static void write(WireWriter& out, uint8_t value) { out.u8(value); }
  static uint8_t read(WireReader& in) { return in.u8(); }
  static constexpr void describe(WireSignature& s) { s.token("u8"); }
};
template <>
struct WireCodec<int32_t> {
  static constexpr size_t kMinBytes = 4;
  [[gnu::always_inline]] static void write(WireWriter& out, int32_t value) { out.i32(value); }
  static int32_t read(WireReader& in) { return in.i32(); }
  static constexpr void describe(WireSignature& s) { s.token("i32"); }
};
template <>
struct WireCodec<uint32_t> {
  static constexpr size_t kMinBytes = 4;
  [[gnu::always_inline]] static void write(WireWriter& out, uint32_t value) { out.u32(value); }
  static uint32_t read(WireReader& in) { return in.u32(); }
  static constexpr void describe(WireSignature& s) { s.token("u32"); }
};
template <>
struct WireCodec<uint64_t> {
  static constexpr size_t kMinBytes = 8;
  [[gnu::always_inline]] static void write(WireWriter& out, uint64_t value) { out.u64(value); }
  static uint64_t read(WireReader& in) { return in.u64(); }
  static constexpr void describe(WireSignature& s) { s.token("u64"); }
};
template <>
struct WireCodec<double> {
  static constexpr size_t kMinBytes = 8;
  [[gnu::always_inline]] static void write(WireWriter& out, double value) { out.f64(value); }
  static double read(WireReader& in) { return in.f64(); }
  static constexpr void describe(WireSignature& s) { s.token("f64"); }
};
template <>
struct WireCodec<std::string> {
  static constexpr size_t kMinBytes = 4;
  [[gnu::always_inline]] static void write(WireWriter& out, const std::string& value) { out.text(value); }
  static std::string read(WireReader& in) { return in.text(); }
  static constexpr void describe(WireSignature& s) { s.token("text"); }
};

// A place in a line: a u64 on the wire. A place past 32 bits, which no line reaches, is read as
// the last one, past the end of any line.
template <>
struct WireCodec<LinePlace> {
  static constexpr size_t kMinBytes = 8;
  [[gnu::always_inline]] static void write(WireWriter& out, LinePlace value) { out.u64(value); }
  static LinePlace read(WireReader& in) {
    return static_cast<uint32_t>(std::min<uint64_t>(in.u64(), std::numeric_limits<uint32_t>::max()));
  }
  static constexpr void describe(WireSignature& s) { s.token("u64"); }
};

// A span's category word, a text on the wire.
template <>
struct WireCodec<SpanCategory> {
  static constexpr size_t kMinBytes = 4;
  [[gnu::always_inline]] static void write(WireWriter& out, const SpanCategory& value) {
    out.text(value.text());
  }
  static SpanCategory read(WireReader& in) { return SpanCategory(in.text()); }
  static constexpr void describe(WireSignature& s) { s.token("text"); }
};

// A text written from a view of it, as the std::string of that text is; write only. With the
// pointer below, a record can be written straight from data held elsewhere (wire_signature_of).
template <>
struct WireCodec<std::string_view> {
  static constexpr size_t kMinBytes = 4;
  [[gnu::always_inline]] static void write(WireWriter& out, std::string_view value) { out.text(value); }
  static constexpr void describe(WireSignature& s) { s.token("text"); }
};

// The unit: nothing on the wire.
template <>
struct WireCodec<std::monostate> {
  static constexpr size_t kMinBytes = 0;
  static void write(WireWriter&, std::monostate) {}
  static std::monostate read(WireReader&) { return {}; }
  static constexpr void describe(WireSignature& s) { s.token("unit"); }
};

template <class T>
struct WireCodec<std::vector<T>> {
  static constexpr size_t kMinBytes = 4;
  static constexpr size_t kRoomyList = 4096;
  static void write(WireWriter& out, const std::vector<T>& items) {
    out.count(items.size());
    for (const T& item : items) wire_write(out, item);
  }
  static std::vector<T> read(WireReader& in) {
    size_t count = in.count();
    std::vector<T> items;
    // A forged count must not reserve memory the message cannot fill: every item takes at least
    // its smallest encoding. A long list (a sheet's lines) gets the small spare share a key's
    // splice needs, so that the first key after it does not move every item.
    const size_t most = std::min(count, in.remaining() / std::max<size_t>(WireCodec<T>::kMinBytes, 1));
    items.reserve(most >= kRoomyList ? most + list_spare_room(most) : most);
    for (size_t i = 0; i < count; ++i) {
      items.push_back(wire_read<T>(in));
      in.item_read();
    }
    return items;
  }
  static constexpr void describe(WireSignature& s) {
    s.token("list<");
    WireCodec<T>::describe(s);
    s.token(">");
  }
};

// A list held in blocks: on the wire a list as any other. Its blocks are made as the items are
// read, so a forged count reserves no more than a block.
template <class T, class Place>
struct WireCodec<BlockList<T, Place>> {
  static constexpr size_t kMinBytes = 4;
  static void write(WireWriter& out, const BlockList<T, Place>& items) {
    out.count(items.size());
    for (const T& item : items) wire_write(out, item);
  }
  static BlockList<T, Place> read(WireReader& in) {
    const size_t count = in.count();
    BlockList<T, Place> items;
    for (size_t i = 0; i < count; ++i) {
      items.push_back(wire_read<T>(in));
      in.item_read();
    }
    return items;
  }
  static constexpr void describe(WireSignature& s) { WireCodec<std::vector<T>>::describe(s); }
};

template <class T>
struct WireCodec<std::optional<T>> {
  static constexpr size_t kMinBytes = 1;
  static void write(WireWriter& out, const std::optional<T>& value) {
    out.boolean(value.has_value());
    if (value) wire_write(out, *value);
  }
  static std::optional<T> read(WireReader& in) {
    if (!in.boolean()) return std::nullopt;
    return wire_read<T>(in);
  }
  static constexpr void describe(WireSignature& s) {
    s.token("optional<");
    WireCodec<T>::describe(s);
    s.token(">");
  }
};

template <class T>
struct WireCodec<Boxed<T>> {
  static constexpr size_t kMinBytes = 1;
  [[gnu::always_inline]] static void write(WireWriter& out, const Boxed<T>& value) {
    out.boolean(value.has_value());
    if (value) wire_write(out, *value);
  }
  static Boxed<T> read(WireReader& in) {
    if (!in.boolean()) return std::nullopt;
    return wire_read<T>(in);
  }
  static constexpr void describe(WireSignature& s) { WireCodec<std::optional<T>>::describe(s); }
};

// A value held elsewhere, or none: written as the optional of it is; write only.
template <class T>
struct WireCodec<const T*> {
  static constexpr size_t kMinBytes = 1;
  [[gnu::always_inline]] static void write(WireWriter& out, const T* value) {
    out.boolean(value != nullptr);
    if (value) wire_write(out, *value);
  }
  static constexpr void describe(WireSignature& s) { WireCodec<std::optional<T>>::describe(s); }
};

// An enumeration whose variants are the indices 0 to `kVariants` - 1.
template <class E>
struct WireEnum;
template <>
struct WireEnum<ActivityKind> {
  static constexpr int32_t kVariants = 7;
  static constexpr const char* kName = "ActivityKind";
};
template <>
struct WireEnum<ActivityCommand> {
  static constexpr int32_t kVariants = 3;
  static constexpr const char* kName = "ActivityCommand";
};

template <class E>
requires std::is_enum_v<E> && requires {
  WireEnum<E>::kVariants;
}
struct WireCodec<E> {
  static constexpr size_t kMinBytes = 4;
  static void write(WireWriter& out, E value) { out.i32(static_cast<int32_t>(value)); }
  static E read(WireReader& in) {
    int32_t index = in.i32();
    if (index < 0 || index >= WireEnum<E>::kVariants) {
      throw WireError(std::string("internal error: entered unreachable code: Invalid variant for ") +
                      WireEnum<E>::kName + ": " + std::to_string(index));
    }
    return static_cast<E>(index);
  }
  static constexpr void describe(WireSignature& s) {
    s.token("enum");
    s.number(static_cast<uint64_t>(WireEnum<E>::kVariants));
  }
};

template <class R>
concept WireRecord = requires(R& record) {
  R::fields(record, [](auto&) {});
};

template <WireRecord R>
struct WireCodec<R> {
  // The fields' smallest encodings added up.
  static constexpr size_t kMinBytes = [] {
    size_t bytes = 0;
    R record{};
    R::fields(record,
              [&bytes](auto& field) { bytes += WireCodec<std::remove_cvref_t<decltype(field)>>::kMinBytes; });
    return bytes;
  }();
  static void write(WireWriter& out, const R& record) {
    R::fields(record, [&out](const auto& field) { wire_write(out, field); });
  }
  static R read(WireReader& in) {
    R record;
    R::fields(record, [&in](auto& field) { field = wire_read<std::remove_cvref_t<decltype(field)>>(in); });
    return record;
  }
  // The fields' types in order; a default record is walked at compile time to find them.
  static constexpr void describe(WireSignature& s) {
    s.token("{");
    R record{};
    R::fields(record, [&s](auto& field) { WireCodec<std::remove_cvref_t<decltype(field)>>::describe(s); });
    s.token("}");
  }
};

// The structure of a wire type: two types of the same signature are written as the same bytes.
template <class T>
constexpr uint32_t wire_signature_of() {
  WireSignature signature;
  WireCodec<T>::describe(signature);
  return signature.value();
}

}  // namespace kiv::wire
