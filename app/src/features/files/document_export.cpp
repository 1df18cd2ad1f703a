/*
 * Turns a sheet's text and its line results into one of four export formats, returned as a string;
 * nothing here writes a file. The aligned text and the Markdown report pair source line i with
 * result i, so both lists must come from the same sheet in the same order. The JSON form lists the
 * results as given beside the whole text, and passes its doubles through JsonNumbers, which puts
 * them in after the document is dumped.
 */
#include "kiv/app/features/files/document_export.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/util/json.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

// infoOf uses the enum's value as an index into this list, so the entries must stand in the enum's
// order. A new format needs an entry here and a case in formatContent.
const QList<DocumentExportFormatInfo> kFormats{
    {DocumentExportFormat::kiv, "kiv", "Raw Kiv Document (.kiv)", "Kiv Documents"},
    {DocumentExportFormat::txt, "txt", "Aligned Plain Text (.txt)", "Plain Text Files"},
    {DocumentExportFormat::md, "md", "Markdown Report (.md)", "Markdown Reports"},
    {DocumentExportFormat::json, "json", "Workspace Backup (.json)", "JSON Backups"},
};

const QString kEmDash = QString(QChar(0x2014));

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Cuts blanks and line breaks at the end only; indentation at the start stays.
QString trimmedEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

// A line that the aligned text and the report show a result for.
bool hasShownResult(const QList<LineResultDto>& lines, qsizetype i) {
  // There may be fewer results than lines of text; a line beyond them counts as having none.
  if (i >= lines.size()) return false;
  const LineResultDto& line = lines.at(i);
  // is_error is not looked at: an error line with a result text passes, and since callers ask this
  // before isErrorLine, the result is shown instead of the message.
  return !line.is_blank && !line.is_comment && !line.result.empty();
}

bool isErrorLine(const QList<LineResultDto>& lines, qsizetype i) {
  return i < lines.size() && lines.at(i).is_error;
}

QString errorMessageOf(const LineResultDto& line) {
  return line.error_message ? fromUtf8(*line.error_message) : QString();
}

// A table cell's text: a "|" would end the cell and a line break the row.
QString escapeCell(const QString& text) {
  QString escaped = text;
  escaped.replace(QLatin1Char('|'), QStringLiteral("\\|"));
  // The pair goes first; otherwise its two characters would each become a break and leave an empty
  // line in the cell.
  escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  escaped.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  return escaped;
}

// Text that a Markdown reader shows as it stands rather than as HTML: the three characters that
// start a tag or an entity become entities. Not for code spans, which show entities literally.
QString withoutRawHtml(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // Reading from the source and writing to a new string means the "&" of an entity just made is
  // never escaped again.
  for (const QChar c : text) {
    if (c == QLatin1Char('&'))
      escaped += QStringLiteral("&amp;");
    else if (c == QLatin1Char('<'))
      escaped += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>'))
      escaped += QStringLiteral("&gt;");
    else
      escaped += c;
  }
  return escaped;
}

