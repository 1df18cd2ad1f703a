/*
 * Builds the gallery of samples once, filling rows that carry no text from the starter sheet of
 * the same title, and looks texts up by exact title.
 */
#include "kiv/app/core/model/sample_documents.h"

#include <QDateTime>

#include "kiv/app/core/model/sample_texts.h"
#include "kiv/app/core/model/starter_pages.h"

namespace kiv {
namespace {

// The starting sheets of a new workspace are samples too, with the same texts.
QString starterText(const QString& title) {
  for (const ScratchpadPage& sheet : starterPages(QDateTime::currentDateTime())) {
    if (sheet.title == title) return sheet.content;
  }
  // Reached when no starter sheet has exactly this title; the sample then stays in the catalog
  // with an empty text.
  return {};
}

QList<SampleDocument> buildCatalog() {
  QList<SampleDocument> catalog;
  for (const SampleText& sample : sampleTexts()) {
    const QString title = QString::fromUtf8(sample.title);
    catalog.append({title, sample.text ? QString::fromUtf8(sample.text) : starterText(title)});
  }
  return catalog;
}

}  // namespace

const QList<SampleDocument>& SampleDocuments::catalog() {
  // Built on the first call and kept, so references stay valid between calls.
  static const QList<SampleDocument> catalog = buildCatalog();
  return catalog;
}

std::optional<QString> SampleDocuments::text(const QString& title) {
  for (const SampleDocument& sample : catalog()) {
    if (sample.title == title) return sample.text;
  }
  return std::nullopt;
}

}  // namespace kiv
