#include "kiv/app/core/services/json_file.h"

#include <utility>

#include "kiv/app/core/services/json_huge_numbers.h"

namespace kiv {
namespace {

// Builds the top-level object member by member as the parser reads on, so that when the text breaks
// off the members read whole before that point are still at hand.
class ObjectSalvager {
 public:
  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
  bool string(Json::string_t& value) { return add(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& key) {
    m_endsInNumber = false;
    m_keys.back() = key;
    if (m_open.size() == 1) m_unfinishedKey = key;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

  // The members of the top-level object read whole, and the last of their keys.
  Json takeObject() {
    Json object = m_done.is_object() ? std::move(m_done) : Json();
    if (!m_open.empty() && m_open.front().is_object()) object = std::move(m_open.front());
    return object;
  }
  const std::string& lastKey() const { return m_lastKey; }
  const std::string& keyBeforeLast() const { return m_keyBeforeLast; }
  // Whether the last thing read is a number that is a member of the top-level object.
  bool endsInNumber() const { return m_endsInNumber; }
  // The key of the top-level member whose value the text breaks off in (a map or list cut short,
  // a text cut short); empty when the break falls between members.
  const std::string& unfinishedKey() const { return m_unfinishedKey; }

 private:
  // Nesting past the bound stops the salvage where it is, as a break in the text does.
  bool open(Json container) {
    if (m_open.size() >= kMaxJsonDepth) return false;
    m_open.push_back(std::move(container));
    m_keys.emplace_back();
    return true;
  }
  bool close() {
    Json done = std::move(m_open.back());
    m_open.pop_back();
    m_keys.pop_back();
    return add(std::move(done));
  }
  bool add(Json value) {
    m_endsInNumber = m_open.size() == 1 && m_open.back().is_object() && value.is_number();
    if (m_open.empty()) {
      m_done = std::move(value);
      return true;
    }
    Json& parent = m_open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return true;
    }
    parent[m_keys.back()] = std::move(value);
    if (m_open.size() == 1) {
      m_keyBeforeLast = std::exchange(m_lastKey, m_keys.back());
      m_unfinishedKey.clear();
    }
    return true;
  }

  std::vector<Json> m_open;
  std::vector<std::string> m_keys;
  Json m_done;
  std::string m_lastKey;
  std::string m_keyBeforeLast;
  std::string m_unfinishedKey;
  bool m_endsInNumber = false;
};

bool mayEndANumber(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

void salvageObject(const QByteArray& bytes, JsonFileRead& read) {
  ObjectSalvager salvager;
  Json::sax_parse(bytes.begin(), bytes.end(), &salvager);
  Json object = salvager.takeObject();
  std::string brokenAfter = salvager.lastKey();
  // A number the text ends in may have lost digits to the cut ("decimalPrecision": 1 of a 12): it
  // is not kept, and its key is named.
  if (object.is_object() && salvager.endsInNumber() && !bytes.isEmpty() && mayEndANumber(bytes.back())) {
    object.erase(brokenAfter);
    read.cutShort = QString::fromStdString(brokenAfter);
    brokenAfter = salvager.keyBeforeLast();
  } else if (object.is_object() && !salvager.unfinishedKey().empty()) {
    // A member whose value the cut fell in is lost whole, and named as a shortened number is.
    read.cutShort = QString::fromStdString(salvager.unfinishedKey());
  }
  if (!object.is_object() || object.empty()) return;
  read.salvaged = std::move(object);
  read.brokenAfter = QString::fromStdString(brokenAfter);
}

}  // namespace

JsonFileRead readJsonFile(const QString& path, qint64 maxBytes) {
  const SmallFileRead file = readSmallFile(path, maxBytes);
  JsonFileRead result;
  switch (file.status) {
    case SmallFileRead::Status::Missing: return result;
    case SmallFileRead::Status::TooLarge:
    case SmallFileRead::Status::Failed:
      result.status = JsonFileRead::Status::Unusable;
      result.error = file.error;
      return result;
    case SmallFileRead::Status::Read: break;
  }
  QByteArray bytes = file.bytes;
  BoundedJson<Json> parsed = parseJsonText(bytes);
  if (!parsed.value && !parsed.too_deep) {
    // Refused perhaps only for a number too large for a double: that value alone is lost.
    HugeNumbersNulled nulled = nullHugeNumbers(bytes);
    if (!nulled.keys.isEmpty()) {
      result.hugeNumbers = std::move(nulled.keys);
      bytes = std::move(nulled.text);
      parsed = parseJsonText(bytes);
    }
  }
  if (!parsed.value) {
    result.status = JsonFileRead::Status::Unusable;
    result.error =
        parsed.too_deep ? QString::fromStdString(parsed.problem) : QStringLiteral("not valid JSON");
    salvageObject(bytes, result);
    return result;
  }
  result.json = std::move(*parsed.value);
  result.status = JsonFileRead::Status::Read;
  return result;
}

WriteOutcome writeJsonFileSync(const QString& path, const Json& json) {
  return AtomicFileWriter::writeSync(path, QByteArray::fromStdString(dumpCompact(json)));
}

}  // namespace kiv
