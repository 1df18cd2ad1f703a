#include "kiv/app/core/model/long_sheet_names.h"

#include <QList>
#include <QRandomGenerator>
#include <cstring>
#include <optional>
#include <string_view>

namespace kiv {
namespace {

// The index of the quote that closes the string opened at `open`, or -1 when none does.
qsizetype closingQuote(const char* data, qsizetype size, qsizetype open) {
  for (qsizetype from = open + 1; from < size;) {
    const void* found = std::memchr(data + from, '"', static_cast<size_t>(size - from));
    if (!found) return -1;
    const qsizetype quote = static_cast<const char*>(found) - data;
    // Backslashes pair up, so a quote after an even run closes the string and one after an odd run
    // is escaped: \\" closes, \" does not. The count stops at the opening quote.
    qsizetype backslashes = 0;
    while (quote - backslashes - 1 > open && data[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
    from = quote + 1;
  }
  return -1;
}

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence of one character at p (RFC 3629, as the JSON
// reader checks it), or 0.
qsizetype utf8Sequence(const unsigned char* p, qsizetype left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  // The second byte's range depends on the lead: E0 and F0 raise the lower limit to refuse
  // overlong forms, ED lowers the upper one to refuse surrogates, and F4 to stay within U+10FFFF.
  // Other leads keep length 0.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  if (length == 0 || left < length || !isContinuation(p[1], low, high)) return 0;
  for (qsizetype k = 2; k < length; ++k) {
    if (!isContinuation(p[k])) return 0;
  }
  return length;
}

// Takes a code that unicodeEscape() has accepted, so never a surrogate. 0xE9 becomes C3 A9.
void appendUtf8(QByteArray& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The four hexadecimal digits at p as a number, or none.
std::optional<char32_t> hexUnit(const char* p, qsizetype left) {
  if (left < 4) return std::nullopt;
  char32_t unit = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = p[k];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<char32_t>(digit);
  }
  return unit;
}

// The character of the escape "\u…" (a surrogate pair takes two) at p, past the backslash, and the
// bytes it takes; none when the JSON reader would refuse it.
std::optional<std::pair<char32_t, qsizetype>> unicodeEscape(const char* p, qsizetype left) {
  // Here p is at the "u", so the lengths returned leave out the first backslash: 5 for one escape,
  // 11 for a pair.
  const std::optional<char32_t> unit = hexUnit(p + 1, left - 1);
  if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;
  if (*unit < 0xD800 || *unit > 0xDBFF) return std::pair(*unit, qsizetype{5});
  if (left < 11 || p[5] != '\\' || p[6] != 'u') return std::nullopt;
  const std::optional<char32_t> low = hexUnit(p + 7, left - 7);
  if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
  // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return std::pair(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00), qsizetype{11});
}

// The UTF-8 text a JSON string's body stands for, or none when the JSON reader would refuse it.
std::optional<QByteArray> decodedJsonString(const char* body, qsizetype size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(body);
  // Without a backslash the loop only checks the bytes, and the body is copied whole at the end.
  const bool escaped = std::memchr(body, '\\', static_cast<size_t>(size)) != nullptr;
  QByteArray out;
  if (escaped) out.reserve(size);
  for (qsizetype i = 0; i < size;) {
    if (bytes[i] < 0x20) return std::nullopt;
    if (bytes[i] != '\\') {
      const qsizetype length = utf8Sequence(bytes + i, size - i);
      if (length == 0) return std::nullopt;
      if (escaped) out.append(body + i, length);
      i += length;
      continue;
    }
    if (i + 1 >= size) return std::nullopt;
    const char kind = body[i + 1];
    // The two arrays run in parallel, so a match's index gives its meaning. strchr() would also
    // match the terminator, hence the test for a zero byte below.
    static constexpr char kShort[] = "\"\\/bfnrt";
    static constexpr char kMeant[] = "\"\\/\b\f\n\r\t";
    if (const char* at = kind != '\0' ? std::strchr(kShort, kind) : nullptr) {
      out += kMeant[at - kShort];
      i += 2;
    } else if (kind == 'u') {
      const auto character = unicodeEscape(body + i + 1, size - i - 1);
      if (!character) return std::nullopt;
      appendUtf8(out, character->first);
      i += 1 + character->second;
    } else {
      return std::nullopt;
    }
  }
  return escaped ? out : QByteArray(body, size);
}

qsizetype afterSpaces(const char* data, qsizetype size, qsizetype from) {
  while (from < size && (data[from] == ' ' || data[from] == '\t' || data[from] == '\n' || data[from] == '\r'))
    ++from;
  return from;
}

}  // namespace

LongSheetNames LongSheetNames::takeOut(const QByteArray& text) {
  LongSheetNames out;
  out.text = text;
  const char* data = text.constData();
  const qsizetype size = text.size();
  // A text this short cannot hold a string above the limit.
  if (size <= kMinBytes) return out;
  struct Cut {
    qsizetype open, close;
    QByteArray standIn;  // as JSON text, quotes included
  };
  QList<Cut> cuts;
  QHash<QByteArray, QString> idStandIns;
  const QString nonce = QString::number(QRandomGenerator::global()->generate64(), 16);
  const auto standInFor = [&](const QByteArray& name, bool isId) {
    if (isId) {
      if (const auto known = idStandIns.constFind(name); known != idStandIns.cend()) return *known;
    }
    const QString standIn =
        QChar(1) +
        QStringLiteral("long %1 %2 %3").arg(isId ? "id" : "title", nonce).arg(out.names.size() + 1);
    out.names.insert(standIn, name);
    if (isId) idStandIns.insert(name, standIn);
    return standIn;
  };
  // The containers open around the scan: a sheet is an object in an array of the top-level object.
  QByteArray open;
  enum class Next { Other, Title, Id } next = Next::Other;
  for (qsizetype i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '{' || c == '[') {
      open += c;
      next = Next::Other;
    } else if (c == '}' || c == ']') {
      open.chop(1);
      next = Next::Other;
    } else if (c == ',') {
      next = Next::Other;
    } else if (c == '"') {
      const qsizetype close = closingQuote(data, size, i);
      // An unclosed string ends the scan; cuts already noted still apply and the rest is copied
      // unchanged.
      if (close < 0) break;
      const qsizetype after = afterSpaces(data, size, close + 1);
      const std::string_view body(data + i + 1, static_cast<size_t>(close - i - 1));
      if (after < size && data[after] == ':') {
        // A string before a colon is a key. In {"a":[{"id":"x"}]} the open containers at "id" read
        // "{[{", the only depth at which a key counts.
        next = open != "{[{"     ? Next::Other
               : body == "title" ? Next::Title
               : body == "id"    ? Next::Id
                                 : Next::Other;
      } else if (next != Next::Other && static_cast<qsizetype>(body.size()) > kMinBytes) {
        if (std::optional<QByteArray> name =
                decodedJsonString(body.data(), static_cast<qsizetype>(body.size()))) {
          const QString standIn = standInFor(*name, next == Next::Id);
          // JSON allows no raw control character in a string, so the leading character 1 is
          // written as an escape.
          cuts.append({i, close, "\"\\u0001" + standIn.mid(1).toLatin1() + '"'});
        }
        next = Next::Other;
      } else {
        next = Next::Other;
      }
      // Jumping to the closing quote keeps brackets and commas inside strings out of the scan.
      i = close;
    }
  }
  if (cuts.isEmpty()) return out;
  // The cuts are in ascending order and include both quotes: one from 10 to 5000 copies up to byte
  // 9 and resumes at 5001.
  QByteArray shortened;
  qsizetype from = 0;
  for (const Cut& cut : cuts) {
    shortened.append(data + from, cut.open - from);
    shortened += cut.standIn;
    from = cut.close + 1;
  }
  shortened.append(data + from, size - from);
  out.text = std::move(shortened);
  return out;
}

}  // namespace kiv
