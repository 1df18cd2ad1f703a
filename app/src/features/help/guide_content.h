#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kiv/app/core/util/expected.h"

namespace kiv {

// One page of the guide: its link name, title, section, one-sentence summary, search words and
// Markdown body. Text fields are "" when the asset gives none.
struct GuidePage {
  QString slug;
  QString title;
  QString section;
  QString summary;
  QStringList keywords;
  QString markdown;

  // A page of the asset; fails when one of the text keys holds another JSON type or "keywords"
  // is not an array.
  static Expected<GuidePage, QString> fromJson(const QJsonObject& object);
  // Whether the trimmed, lower-cased query occurs in the title, the summary, a keyword or the raw
  // Markdown (an empty query matches every page).
  bool matches(const QString& query) const;
  bool operator==(const GuidePage&) const = default;
};

// The whole guide: section names in display order and the pages in the asset's order. Loaded
// once per process from the asset docs/guide.json, compiled into the program.
struct GuideContent {
  QStringList sections;
  QList<GuidePage> pages;

  // The cached guide, or the asset read and parsed (and then cached); a failure is not cached.
  static Expected<GuideContent, QString> load();
  static Expected<GuideContent, QString> parse(const QByteArray& json);

  // The pages section by section in the order of sections; pages of unlisted sections are left out.
  QList<GuidePage> ordered() const;
  QList<GuidePage> inSection(const QString& section) const;
  std::optional<GuidePage> bySlug(const QString& slug) const;
  // "/docs/<slug>", with an optional "/" and "#fragment", gives the slug; any other link none.
  static std::optional<QString> slugFromLink(const QString& link);
};

}  // namespace kiv
