/*
 * Finds a row by scanning the table in order and picks the language's text from it; text() rests
 * on lookup(), which joins find() and rowText(), and English fills any gap.
 */
#include "kiv/app/core/i18n/translation_table.h"

namespace kiv {

QString rowText(const TranslationRow& row, AppLanguage language) {
  const std::size_t position = languagePosition(language);
  if (position == 0 || position >= kAppLanguageCount) return QString::fromUtf8(row.english);
  // English has no place in others, so position 1 reads others[0]; a null or empty entry falls
  // back.
  const char* text = row.others[position - 1];
  return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(row.english);
}

const TranslationRow* TranslationTable::find(const QString& english) const {
  for (const TranslationRow& row : m_rows) {
    if (english == QString::fromUtf8(row.english)) return &row;
  }
  return nullptr;
}

std::optional<QString> TranslationTable::lookup(const QString& english, AppLanguage language) const {
  const TranslationRow* row = find(english);
  if (!row) return std::nullopt;
  return rowText(*row, language);
}

QString TranslationTable::text(const QString& english, AppLanguage language) const {
  return lookup(english, language).value_or(english);
}

}  // namespace kiv
