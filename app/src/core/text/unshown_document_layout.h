#pragma once

#include <QAbstractTextDocumentLayout>

namespace kiv {

// The layout of a sheet's document that no view shows yet: it lays nothing out. A document reports
// where each edit happened only while it has a layout, and the toolkit's own layouts shape every
// block a change touches, which for a line of a megabyte takes seconds; the view that shows the
// document puts its own layout in place of this one.
class UnshownDocumentLayout final : public QAbstractTextDocumentLayout {
 public:
  explicit UnshownDocumentLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

  void draw(QPainter* /*painter*/, const PaintContext& /*context*/) override {}
  int hitTest(const QPointF& /*point*/, Qt::HitTestAccuracy /*accuracy*/) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return {}; }
  QRectF frameBoundingRect(QTextFrame* /*frame*/) const override { return {}; }
  QRectF blockBoundingRect(const QTextBlock& /*block*/) const override { return {}; }

 protected:
  void documentChanged(int /*from*/, int /*charsRemoved*/, int /*charsAdded*/) override {}
};

}  // namespace kiv
