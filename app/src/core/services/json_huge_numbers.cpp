#include "kiv/app/core/services/json_huge_numbers.h"

#include <charconv>
#include <system_error>
#include <vector>

namespace kiv {
namespace {

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Whether a number out of a double's range is too large rather than too small: the place of its
// first significant digit, counted from the decimal point and moved by its exponent, is above it.
bool overflowsDouble(std::string_view token) {
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc::result_out_of_range) return false;
  const size_t exponentAt = token.find_first_of("eE");
  const std::string_view mantissa = token.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = token.substr(exponentAt + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // Out of the range of long long means far past a double's, either way.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
      return digits.empty() || digits.front() != '-';
  }
  const size_t point = mantissa.find('.');
  const size_t wholeEnd = point == std::string_view::npos ? mantissa.size() : point;
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const long long place =
      first < wholeEnd ? static_cast<long long>(wholeEnd - first) : -static_cast<long long>(first - wholeEnd);
  return place + exponent > 0;
}

// The object keys around a place of the text, outermost first; an array keeps its parent's key.
class KeyPath {
 public:
  void open(bool isObject) { m_frames.push_back({isObject, {}}); }
  void close() {
    if (!m_frames.empty()) m_frames.pop_back();
  }
  void setKey(QByteArray key) {
    if (!m_frames.empty() && m_frames.back().isObject) m_frames.back().key = std::move(key);
  }
  QString joined() const {
    QStringList keys;
    for (const Frame& frame : m_frames)
      if (frame.isObject) keys << QString::fromUtf8(frame.key);
    return keys.join(QLatin1Char('.'));
  }

 private:
  struct Frame {
    bool isObject;
    QByteArray key;
  };
  std::vector<Frame> m_frames;
};

// The end of the string that starts at the quote at `at`.
qsizetype stringEnd(const QByteArray& text, qsizetype at) {
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

}  // namespace

HugeNumbersNulled nullHugeNumbers(const QByteArray& text) {
  HugeNumbersNulled out;
  out.text.reserve(text.size());
  KeyPath path;
  qsizetype i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const qsizetype end = stringEnd(text, i);
      const QByteArray string = text.mid(i + 1, std::max<qsizetype>(0, end - i - 2));
      out.text += text.mid(i, end - i);
      qsizetype next = end;
      while (next < text.size() &&
             (text[next] == ' ' || text[next] == '\n' || text[next] == '\r' || text[next] == '\t'))
        ++next;
      if (next < text.size() && text[next] == ':') path.setKey(string);
      i = end;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      qsizetype end = i;
      while (end < text.size() && isNumberChar(text[end])) ++end;
      const std::string_view token(text.constData() + i, static_cast<size_t>(end - i));
      // from_chars reads no leading '+' and JSON has none; a '-' is read as part of the number.
      if (overflowsDouble(token)) {
        out.text += "null";
        out.keys << path.joined();
      } else {
        out.text += text.mid(i, end - i);
      }
      i = end;
    } else {
      if (c == '{' || c == '[') path.open(c == '{');
      if (c == '}' || c == ']') path.close();
      out.text += c;
      ++i;
    }
  }
  return out;
}

}  // namespace kiv
