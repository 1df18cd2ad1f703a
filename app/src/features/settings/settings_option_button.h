#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/text_label.h"

class QLabel;

namespace kiv {

// What stands before an option's texts.
enum class SettingsOptionMark { none, radio, checkCircle, dot };

// The painted mark of an option: an empty circle, or a filled radio mark, a check in a circle or
// a plain dot in the mark colour.
class SettingsOptionMarkView : public QWidget {
 public:
  SettingsOptionMarkView(SettingsOptionMark kind, int diameter, QWidget* parent = nullptr);
  void setState(bool on, const QColor& color);
  bool isOn() const { return m_on; }
  QColor color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SettingsOptionMark m_kind;
  bool m_on = false;
  QColor m_color;
};

// A clickable option of two lines, a title and a description under it, after an optional mark.
// Selected, the title turns semibold (in the primary colour unless told otherwise) while the
// description keeps its own muted look, as a chip's single text could not.
class SettingsOptionButton : public QPushButton {
  Q_OBJECT

 public:
  struct Look {
    SettingsOptionMark mark = SettingsOptionMark::none;
    int markDiameter = 16;
    double titlePixels = 12;
    double descriptionPixels = 10.5;
    int gap = 1;  // between title and description
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont descriptionFont;  // the family of the description; the interface face when left default
    bool framed = true;     // the chip's box; false for a bare row
  };

  SettingsOptionButton(const QString& title, const QString& description, Look look, const QString& objectName,
                       QWidget* parent = nullptr);

  // The selected look: the chip's fill and border, the title's weight and colour role, the mark.
  void setSelectedLook(bool selected, const QColor& markColor,
                       TextRole unselectedTitleRole = TextRole::secondary);
  void setTitle(const QString& title);
  QLabel* titleLabel() const { return m_title; }
  QLabel* descriptionLabel() const { return m_description; }
  SettingsOptionMarkView* markView() const { return m_mark; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // While the option is too narrow for its title or description, its tooltip shows both whole.
  bool event(QEvent* event) override;

 private:
  Look m_look;
  SettingsOptionMarkView* m_mark = nullptr;
  EllipsisLabel* m_title;
  EllipsisLabel* m_description;
};

}  // namespace kiv
