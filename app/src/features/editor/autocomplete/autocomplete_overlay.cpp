/*
 * Paints a suggestion list in a single widget: rows with a badge, label and description above a
 * footer of key hints. show() takes the items, the selection and the typed text, fits the size to
 * them and brings the scroll position back into range. rowRect() turns an index into a place for
 * the current scroll, and painting and clicks both rely on it, so they agree on where a row lies.
 * The scroll position, in pixels, is shared by the selection's animation, the wheel and show().
 */
#include "kiv/app/features/editor/autocomplete/autocomplete_overlay.h"
#include "kiv/app/core/widgets/drop_shadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/ui_fonts.h"

namespace kiv {
namespace {

// A new kind needs a case both here and in kindText(); the return after the switch covers a value
// that is none of the named kinds.
QColor kindColor(AutocompleteType type) {
  const AppTokens tokens = AppTokens::current();
  switch (type) {
    case AutocompleteType::function: return tokens.syntaxFunction();
    case AutocompleteType::variable: return tokens.syntaxVariable();
    case AutocompleteType::keyword: return tokens.syntaxKeyword();
    case AutocompleteType::unit: return tokens.syntaxUnit();
  }
  return tokens.textMuted();
}

QString kindText(AutocompleteType type) {
  switch (type) {
    case AutocompleteType::function: return QStringLiteral("fn");
    case AutocompleteType::variable: return QStringLiteral("var");
    case AutocompleteType::keyword: return QStringLiteral("kw");
    case AutocompleteType::unit: return QStringLiteral("unit");
  }
  return {};
}

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

}  // namespace

AutocompleteOverlayWidget::AutocompleteOverlayWidget(QWidget* parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("autocomplete_overlay"));
  setCursor(Qt::ArrowCursor);
  applyDropShadow(this, 0.55, 24, 10);
  m_animation->setDuration(100);
  m_animation->setEasingCurve(QEasingCurve::OutCubic);
  // The animation runs between two ints, so each value is a whole pixel offset that can be used as
  // the scroll position directly.
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    m_scroll = value.toInt();
    update();
  });
  hide();
}

void AutocompleteOverlayWidget::show(const QList<AutocompleteItem>& items, int selectedIndex,
                                     const QString& query) {
  // This must be read before m_selected is overwritten. A list that was hidden counts as not
  // moved, so only a change within an open list is animated.
  const bool selectionMoved = selectedIndex != m_selected && isVisible();
  m_items = items;
  m_selected = selectedIndex;
  m_query = query;
  if (items.isEmpty()) {
    hide();
    return;
  }
  // Labels are measured at the weight of the selected row, so the width does not depend on which
  // row is selected.
  const QFontMetricsF labels(monospaceFont(12.5, 600));
  const QFontMetricsF descriptions(monospaceFont(10.5));
  double widest = 0;
  for (const AutocompleteItem& item : items) {
    const double description = item.description.isEmpty()
                                   ? 0
                                   : std::min(130.0, descriptions.horizontalAdvance(item.description)) + 12;
    widest = std::max(widest, 10 + 32 + 10 + labels.horizontalAdvance(item.label) + description + 14);
  }
  const int height =
      std::min<int>(kMaxHeight, static_cast<int>(items.size()) * kRowHeight + 8 + kFooterHeight);
  resize(std::clamp(qRound(widest), kMinWidth, kMaxWidth), height);
  // A shorter list can leave the old position past its end. The clamp has to follow resize(),
  // because maxScroll() works from the widget's new height.
  m_scroll = std::clamp(m_scroll, 0, maxScroll());
  if (selectionMoved) scrollToSelected();
  // The class's own show() hides the inherited one, so the base class must be named here.
  QWidget::show();
  raise();
  update();
}

int AutocompleteOverlayWidget::listHeight() const {
  // The 8 is the space of 4 above and below the rows, the same amount that show() adds to the
  // height.
  return height() - kFooterHeight - 8;
}

