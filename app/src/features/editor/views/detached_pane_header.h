#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kiv {

// The 28-high header over the detached pane: the sheet's title with its unsaved dot, the
// "SPLIT VIEW" badge, and the buttons that attach the sheet back and close it.
class DetachedPaneHeader : public QWidget {
  Q_OBJECT

 public:
  DetachedPaneHeader(std::function<void()> onAttach, std::function<void()> onClose,
                     QWidget* parent = nullptr);

  // The detached sheet's title ("Detached Tab" when there is none) and whether it is unsaved.
  void setSheet(const QString& title, bool dirty);
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_title;
  QWidget* m_dirtyDot;
};

}  // namespace kiv
