#include "kiv/app/core/document/text_search.h"

namespace kiv {
namespace {

Qt::CaseSensitivity sensitivity(bool caseSensitive) {
  return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A match may not begin or end between the two halves of a surrogate pair.
bool splitsPair(const QString& text, qsizetype offset) {
  return offset > 0 && offset < text.size() && text.at(offset - 1).isHighSurrogate() &&
         text.at(offset).isLowSurrogate();
}

}  // namespace

QList<TextRange> findTextMatches(const QString& text, const QString& query, bool caseSensitive) {
  QList<TextRange> matches;
  if (query.isEmpty()) return matches;
  qsizetype from = 0;
  while (from <= text.size()) {
    // QString folds case per character on the original text, so the hit's offset and length
    // are those of the original.
    const qsizetype hit = text.indexOf(query, from, sensitivity(caseSensitive));
    if (hit < 0) break;
    const qsizetype end = hit + query.size();
    if (splitsPair(text, hit) || splitsPair(text, end)) {
      from = hit + 1;
      continue;
    }
    matches.append({static_cast<int>(hit), static_cast<int>(end)});
    from = end;
  }
  return matches;
}

bool textMatchesQuery(QStringView candidate, const QString& query, bool caseSensitive) {
  return candidate.compare(query, sensitivity(caseSensitive)) == 0;
}

QString replaceRanges(const QString& text, const QList<TextRange>& ranges, const QString& replacement) {
  QString result;
  result.reserve(text.size());
  qsizetype kept = 0;
  for (const TextRange& range : ranges) {
    result += QStringView(text).sliced(kept, range.start - kept);
    result += replacement;
    kept = range.end;
  }
  result += QStringView(text).sliced(kept);
  return result;
}

}  // namespace kiv
