#pragma once

#include <QLabel>
#include <QString>

namespace kiv {

// A one-line label that cuts its text with an ellipsis to the width it gets and then shows the
// whole text as its tooltip. It asks for the width of the whole text but accepts less, so a
// narrow window cuts the text instead of the controls beside it.
class EllipsisLabel : public QLabel {
  Q_OBJECT

 public:
  explicit EllipsisLabel(const QString& text = QString(), QWidget* parent = nullptr);

  // The whole text; text() is what the label shows of it.
  void setFullText(const QString& text);
  const QString& fullText() const { return m_fullText; }
  // A tooltip shown whether or not the text is cut; without one, a cut text is its own tooltip.
  void setFixedToolTip(const QString& toolTip);
  bool isElided() const { return text() != m_fullText; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();

  QString m_fullText;
  QString m_fixedToolTip;
};

}  // namespace kiv
