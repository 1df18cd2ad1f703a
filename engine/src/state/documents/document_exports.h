#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The written forms of a sheet that save_document offers besides its plain text. The i-th line of the
// content goes with the i-th result text; lines past the end of the results have none.
namespace kiv {

// The content with each line's result after it, aligned in one column: the column is the widest line
// (trailing blanks aside), kept between 32 and 60 characters; blank lines come out empty, comment
// lines and lines without a result unchanged. Every output line ends with a line feed.
std::string export_aligned_text(std::string_view content, const std::vector<std::string>& results);

// A Markdown report: title, generator lines, a table of the lines that are not blank, and the
// summary counts with the sum and average when given. `exported_at` is the local time text
// ("%Y-%m-%d %H:%M:%S") of the "Exported on" line.
std::string export_markdown(std::string_view title, std::string_view content,
                            const std::vector<std::string>& results, std::optional<double> sum,
                            std::optional<double> average, std::string_view exported_at);

// The text with every "|" written as "\|", so that it stays inside one table cell.
std::string escape_table_cell(std::string_view text);

// Text a Markdown reader shows as it stands rather than as HTML: "&", "<" and ">" become entities.
// Not for code spans, which show entities literally.
std::string markdown_without_raw_html(std::string_view text);

// The text as one code span: the fence is one backtick longer than the longest run of backticks
// inside, with a blank inside the fence when the text starts or ends with a backtick.
std::string markdown_code_span(std::string_view text);

// The record of the Json form of a save.
struct DocumentRecord {
  std::string id;
  std::string title;
  std::string content;
  std::optional<std::string> file_path;
  bool is_dirty = false;
  bool is_pinned = false;
  bool is_detached = false;
};

// The record as JSON indented by two spaces, one member per line, without a final line feed.
// Nothing when a text of it is not UTF-8.
std::optional<std::string> serialize_document(const DocumentRecord& record);

}  // namespace kiv
