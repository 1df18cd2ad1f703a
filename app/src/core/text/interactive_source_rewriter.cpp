/*
 * Writes a control's new value back into a sheet line by swapping one function call for a rebuilt
 * one. Each replace method has findControlCall locate the call and cut out its arguments, checks
 * them, and passes the new list through callText and replaceCall, which keep the text on either
 * side. LineReader tracks quotes for the name search, the closing parenthesis and the argument
 * split, so the three agree on what is code. Nothing is kept between calls.
 */
#include "kiv/app/core/text/interactive_source_rewriter.h"

#include <QRegularExpression>
#include <cmath>

#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

// The sheet's own reading of a line: texts are in double quotes, where a backslash keeps the next
// character; "#" or "//" outside a text starts a comment that runs to the end of the line.
class LineReader {
 public:
  explicit LineReader(QStringView text) : m_text(text) {}

  // Steps over character i and tells what it was read as.
  enum class Kind { code, quoted, commentStart };
  // Must be given the characters in ascending order, since quote and escape state carry over from
  // one to the next; only code that changes neither, such as the letters of a name, may be
  // skipped. In "a\"b" the backslash sets m_escape, so the quote after it doesn't end the text. A
  // text left open makes the rest of the line quoted.
  Kind step(qsizetype i) {
    const QChar c = m_text[i];
    if (m_inQuote) {
      if (m_escape) {
        m_escape = false;
      } else if (c == u'\\') {
        m_escape = true;
      } else if (c == u'"') {
        m_inQuote = false;
      }
      return Kind::quoted;
    }
    if (c == u'"') {
      m_inQuote = true;
      return Kind::quoted;
    }
    if (c == u'#' || (c == u'/' && i + 1 < m_text.size() && m_text[i + 1] == u'/')) return Kind::commentStart;
    return Kind::code;
  }

 private:
  QStringView m_text;
  bool m_inQuote = false;
  bool m_escape = false;
};

bool startsName(QChar c) {
  return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

// Keeps the name in the letter case it was typed in but evens out the spacing: "Slider (0,10)" set
// to 4 comes back as "Slider(0, 10, 4)".
QString callText(const ControlCall& call, const QStringList& arguments) {
  return call.name + u'(' + arguments.join(QStringLiteral(", ")) + u')';
}

QString replaceCall(const QString& line, const ControlCall& call, const QString& replacement) {
  return line.left(call.start) + replacement + line.mid(call.close + 1);
}

// A text the sheet reads as a number, as written in a choice's options.
bool isNumberText(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  return number.match(text).hasMatch();
}

// A text in double quotes as the sheet reads it back: quotes and backslashes escaped.
QString quotedText(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out + u'"';
}

bool isHexColor(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})$"));
  return hex.match(text).hasMatch();
}

// slider and stepper: (max) | (min, max) | (min, max, value) | (min, max, value, step).
QString replaceRangeValue(const QString& line, double value, std::initializer_list<QStringView> names) {
  const std::optional<ControlCall> call = InteractiveSourceRewriter::findControlCall(line, names);
  const std::optional<QString> number = InteractiveSourceRewriter::controlNumberText(value);
  if (!call || !number) return line;
  const QStringList& args = call->arguments;
  // Bounds and step go back as written, even when they are expressions. For the value 4,
  // slider(10) becomes slider(0, 10, 4), slider(1, 9) becomes slider(1, 9, 4) and slider(1, 9, 2,
  // 0.5) becomes slider(1, 9, 4, 0.5). The value isn't checked against the bounds.
  switch (args.size()) {
    case 1: return replaceCall(line, *call, callText(*call, {QStringLiteral("0"), args[0], *number}));
    case 2:
    case 3: return replaceCall(line, *call, callText(*call, {args[0], args[1], *number}));
    case 4: return replaceCall(line, *call, callText(*call, {args[0], args[1], *number, args[3]}));
    default: return line;
  }
}

}  // namespace

std::optional<QString> InteractiveSourceRewriter::controlNumberText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return fixedDecimals(value, value == std::round(value) ? 0 : 2);
}

std::optional<ControlCall> InteractiveSourceRewriter::findControlCall(
    const QString& line, std::initializer_list<QStringView> names) {
  LineReader reader(line);
  qsizetype i = 0;
  while (i < line.size()) {
    const LineReader::Kind kind = reader.step(i);
    if (kind == LineReader::Kind::commentStart) return std::nullopt;
    if (kind == LineReader::Kind::quoted || !startsName(line[i])) {
      ++i;
      continue;
    }
    // A whole name: its characters are code, never a quote or a comment. A digit before it is
    // a number of its own ("2slider(…)" multiplies), a digit after it part of the name.
    const qsizetype start = i;
    while (i < line.size() && isNameChar(line[i])) ++i;
    const QString name = line.mid(start, i - start);
    bool known = false;
    for (QStringView candidate : names) known = known || name.compare(candidate, Qt::CaseInsensitive) == 0;
    // i already stands past the name, so the search goes on behind it: in max(slider(5), 1) the
    // unknown max is passed over and the call inside its parentheses is still found.
    if (!known) continue;
    qsizetype open = i;
    while (open < line.size() && line[open].isSpace()) ++open;
    if (open >= line.size() || line[open] != u'(') continue;
    const std::optional<int> close = findCallEnd(line, static_cast<int>(open));
    // An unclosed call ends the search, even if another call follows it in the line.
    if (!close) return std::nullopt;
    ControlCall call;
    call.start = static_cast<int>(start);
    call.open = static_cast<int>(open);
    call.close = *close;
    call.name = name;
    call.arguments = splitTopLevelArguments(QStringView(line).sliced(open + 1, *close - open - 1));
    return call;
  }
  return std::nullopt;
}

