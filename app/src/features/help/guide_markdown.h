#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <variant>

#include "kiv/app/core/functions/studio_services.h"

namespace kiv {

// The blocks of the guide's Markdown subset.
struct MdHeading {
  int level = 1;
  QString text;
  bool operator==(const MdHeading&) const = default;
};
struct MdParagraph {
  QString text;
  bool operator==(const MdParagraph&) const = default;
};
struct MdList {
  bool ordered = false;
  QStringList items;
  bool operator==(const MdList&) const = default;
};
struct MdQuote {
  QString text;
  bool operator==(const MdQuote&) const = default;
};
struct MdTable {
  QStringList header;
  QList<QStringList> rows;
  bool operator==(const MdTable&) const = default;
};
struct MdCode {
  QString language;
  QString code;
  bool operator==(const MdCode&) const = default;
};
using MdBlock = std::variant<MdHeading, MdParagraph, MdList, MdQuote, MdTable, MdCode>;

// Splits a page's text into blocks: fences, headings, tables, quotes, lists and paragraphs.
QList<MdBlock> parseMarkdown(const QString& text);

// The inline markup of a block (code between backticks, **bold**, *italics*, [label](target)) as
// rich text: links become anchors whose href is the target unchanged.
QString guideInlineHtml(const QString& text, const QString& baseColor);

// Whether a fence's language tag makes a live example.
inline bool isLiveExampleTag(const QString& language) {
  return language.startsWith(QLatin1String("kiv"));
}

// A page of the guide rendered as a column of blocks; links call onLink with their target, and
// live examples call onOpenExample with their code.
class GuideMarkdown : public QWidget {
  Q_OBJECT

 public:
  GuideMarkdown(const QString& markdown, std::function<void(const QString&)> onLink,
                std::function<void(const QString&)> onOpenExample, ScopedEvaluation evaluate,
                QWidget* parent = nullptr);

  const QList<MdBlock>& blocks() const { return m_blocks; }

 private:
  void build();

  QList<MdBlock> m_blocks;
  std::function<void(const QString&)> m_onLink;
  std::function<void(const QString&)> m_onOpenExample;
  ScopedEvaluation m_evaluate;
};

}  // namespace kiv