// A code span around text: the fence is one backtick longer than the longest run inside it, with
// blanks inside the fence when the text starts or ends with a backtick.
QString codeSpan(const QString& text) {
  int longest = 0;
  int run = 0;
  for (const QChar c : text) {
    // Any other character ends the run. Text with runs of one and two backticks gives a longest of
    // 2 and so a fence of three.
    run = c == QLatin1Char('`') ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const QString fence(longest + 1, QLatin1Char('`'));
  const bool pad = longest > 0 && (text.startsWith(QLatin1Char('`')) || text.endsWith(QLatin1Char('`')));
  // Without the blanks, a backtick at the edge would merge with the fence and lengthen it.
  const QString inner = pad ? QLatin1Char(' ') + text + QLatin1Char(' ') : text;
  return fence + inner + fence;
}

// A sum or average in the report: two decimals of its exact value, or, when it is not exactly
// known, "≈" and the decimals it is sure of (the exponent form where not even its whole part is).
QString reportNumber(const RationalBall& value) {
  // Tested first, so an infinite or undefined value is written as the double it is, before any
  // exact arithmetic.
  if (value.nonFinite) return shortestDoubleText(*value.nonFinite);
  if (value.isExact()) return exactFixedDecimals(value.mid, 2);
  return QStringLiteral("\u2248 ") + sureDigitsText(value, exactFixedDecimals, 2);
}

std::optional<double> nearestOf(const std::optional<RationalBall>& value) {
  return value ? std::optional(value->nearest()) : std::nullopt;
}

// Doubles go into the JSON document as unique placeholder texts and are written afterwards in
// their own form; the placeholder is chosen so that no text of the document contains it.
class JsonNumbers {
 public:
  explicit JsonNumbers(const DocumentExportInput& input) {
    // Collects the free texts that formatAsJson writes. A text field added there must be added
    // here too, or the placeholder could collide with it.
    QStringList texts{input.text, input.page.id, input.page.title, input.page.filePath.value_or(QString())};
    for (const LineResultDto& line : input.lines) {
      texts << fromUtf8(line.raw) << fromUtf8(line.result) << errorMessageOf(line);
    }
    m_marker = QStringLiteral("#kivnum#");
    while (
        std::any_of(texts.begin(), texts.end(), [this](const QString& t) { return t.contains(m_marker); })) {
      // Each "#" makes the marker longer, so the loop ends at the latest when it outgrows the
      // longest text.
      m_marker += QLatin1Char('#');
    }
  }

  Json value(const std::optional<double>& number) {
    // JSON has no infinity or NaN, so these become null, just like a missing number.
    if (!number || !std::isfinite(*number)) return nullptr;
    // The key carries the number's index, taken before the append below: the third number gets 2.
    // The "!" marks where the digits end.
    const QString key = m_marker + QString::number(m_numbers.size()) + QLatin1Char('!');
    m_numbers << shortestDoubleText(*number);
    return jsonString(key);
  }

  // One pass over the document: each quoted placeholder gives way to its number.
  QString write(const Json& document) const {
    const QString text = fromUtf8(dumpIndented(document));
    // With the opening quote included, only strings that begin with the marker match.
    const QString opening = QLatin1Char('"') + m_marker;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, from)) {
      const qsizetype digits = at + opening.size();
      const qsizetype bang = text.indexOf(QStringLiteral("!\""), digits);
      bool ok = false;
      // Without a closing mark the index is -1, which the check below turns away.
      const qsizetype index = bang < 0 ? -1 : text.mid(digits, bang - digits).toLongLong(&ok);
      out += QStringView(text).mid(from, at - from);
      if (!ok || index < 0 || index >= m_numbers.size()) {  // never made by value(): kept as it is
        out += opening;
        from = digits;
        continue;
      }
      out += m_numbers.at(index);
      // Skips the "!" and the closing quote. As the opening quote was not copied either, the
      // number stands bare: a quoted placeholder for 12.5 becomes 12.5.
      from = bang + 2;
    }
    out += QStringView(text).mid(from);
    return out;
  }

 private:
  QString m_marker;
  QStringList m_numbers;
};

}  // namespace

const QList<DocumentExportFormatInfo>& documentExportFormats() {
  return kFormats;
}

const DocumentExportFormatInfo& infoOf(DocumentExportFormat format) {
  return kFormats.at(static_cast<qsizetype>(format));
}

QString documentExportFormatText(DocumentExportFormat format) {
  return QStringLiteral("DocumentExportFormat.") + QString::fromLatin1(infoOf(format).extension);
}

QString DocumentExportHelper::formatContent(DocumentExportFormat format, const DocumentExportInput& input) {
  switch (format) {
    case DocumentExportFormat::kiv: return input.text;
    case DocumentExportFormat::txt: return formatAsAlignedText(input.text, input.lines);
    case DocumentExportFormat::md: return formatAsMarkdown(input);
    case DocumentExportFormat::json: return formatAsJson(input);
  }
  // Reached only by a value outside the four cases, which then exports the raw text.
  return input.text;
}

QString DocumentExportHelper::formatAsAlignedText(const QString& text, const QList<LineResultDto>& lines) {
  const QStringList source = text.split(QLatin1Char('\n'));
  qsizetype width = 0;
  for (qsizetype i = 0; i < source.size(); ++i) {
    // Only lines with a shown result set the width, so a long comment does not push the results
    // column to the right.
    if (hasShownResult(lines, i)) width = std::max(width, trimmedEnd(source.at(i)).size());
  }
  QString out;
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QString& line = source.at(i);
    if (hasShownResult(lines, i)) {
      const QString bare = trimmedEnd(line);
      // Pads to two blanks past the longest such line: with a width of 10, a line of 6 characters
      // gets 6 blanks and its "=" starts at offset 12.
      out += bare + QString(width - bare.size() + 2, QLatin1Char(' ')) + QStringLiteral("= ") +
             fromUtf8(lines.at(i).result);
    } else if (isErrorLine(lines, i)) {
      out += line + QStringLiteral("  // Error: ") + errorMessageOf(lines.at(i));
    } else {
      out += line;
    }
    out += QLatin1Char('\n');
  }
  // Removes the last line break, and with it any blank lines at the sheet's end.
  return trimmedEnd(out);
}

