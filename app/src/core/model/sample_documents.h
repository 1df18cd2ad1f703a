#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kiv {

// The built-in gallery of sample sheets, in catalog order: each teaches one area of what a line
// can hold. "Quick Start" is also the first-run welcome sheet.
struct SampleDocument {
  QString title;
  QString text;
};

class SampleDocuments {
 public:
  SampleDocuments() = delete;

  static const QList<SampleDocument>& catalog();
  // The text of the sample with that title; none for a title not in the catalog.
  static std::optional<QString> text(const QString& title);
  // The sample opened for a title that is not in the catalog.
  static QString fallbackTitle() { return QStringLiteral("Linear Algebra & Matrices"); }
};

}  // namespace kiv
