#include "kiv/app/core/services/json_file.h"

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
    m_keys.back() = key;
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

 private:
  bool open(Json container) {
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
    if (m_open.size() == 1) m_lastKey = m_keys.back();
    return true;
  }

  std::vector<Json> m_open;
  std::vector<std::string> m_keys;
  Json m_done;
  std::string m_lastKey;
};

void salvageObject(const QByteArray& bytes, JsonFileRead& read) {
  ObjectSalvager salvager;
  Json::sax_parse(bytes.begin(), bytes.end(), &salvager);
  Json object = salvager.takeObject();
  if (!object.is_object() || object.empty()) return;
  read.salvaged = std::move(object);
  read.brokenAfter = QString::fromStdString(salvager.lastKey());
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
  result.json = Json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (result.json.is_discarded()) {
    result.status = JsonFileRead::Status::Unusable;
    result.error = QStringLiteral("not valid JSON");
    result.json = Json();
    salvageObject(file.bytes, result);
    return result;
  }
  result.status = JsonFileRead::Status::Read;
  return result;
}

WriteOutcome writeJsonFileSync(const QString& path, const Json& json) {
  return AtomicFileWriter::writeSync(path, QByteArray::fromStdString(dumpCompact(json)));
}

}  // namespace kiv
