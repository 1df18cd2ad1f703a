/*
 * Loads a text file into a document and saves a sheet in one of four written forms. A load checks
 * the kind of file twice, by path and again on the open descriptor, then reads it in chunks up to
 * a bound, checks that it is UTF-8 and takes the form from the extension. A save makes all its
 * bytes before it calls the storage writer, so a form that cannot be made never touches the
 * target. Failures come back as messages with the path or folder put before the system's reason.
 */
#include "kiv/engine/state/documents/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "kiv/codec/wire_reader.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/state/documents/document_exports.h"
#include "kiv/engine/state/storage/text_file.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<std::string_view, DocumentFormat>, 4> kExtensions = {{
    {"txt", DocumentFormat::WithAnswers},
    {"md", DocumentFormat::Markdown},
    {"markdown", DocumentFormat::Markdown},
    {"json", DocumentFormat::Json},
}};

// Kept apart from kExtensions because "with_answers" is a word a caller may ask for but no file
// extension: a file named "a.with_answers" loads as Raw.
constexpr std::array<std::pair<std::string_view, DocumentFormat>, 5> kFormatWords = {{
    {"txt", DocumentFormat::WithAnswers},
    {"with_answers", DocumentFormat::WithAnswers},
    {"md", DocumentFormat::Markdown},
    {"markdown", DocumentFormat::Markdown},
    {"json", DocumentFormat::Json},
}};

// Lowers only the text looked for, so the words in a table must be lower case already or they
// never match. "MD" becomes "md" and gives Markdown; "csv" matches nothing and gives Raw.
template <std::size_t N>
DocumentFormat lookup(const std::array<std::pair<std::string_view, DocumentFormat>, N>& table,
                      std::string_view text) {
  const std::string lowered = unicode_lower(text);
  for (const auto& [word, format] : table) {
    if (lowered == word) return format;
  }
  return DocumentFormat::Raw;
}

EvalError failure(std::string text) {
  return EvalError::message(std::move(text));
}

// Closes the file on every way out of read_bounded, early failures included; -1 means there is
// nothing to close. It must stay in one place, since a copy would close the same number again.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Why a file of this kind is not read, or nothing for a regular file. A named pipe or a device
// would block the read, or never end it.
std::optional<std::string> not_a_document(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  std::string kind = "a special file";
  if (S_ISDIR(mode)) kind = "a folder";
  if (S_ISFIFO(mode)) kind = "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) kind = "a device";
  if (S_ISSOCK(mode)) kind = "a socket";
  return "it is " + kind + ", not a regular file";
}

// The whole file, or the system's description of why not (a file past the bound included). The
// file is opened without waiting, so that a named pipe put in its place cannot hold the call.
Result<std::string> read_bounded(const std::string& path) {
  // O_NOCTTY keeps a terminal opened here from becoming the process's controlling one, and
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return failure(std::strerror(errno));
  struct stat info {};
  // Asks the open descriptor, not the path: the path may name something else by now than when
  // load_document_file looked at it.
  if (::fstat(file.fd, &info) != 0) return failure(std::strerror(errno));
  if (std::optional<std::string> refusal = not_a_document(info.st_mode)) return failure(std::move(*refusal));
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal came before any byte was read, so nothing is lost by reading again.
      if (errno == EINTR) continue;
      return failure(std::strerror(errno));
    }
    if (got == 0) break;
    // Counts the bytes really read, so a file that grows meanwhile is still held to the bound. The
    // check comes before the append: exactly 16 MiB passes, one byte more fails.
    if (text.size() + static_cast<std::size_t>(got) > kMaxDocumentBytes) {
      return failure("the file is larger than " + std::to_string(kMaxDocumentBytes / (1024 * 1024)) + " MiB");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Checked on the whole text, since a character of several bytes may be split between two reads.
  std::string problem = wire::utf8_problem(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!problem.empty()) return failure("stream did not contain valid UTF-8");
  return text;
}