int AutocompleteOverlayWidget::maxScroll() const {
  // The result is 0 when all the rows fit, which pins the list at its top.
  return std::max(0, static_cast<int>(m_items.size()) * kRowHeight - listHeight());
}

void AutocompleteOverlayWidget::scrollToSelected() {
  // The selected row is brought to the top of the list; near the end the clamp stops earlier, at
  // the last full view.
  const int target = std::clamp(m_selected * kRowHeight, 0, maxScroll());
  m_animation->stop();
  // Starting from the current position lets a new move take over smoothly from one that was still
  // under way.
  m_animation->setStartValue(m_scroll);
  m_animation->setEndValue(target);
  m_animation->start();
}

QRect AutocompleteOverlayWidget::rowRect(int index) const {
  return {4, 4 + index * kRowHeight - m_scroll, width() - 8, kRowHeight};
}

void AutocompleteOverlayWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTokens tokens = AppTokens::current();
  QPainterPath panel;
  panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  p.fillPath(panel, tokens.bgSecondary());
  p.setClipPath(panel);
  p.save();
  // Rows are clipped above the footer, as the last one may be cut in the middle. The save and
  // restore around the loop bring back the panel's clip for the footer.
  p.setClipRect(QRect(0, 0, width(), height() - kFooterHeight), Qt::IntersectClip);
  const QFont badgeFont = monospaceFont(9.5, 600);
  const QFont descriptionFont = monospaceFont(10.5);
  for (int i = 0; i < m_items.size(); ++i) {
    const QRectF row = rowRect(i);
    // Rows scrolled out of the widget are skipped before any text is measured.
    if (row.bottom() < 0 || row.top() > height()) continue;
    const AutocompleteItem& item = m_items.at(i);
    const bool selected = i == m_selected;
    if (selected) {
      QPainterPath background;
      background.addRoundedRect(row, 6, 6);
      p.fillPath(background, tokens.surfaceActive());
      p.fillRect(QRectF(row.left(), row.top() + 4, 2.5, row.height() - 8), tokens.syntaxResult());
    }
    const QColor color = kindColor(item.type);
    const QRectF badge(row.left() + 10, row.center().y() - 9, 32, 18);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 4, 4);
    p.fillPath(badgePath, withAlpha(color, 0.14));
    p.setPen(QPen(withAlpha(color, 0.35), 0.8));
    p.drawPath(badgePath);
    p.setFont(badgeFont);
    p.setPen(color);
    p.drawText(badge, Qt::AlignCenter, kindText(item.type));

    // The right end of the room for the label; a description moves it left by its width and a gap
    // of 12.
    double right = row.right() - 10;
    if (!item.description.isEmpty()) {
      const QFontMetricsF metrics(descriptionFont);
      const QString text = metrics.elidedText(item.description, Qt::ElideRight, 130);
      const double width = metrics.horizontalAdvance(text);
      p.setFont(descriptionFont);
      p.setPen(selected ? tokens.textSecondary() : tokens.textMuted());
      p.drawText(QRectF(right - width, row.top(), width + 1, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                 text);
      right -= width + 12;
    }
    const double left = badge.right() + 10;
    const QFont labelFont = monospaceFont(12.5, selected ? 600 : 400);
    const QFontMetricsF metrics(labelFont);
    const QString label = metrics.elidedText(item.label, Qt::ElideRight, std::max(0.0, right - left));
    const QColor labelColor = selected ? tokens.textPrimary() : tokens.textSecondary();
    // The search runs on the shortened label, so the offset fits the text that is drawn. Only the
    // first occurrence is marked, and -1 stands for no mark.
    const qsizetype hit = m_query.isEmpty() ? -1 : label.indexOf(m_query, 0, Qt::CaseInsensitive);
    double x = left;
    // Each call draws at x and then moves x on by the width of its text, so the parts must be
    // drawn from left to right.
    auto drawPart = [&](const QString& part, const QFont& font, const QColor& partColor) {
      p.setFont(font);
      p.setPen(partColor);
      const double w = QFontMetricsF(font).horizontalAdvance(part);
      p.drawText(QRectF(x, row.top(), w + 1, row.height()), Qt::AlignVCenter | Qt::AlignLeft, part);
      x += w;
    };
    if (hit < 0) {
      drawPart(label, labelFont, labelColor);
    } else {
      // For the label "average" and the query "ver" the hit is 1, and the parts are "a", "ver" and
      // "age". They are cut from the label, so its own letter case is kept.
      drawPart(label.left(hit), labelFont, labelColor);
      drawPart(label.mid(hit, m_query.size()), monospaceFont(12.5, 700), tokens.syntaxResult());
      drawPart(label.mid(hit + m_query.size()), labelFont, labelColor);
    }
  }
  p.restore();
  // The footer with the keys.
  const QRectF footer(0, height() - kFooterHeight, width(), kFooterHeight);
  // The panel's clip is still in force here, so this square fill keeps to the rounded lower
  // corners.
  p.fillRect(footer, withAlpha(tokens.bgPrimary(), 0.65));
  p.fillRect(QRectF(0, footer.top(), width(), 1), tokens.hairlineBorder());
  const std::pair<const char*, const char*> hints[] = {
      {"Tab", "insert"}, {"↑↓", "navigate"}, {"Esc", "dismiss"}};
  const double slot = width() / 3.0;
  for (int i = 0; i < 3; ++i) {
    // The arrows are not ASCII, so the text is read as UTF-8.
    const QString key = QString::fromUtf8(hints[i].first);
    const QString word = QString::fromUtf8(hints[i].second);
    const QFont keyFont = monospaceFont(9, 600);
    const QFont wordFont = interfaceFont(10);
    const double keyWidth = QFontMetricsF(keyFont).horizontalAdvance(key) + 8;
    const double wordWidth = QFontMetricsF(wordFont).horizontalAdvance(word);
    // Key, gap of 5 and word are centred together in a third of the width. With a slot of 100, a
    // key of 25 and a word of 40, 30 remain, so the second hint starts at 100 + 15.
    const double start = slot * i + (slot - keyWidth - 5 - wordWidth) / 2;
    const QRectF cap(start, footer.center().y() - 8, keyWidth, 16);
    QPainterPath capPath;
    capPath.addRoundedRect(cap, 3, 3);
    p.fillPath(capPath, tokens.surfaceActive());
    p.setPen(QPen(tokens.hairlineBorder(), 0.7));
    p.drawPath(capPath);
    p.setFont(keyFont);
    p.setPen(tokens.textSecondary());
    p.drawText(cap, Qt::AlignCenter, key);
    p.setFont(wordFont);
    p.setPen(tokens.textMuted());
    p.drawText(QRectF(cap.right() + 5, footer.top(), slot, kFooterHeight), Qt::AlignVCenter | Qt::AlignLeft,
               word);
  }
  // The outline is centred on the panel's path, so the clip to that path would cut away its outer
  // half.
  p.setClipping(false);
  p.setPen(tokens.hairlineBorder());
  p.setBrush(Qt::NoBrush);
  p.drawPath(panel);
}

void AutocompleteOverlayWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A row scrolled partly under the footer still has its rectangle there, so presses on the footer
  // are turned away before the rows are searched.
  if (event->button() != Qt::LeftButton || event->position().y() >= height() - kFooterHeight) return;
  for (int i = 0; i < m_items.size(); ++i) {
    if (rowRect(i).contains(event->position().toPoint())) {
      if (m_onSelect) m_onSelect(m_items.at(i));
      return;
    }
  }
}

void AutocompleteOverlayWidget::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units and moves the list by 30 pixels; turning up gives a positive
  // delta and so a smaller position.
  m_scroll = std::clamp(m_scroll - event->angleDelta().y() / 4, 0, maxScroll());
  update();
  event->accept();
}

}  // namespace kiv

#include "moc_autocomplete_overlay.cpp"
