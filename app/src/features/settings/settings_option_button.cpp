/*
 * Paints the mark of a settings option and builds the two-line button around it. The button holds
 * its mark and texts as child widgets in a layout, so its size hints come from that layout, and
 * the children let the mouse through so that the whole area acts as one button. The owner sets the
 * selection through setSelectedLook, which updates the style, the title and the mark together.
 * When a text is cut, event supplies the tooltip, as the labels get no mouse events of their own.
 */
#include "kiv/app/features/settings/settings_option_button.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_style.h"

namespace kiv {

SettingsOptionMarkView::SettingsOptionMarkView(SettingsOptionMark kind, int diameter, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Repaints only on a real change, so a caller may set the state on every refresh.
void SettingsOptionMarkView::setState(bool on, const QColor& color) {
  if (on == m_on && color == m_color) return;
  m_on = on;
  m_color = color;
  update();
}

void SettingsOptionMarkView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The margin leaves room for smooth edges: a diameter of 16 gives a box of 14.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QColor muted = AppTokens::current().textMuted();
  // A dot shows its colour whether the option is on or off.
  if (m_kind == SettingsOptionMark::dot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(box);
    return;
  }
  // Radio and check marks share this empty ring when off. The extra half pixel keeps the outer
  // half of the 1.5 pixel pen inside the widget.
  if (!m_on) {
    painter.setPen(QPen(muted, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    return;
  }
  if (m_kind == SettingsOptionMark::radio) {
    painter.setPen(QPen(m_color, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // For a diameter of 16 the inset is 14 * 0.27 = 3.78, which leaves an inner dot about 6.4
    // pixels wide.
    const double inset = box.width() * 0.27;
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(m_color);
  painter.drawEllipse(box);
  // The stroke grows with the mark but stays at least 1.5 wide: a box of 14 gives 14 / 9, about
  // 1.56.
  QPen tick(AppTokens::current().bgPrimary(), std::max(1.5, box.width() / 9));
  tick.setCapStyle(Qt::RoundCap);
  tick.setJoinStyle(Qt::RoundJoin);
  painter.setPen(tick);
  // The points are fractions of the box, so the tick scales with the diameter. At 16 it runs from
  // about (4.9, 8.3) down to (7.2, 10.4) and up to (11.2, 6.0).
  QPainterPath path;
  path.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
  path.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.67);
  path.lineTo(box.left() + box.width() * 0.73, box.top() + box.height() * 0.36);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

SettingsOptionButton::SettingsOptionButton(const QString& title, const QString& description, Look look,
                                           const QString& objectName, QWidget* parent)
    : QPushButton(parent), m_look(look) {
  setObjectName(objectName);
  setProperty("kind", look.framed ? QStringLiteral("chip") : QStringLiteral("option_row"));
  setProperty("selected", false);
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab but not focused by a click. The Tab flag also lets the settings window
  // include the option when the arrow keys move through a group.
  setFocusPolicy(Qt::TabFocus);
  // It may get narrower than its texts, which are then cut (a button's own policy would hold it at
  // their whole width).
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(look.framed ? QMargins(10, 6, 10, 6) : QMargins(2, 4, 2, 4));
  row->setSpacing(10);
  if (look.mark != SettingsOptionMark::none) {
    m_mark = new SettingsOptionMarkView(look.mark, look.markDiameter, this);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout();
  texts->setSpacing(look.gap);
  // Both lines are cut with an ellipsis (the whole text as tooltip) when the option is narrower than
  // they are, so options side by side share a narrow window instead of widening it.
  m_title = ellipsisTextLabel(title, TextRole::secondary, {.size = std::round(look.titlePixels)}, this);
  m_title->setAlignment(look.alignment);
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(m_title);
  m_description =
      ellipsisTextLabel(description, TextRole::muted, {.size = std::round(look.descriptionPixels)}, this);
  // The given font supplies the family, while its size is replaced by the look's pixel size.
  if (look.descriptionFont != QFont()) {
    QFont font = look.descriptionFont;
    font.setPixelSize(qRound(look.descriptionPixels));
    m_description->setFont(font);
  }
  m_description->setAlignment(look.alignment);
  m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Hidden when empty, so that it takes no line in the layout and event leaves it out of the
  // tooltip.
  m_description->setVisible(!description.isEmpty());
  texts->addWidget(m_description);
  row->addLayout(texts, 1);
}

void SettingsOptionButton::setTitle(const QString& title) {
  m_title->setFullText(title);
}

void SettingsOptionButton::setSelectedLook(bool selected, const QColor& markColor,
                                           TextRole unselectedTitleRole) {
  setSettingsSelected(this, selected);
  // Starts from the title's present font, so only the weight changes and the size set in the
  // constructor stays.
  QFont font = m_title->font();
  font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
  m_title->setFont(font);
  setTextRole(*m_title, selected ? TextRole::primary : unselectedTitleRole);
  if (m_mark) m_mark->setState(selected, markColor);
}

// The title and description are labels in the layout, not the button's own text, so the hint of
// QPushButton would not count them.
QSize SettingsOptionButton::sizeHint() const {
  return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize SettingsOptionButton::minimumSizeHint() const {
  return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

bool SettingsOptionButton::event(QEvent* event) {
  // A tooltip set on the button itself comes first and is shown by the base class.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    const auto cut = [](const EllipsisLabel* label) { return label->isVisible() && label->isElided(); };
    if (cut(m_title) || cut(m_description)) {
      const QString whole = m_description->isVisible()
                                ? m_title->fullText() + u'\n' + m_description->fullText()
                                : m_title->fullText();
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
    } else {
      // Nothing is cut, so a tooltip still showing is hidden, and ignoring the event lets Qt offer
      // it to the parent widget.
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QPushButton::event(event);
}

}  // namespace kiv

#include "moc_settings_option_button.cpp"