std::optional<int> InteractiveSourceRewriter::findCallEnd(const QString& text, int open) {
  if (open < 0 || open >= text.size()) return std::nullopt;
  // The reader starts afresh at open, so open must lie outside a quoted text, and it must index a
  // "(" for the depth to count from 1.
  LineReader reader(text);
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    const LineReader::Kind kind = reader.step(i);
    if (kind == LineReader::Kind::commentStart) return std::nullopt;
    if (kind == LineReader::Kind::quoted) continue;
    if (text[i] == u'(') {
      ++depth;
    } else if (text[i] == u')') {
      if (depth == 1) return static_cast<int>(i);
      --depth;
    }
  }
  return std::nullopt;
}

QStringList InteractiveSourceRewriter::splitTopLevelArguments(QStringView text) {
  if (text.trimmed().isEmpty()) return {};
  QStringList arguments;
  LineReader reader(text);
  int parens = 0, brackets = 0, braces = 0;
  qsizetype from = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (reader.step(i) != LineReader::Kind::code) continue;
    switch (text[i].unicode()) {
      case u'(': ++parens; break;
      case u')': --parens; break;
      case u'[': ++brackets; break;
      case u']': --brackets; break;
      case u'{': ++braces; break;
      case u'}': --braces; break;
      case u',':
        // A comma splits only with all three depths at zero: max(1, 2), [3, 4] gives two
        // arguments, max(1, 2) and [3, 4].
        if (parens == 0 && brackets == 0 && braces == 0) {
          arguments.append(text.sliced(from, i - from).trimmed().toString());
          from = i + 1;
        }
        break;
      default: break;
    }
  }
  arguments.append(text.sliced(from).trimmed().toString());
  return arguments;
}

QString InteractiveSourceRewriter::replaceSliderValue(const QString& line, double value) {
  return replaceRangeValue(line, value, {u"slider", u"slide"});
}

QString InteractiveSourceRewriter::replaceStepperValue(const QString& line, double value) {
  return replaceRangeValue(line, value, {u"stepper", u"counter"});
}

QString InteractiveSourceRewriter::replaceToggleValue(const QString& line, bool value) {
  const std::optional<ControlCall> call = findControlCall(line, {u"toggle", u"switch", u"checkbox"});
  if (!call || call->arguments.size() > 2) return line;
  QStringList args = call->arguments;
  const QString state = value ? QStringLiteral("true") : QStringLiteral("false");
  // An empty toggle() gains the state as its first argument; otherwise only the first is replaced,
  // and a caption in second place stays.
  if (args.isEmpty()) {
    args.append(state);
  } else {
    args[0] = state;
  }
  return replaceCall(line, *call, callText(*call, args));
}

QString InteractiveSourceRewriter::replaceChoiceSelection(const QString& line, const QString& value) {
  const std::optional<ControlCall> call =
      findControlCall(line, {u"choice", u"dropdown", u"select", u"picker"});
  if (!call || call->arguments.isEmpty()) return line;
  const QStringList& args = call->arguments;
  // Without a list in first place, every argument is taken as an option: choice("a", "b") set to b
  // becomes choice(["a", "b"], "b"). With a list, whatever followed it gives way to the new
  // selection.
  const QString options = args[0].startsWith(u'[') ? args[0] : u'[' + args.join(QStringLiteral(", ")) + u']';
  const QString selected = isNumberText(value) ? value : quotedText(value);
  return replaceCall(line, *call, callText(*call, {options, selected}));
}

QString InteractiveSourceRewriter::replaceRatingValue(const QString& line, int value) {
  const std::optional<ControlCall> call = findControlCall(line, {u"rating", u"stars"});
  if (!call || call->arguments.isEmpty() || call->arguments.size() > 2) return line;
  // The maximum stays as written and value isn't compared with it; rating(5) set to 3 becomes
  // rating(5, 3).
  return replaceCall(line, *call, callText(*call, {call->arguments[0], QString::number(value)}));
}

QString InteractiveSourceRewriter::replaceColorValue(const QString& line, const QString& hex) {
  const std::optional<ControlCall> call = findControlCall(line, {u"color"});
  if (!call || call->arguments.isEmpty() || !isHexColor(hex)) return line;
  // The "#" of the colour ends up inside quotes, so LineReader doesn't take it for a comment when
  // the line is read again.
  return replaceCall(line, *call, callText(*call, {quotedText(hex)}));
}

}  // namespace kiv
