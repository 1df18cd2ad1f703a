#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kiv/engine/model/eval_error.h"

// The engine's own document load and save (the load_document and save_document calls).
namespace kiv {

// The written form of a document file.
enum class DocumentFormat : uint8_t { Raw = 0, WithAnswers = 1, Markdown = 2, Json = 3 };

// Its word in JSON: "Raw", "WithAnswers", "Markdown", "Json".
std::string_view document_format_word(DocumentFormat format);

// The form a file extension stands for, after its leading dots and letter case go: "txt" with
// answers, "md" and "markdown" Markdown, "json" Json, every other extension (none included) Raw.
DocumentFormat document_format_from_extension(std::string_view extension);

// The form a format word of save_document asks for: "txt" and "with_answers" with answers, "md" and
// "markdown" Markdown, "json" Json, in any letter case; every other word Raw.
DocumentFormat document_format_from_word(std::string_view word);

// A file read by load_document.
struct LoadedDocument {
  std::string title;      // the file name without its extension, or "Untitled"
  std::string content;    // the whole file, unchanged
  std::string file_path;  // the path as given
  DocumentFormat format = DocumentFormat::Raw;
};

// The largest document the engine reads.
inline constexpr std::size_t kMaxDocumentBytes = 16 * 1024 * 1024;

// Reads a regular UTF-8 text file of at most kMaxDocumentBytes; a folder, a named pipe, a device or
// a socket is refused at once, without reading from it.
Result<LoadedDocument> load_document_file(const std::string& path);

// The compact JSON object: "title", "content", "file_path", "format"; empty when a text is not UTF-8.
std::string serialize_loaded_document(const LoadedDocument& document);

// What save_document writes besides the path and form.
struct DocumentSave {
  std::string content;
  std::vector<std::string> results;  // one per line of the content
  std::optional<double> sum;
  std::optional<double> average;
};

// Writes the document in its form, creating a missing folder. The file is replaced atomically: a
// failed save leaves the old file whole.
Result<std::monostate> save_document_file(const std::string& path, const DocumentSave& document,
                                          DocumentFormat format);

}  // namespace kiv
