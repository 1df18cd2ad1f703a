#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/util/local_timestamp.h"
#include "kiv/app/core/util/rational_ball.h"

namespace kiv {

// The forms in which a sheet leaves the program, in the order of the dialog's chips.
enum class DocumentExportFormat { kiv, txt, md, json };

struct DocumentExportFormatInfo {
  DocumentExportFormat format;
  const char* extension;
  const char* label;        // chip, copy label and picker title
  const char* filterLabel;  // the native save dialog's file type
};

const QList<DocumentExportFormatInfo>& documentExportFormats();
const DocumentExportFormatInfo& infoOf(DocumentExportFormat format);
// "DocumentExportFormat." and the format's name.
QString documentExportFormatText(DocumentExportFormat format);

// Everything an export form is made of: the sheet's text, the line results of its last evaluation
// (empty when it was never evaluated), its page, the sum and average of its numeric results, and
// the local time of the export.
struct DocumentExportInput {
  QString text;
  QList<LineResultDto> lines;
  ScratchpadPage page;
  std::optional<RationalBall> sum;
  std::optional<RationalBall> avg;
  LocalTimestamp exportedAt;

  QString title() const { return page.title; }
};

// The export forms, pure functions of their input. Source line i of the text (cut at every LF) pairs
// with entry i of the line results while there is one.
class DocumentExportHelper {
 public:
  DocumentExportHelper() = delete;

  static QString formatContent(DocumentExportFormat format, const DocumentExportInput& input);
  static QString formatAsAlignedText(const QString& text, const QList<LineResultDto>& lines);
  static QString formatAsMarkdown(const DocumentExportInput& input);
  static QString formatAsJson(const DocumentExportInput& input);

  // The user's documents folder when it exists, else the home folder, else ".".
  static QString getDefaultDirectory();
  // The title with each of the characters a file name cannot hold replaced by "_".
  static QString safeFileTitle(const QString& title);
  // The nine characters a file name may not hold, in their listed order.
  static QString forbiddenFileNameCharacters();
  // "2026-03-01 09:05:07.250" (Markdown) or "2026-03-01T09:05:07.250" (JSON), with three more
  // digits when the microseconds are not zero.
  static QString exportTimeText(const LocalTimestamp& time, QChar dateTimeSeparator);
};

}  // namespace kiv