// The record of the Json form: the sheet under the id "export", with no path and no flags set.
DocumentRecord export_record(const std::string& title, const std::string& content) {
  DocumentRecord record;
  record.id = "export";
  record.title = title;
  record.content = content;
  return record;
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  // The text takes 19 characters for a four-digit year, well within 32. strftime answers 0 when
  // the room is too small, which would give an empty text here.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

Result<std::string> document_bytes(const fs::path& target, const DocumentSave& document,
                                   DocumentFormat format) {
  // The title comes from the target's name, not from the sheet: "plans/trip.v2.md" gives
  // "trip.v2". The stem is empty when the path ends in a slash.
  std::string title = target.stem().string();
  if (title.empty()) title = "Kiv Document";
  switch (format) {
    case DocumentFormat::WithAnswers: return export_aligned_text(document.content, document.results);
    case DocumentFormat::Markdown:
      return export_markdown(title, document.content, document.results, document.sum, document.average,
                             local_time_text());
    case DocumentFormat::Json: {
      std::optional<std::string> json = serialize_document(export_record(title, document.content));
      if (!json) return failure("Failed to serialize document to JSON: a text is not valid UTF-8");
      return std::move(*json);
    }
    // Raw leaves the switch for the return below it, which writes the content unchanged.
    case DocumentFormat::Raw: break;
  }
  return document.content;
}

}  // namespace

std::string_view document_format_word(DocumentFormat format) {
  switch (format) {
    case DocumentFormat::WithAnswers: return "WithAnswers";
    case DocumentFormat::Markdown: return "Markdown";
    case DocumentFormat::Json: return "Json";
    case DocumentFormat::Raw: break;
  }
  return "Raw";
}

DocumentFormat document_format_from_extension(std::string_view extension) {
  // With nothing but dots, or no text at all, the search answers npos; the smaller of that and the
  // size keeps remove_prefix within the text. "..TXT" becomes "TXT", "..." becomes empty and so
  // Raw.
  extension.remove_prefix(std::min(extension.find_first_not_of('.'), extension.size()));
  return lookup(kExtensions, extension);
}

DocumentFormat document_format_from_word(std::string_view word) {
  return lookup(kFormatWords, word);
}

Result<LoadedDocument> load_document_file(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return failure("File does not exist: '" + path + "'");
  const fs::path file(path);
  // Refused before opening, because opening a device can have effects of its own.
  if (std::optional<std::string> refusal = not_a_document(info.st_mode)) {
    return failure("Failed to read file '" + path + "': " + *refusal);
  }
  Result<std::string> content = read_bounded(path);
  if (!content.ok()) {
    return failure("Failed to read file '" + path + "': " + eval_error_message(content.error()));
  }
  LoadedDocument document;
  document.title = file.stem().string();
  if (document.title.empty()) document.title = "Untitled";
  document.content = std::move(*content);
  document.file_path = path;
  // The form is only noted; the content is not parsed by it. For "notes.MD" the title is "notes"
  // and the form Markdown, while the content stays the file's text.
  document.format = document_format_from_extension(file.extension().string());
  return document;
}

std::string serialize_loaded_document(const LoadedDocument& document) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["title"] = document.title;
  json["content"] = document.content;
  json["file_path"] = document.file_path;
  json["format"] = document_format_word(document.format);
  // dump throws on a string that is not UTF-8. The content was checked on loading, but the title
  // and the path come from a file name, which may hold other bytes.
  try {
    return json.dump();
  } catch (const nlohmann::ordered_json::exception&) {
    return {};
  }
}

Result<std::monostate> save_document_file(const std::string& path, const DocumentSave& document,
                                          DocumentFormat format) {
  const fs::path target(path);
  const fs::path folder = target.parent_path();
  std::error_code error;
  // A bare file name has no parent folder and needs none made. An error from the existence check
  // is not reported itself: create_directories then runs and sets its own.
  if (!folder.empty() && !fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    if (error) return failure("Failed to create directory '" + folder.string() + "': " + error.message());
  }
  KIV_TRY(const std::string bytes, document_bytes(target, document, format));
  if (std::optional<std::string> failed = storage::write_text_file(target, bytes)) {
    return failure("Failed to replace target file '" + path + "': " + *failed);
  }
  return std::monostate{};
}

}  // namespace kiv
