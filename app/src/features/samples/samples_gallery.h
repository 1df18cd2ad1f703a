#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/widgets/modal_barrier.h"

class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace kiv {

// The dialog of the sample sheets: a card per sample with its title, a one-line description and a
// preview of its first lines, narrowed by a search field. Choosing a card closes the gallery and
// opens that sample.
class SamplesGallery : public DialogSurface {
  Q_OBJECT

 public:
  using OpenCallback = std::function<void(const QString& title)>;

  static QPointer<SamplesGallery> show(QWidget* context, OpenCallback onOpen);

  // The first line written as a "//" comment, without the slashes; empty when there is none.
  static QString describe(const QString& text);
  // The first five lines that are neither empty nor "#" headings, joined by line feeds.
  static QString preview(const QString& text);
  // The samples whose title or text holds the query (already trimmed and lower-cased).
  static QList<SampleDocument> filter(const QList<SampleDocument>& samples, const QString& query);
  // 1 column below 700 wide, 2 up to 1100, 3 from there on.
  static int columnsFor(int windowWidth);
  // The dialog's height in a window that high: the window's, within 320..720.
  static int heightFor(int windowHeight);

  QLineEdit* searchField() const { return m_search; }
  QString query() const { return m_query; }
  QList<QWidget*> cards() const;
  void setQuery(const QString& text);
  void openSample(const QString& title);
  void close();

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  explicit SamplesGallery(OpenCallback onOpen);
  void build();
  void rebuildGrid();

  OpenCallback m_onOpen;
  QPointer<ModalBarrier> m_barrier;
  QString m_query;
  QLineEdit* m_search = nullptr;
  QScrollArea* m_scroller = nullptr;
  QWidget* m_grid = nullptr;
  int m_columns = 0;
};

}  // namespace kiv
