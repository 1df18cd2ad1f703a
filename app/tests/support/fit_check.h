#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QWidget>
#include <algorithm>

// Checks that a dialog shows every text and control whole: each label and button that shows is
// wide enough for its text (a wrapped label for its longest word), a label that shows an ellipsis
// carries a tooltip, and nothing reaches past one of its parents, unless that parent is the view of
// a scroll area that scrolls that way. Answers one line per fault, naming the widget.
namespace kiv::test {

namespace fit_detail {

inline QString nameOf(const QWidget& widget, const QString& text) {
  const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                     : widget.objectName();
  return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

inline QString shownText(const QLabel& label) {
  const QString text = label.text();
  const bool rich =
      label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

inline int widestWord(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return widest;
}

// How the scroll area whose view is viewport scrolls, when it is one.
inline std::pair<bool, bool> scrollsOf(const QWidget* viewport) {
  const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
  if (!area || area->viewport() != viewport) return {false, false};
  return {area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff,
          area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff};
}

// Where widget reaches past a parent on the way up to root.
inline QString reachPast(const QWidget& widget, const QWidget& root) {
  QRect box = widget.rect();
  const QWidget* current = &widget;
  while (current != &root && current->parentWidget()) {
    const QWidget* parent = current->parentWidget();
    box.translate(current->pos());
    const auto [sideways, upDown] = scrollsOf(parent);
    const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
    const bool widthCut = !sideways && (box.left() < inside.left() || box.right() > inside.right());
    const bool heightCut = !upDown && (box.top() < inside.top() || box.bottom() > inside.bottom());
    // What a scroll area shows of its content is what reaches further up.
    if (sideways) {
      box.setLeft(std::max(box.left(), 0));
      box.setRight(std::min(box.right(), parent->width() - 1));
    }
    if (upDown) {
      box.setTop(std::max(box.top(), 0));
      box.setBottom(std::min(box.bottom(), parent->height() - 1));
    }
    if (box.isEmpty()) return {};
    if (widthCut || heightCut) {
      const QString parentName = parent->objectName().isEmpty()
                                     ? QString::fromLatin1(parent->metaObject()->className())
                                     : parent->objectName();
      return QStringLiteral(" reaches past %1 (%2,%3 %4x%5 in %6x%7)")
          .arg(parentName)
          .arg(box.x())
          .arg(box.y())
          .arg(box.width())
          .arg(box.height())
          .arg(parent->width())
          .arg(parent->height());
    }
    current = parent;
  }
  return {};
}

}  // namespace fit_detail

inline QStringList cutTexts(const QWidget& root) {
  using namespace fit_detail;
  QStringList faults;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 0) continue;
    QString text;
    int needed = 0;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      text = shownText(*label);
      if (text.trimmed().isEmpty()) continue;
      const QFontMetrics metrics = label->fontMetrics();
      needed = label->wordWrap() ? widestWord(metrics, text) : metrics.horizontalAdvance(text);
      const int room = label->contentsRect().width() - 2 * label->margin();
      if (needed > room + 1) {
        faults << nameOf(*widget, text) + QStringLiteral(" needs %1 but has %2").arg(needed).arg(room);
      }
      if (text.contains(QChar(0x2026)) && label->toolTip().isEmpty())
        faults << nameOf(*widget, text) + QStringLiteral(" is cut without a tooltip");
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      // A field's own buttons (clear, actions) are placed by the field.
      if (qobject_cast<const QLineEdit*>(widget->parentWidget())) continue;
      text = button->text();
      // A button given a fixed width needs room for its text and icon; any other the width it asks for.
      const bool fixedWidth = button->minimumWidth() == button->maximumWidth();
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      needed =
          fixedWidth ? button->fontMetrics().horizontalAdvance(text) + icon + 4 : button->sizeHint().width();
      if (button->width() + 1 < needed) {
        faults << nameOf(*widget, text) +
                      QStringLiteral(" needs %1 but has %2").arg(needed).arg(button->width());
      }
    } else {
      continue;
    }
    const QString past = reachPast(*widget, root);
    if (!past.isEmpty()) faults << nameOf(*widget, text) + past;
  }
  return faults;
}

// The widget's box in the window's coordinates lies inside the window.
inline bool insideWindow(const QWidget& widget) {
  const QWidget* window = widget.window();
  return window->rect().contains(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()));
}

}  // namespace kiv::test