QString DocumentExportHelper::formatAsMarkdown(const DocumentExportInput& input) {
  QStringList out;
  out << QStringLiteral("# ") + withoutRawHtml(input.title()) << QString();
  out << QStringLiteral("> Generated by Kiv Document Calculator (") + ProductInfo::siteAddress() +
             QStringLiteral(") on ") + exportTimeText(input.exportedAt, QLatin1Char(' '));
  out << QString() << QStringLiteral("| Line | Expression | Calculated Result |")
      << QStringLiteral("| ---: | :--- | :--- |");
  const QStringList source = input.text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QString expression = source.at(i).trimmed();
    if (expression.isEmpty()) continue;
    QString cell = kEmDash;
    if (hasShownResult(input.lines, i)) {
      cell = fromUtf8(input.lines.at(i).result);
    } else if (isErrorLine(input.lines, i)) {
      cell = QStringLiteral("*Error: ") + errorMessageOf(input.lines.at(i)) + QLatin1Char('*');
    }
    // All three values go into one arg() call, so a "%3" typed in an expression is not taken for a
    // place to fill. HTML is escaped before escapeCell, whose "<br>" tags have to survive.
    out << QStringLiteral("| %1 | %2 | **%3** |")
               .arg(QString::number(i + 1), escapeCell(codeSpan(expression)),
                    escapeCell(withoutRawHtml(cell)));
  }
  if (input.sum || input.avg) {
    out << QString() << QStringLiteral("---") << QStringLiteral("### Metrics Summary");
    if (input.sum)
      out << QStringLiteral("- **Document Total (Sum):** `") + reportNumber(*input.sum) + QLatin1Char('`');
    if (input.avg)
      out << QStringLiteral("- **Document Average (Avg):** `") + reportNumber(*input.avg) + QLatin1Char('`');
  }
  return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DocumentExportHelper::formatAsJson(const DocumentExportInput& input) {
  // Made before any number is added, because its marker must be settled against all the texts
  // first.
  JsonNumbers numbers(input);
  Json document = Json::object();
  document["schema"] = "kiv_document_export_v1";
  document["id"] = jsonString(input.page.id);
  document["title"] = jsonString(input.page.title);
  document["filePath"] = input.page.filePath ? jsonString(*input.page.filePath) : Json(nullptr);
  document["exportedAt"] = jsonString(exportTimeText(input.exportedAt, QLatin1Char('T')));
  Json metrics = Json::object();
  // Written as the nearest double even when the sum is not exact; unlike the Markdown report,
  // nothing here marks it as approximate.
  metrics["sum"] = numbers.value(nearestOf(input.sum));
  metrics["avg"] = numbers.value(nearestOf(input.avg));
  metrics["totalLines"] = input.lines.size();
  document["metrics"] = metrics;
  document["content"] = jsonString(input.text);
  Json lines = Json::array();
  // Walks the results, not the text, so blank lines among them are listed too.
  for (qsizetype i = 0; i < input.lines.size(); ++i) {
    const LineResultDto& line = input.lines.at(i);
    Json entry = Json::object();
    entry["line"] = i + 1;
    entry["raw"] = line.raw;
    entry["result"] = line.result;
    entry["numericValue"] = numbers.value(line.numeric_value);
    entry["isComment"] = line.is_comment;
    entry["isError"] = line.is_error;
    entry["errorMessage"] = line.error_message ? Json(*line.error_message) : Json(nullptr);
    lines.push_back(std::move(entry));
  }
  document["calculatedLines"] = std::move(lines);
  // Has to come last: until then the document holds placeholders where its doubles belong.
  return numbers.write(document);
}

QString DocumentExportHelper::getDefaultDirectory() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt can name a documents folder that does not exist, hence the check. The fallbacks are HOME,
  // then the current directory.
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty()) return home;
  return QStringLiteral(".");
}

QString DocumentExportHelper::forbiddenFileNameCharacters() {
  return QStringLiteral("\\/:*?\"<>|");
}

QString DocumentExportHelper::safeFileTitle(const QString& title) {
  QString safe = title;
  // Each forbidden character becomes one underscore, so "a/b:c" turns into "a_b_c" and an empty
  // title stays empty.
  for (const QChar c : forbiddenFileNameCharacters()) safe.replace(c, QLatin1Char('_'));
  return safe;
}

QString DocumentExportHelper::exportTimeText(const LocalTimestamp& time, QChar dateTimeSeparator) {
  QString text = time.toIsoText();
  const qsizetype t = text.indexOf(QLatin1Char('T'));
  // Only the first "T" is replaced, the one between date and time; a text without one is returned
  // as it is.
  if (t >= 0) text[t] = dateTimeSeparator;
  return text;
}

}  // namespace kiv
