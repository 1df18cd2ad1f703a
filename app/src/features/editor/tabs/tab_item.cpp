// The tabs of the tab strip and the field that renames one.
#include "kiv/app/features/editor/tabs/tab_strip.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/large_sheets.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/editing_icons.h"
#include "kiv/app/features/editor/tabs/tab_style.h"

namespace kiv {
namespace {

using namespace tab_style;

constexpr int kTabFadeMs = 120;

// The fade belongs to the tab and writes into amount at each step, so amount must live as long as
// the tab; the callers here pass the tab's own fields. Start and end values are left to fadeTo.
QVariantAnimation* tabFade(QWidget* tab, double* amount) {
  auto* fade = new QVariantAnimation(tab);
  fade->setDuration(kTabFadeMs);
  QObject::connect(fade, &QVariantAnimation::valueChanged, tab, [tab, amount](const QVariant& value) {
    *amount = value.toDouble();
    tab->update();
  });
  return fade;
}

// Starting from the present amount lets a fade turn round midway without a jump: leaving a tab
// whose hover stands at 0.4 runs from 0.4 to 0, not from 1.
void fadeTo(QVariantAnimation* fade, double from, double to) {
  fade->stop();
  fade->setStartValue(from);
  fade->setEndValue(to);
  fade->start();
}

QColor scaledAlpha(QColor color, double factor) {
  // Multiplies the alpha the color already has, so a translucent color stays translucent: 0.5 with
  // factor 0.4 gives 0.2.
  color.setAlphaF(color.alphaF() * std::clamp(factor, 0.0, 1.0));
  return color;
}

// Control or Meta, one without the other, and no Alt; Shift only where allowed.
bool commandOnly(Qt::KeyboardModifiers modifiers, bool allowShift) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool meta = modifiers & Qt::MetaModifier;
  // Equality covers two cases at once, neither key held and both held.
  if (ctrl == meta || (modifiers & Qt::AltModifier)) return false;
  return allowShift || !(modifiers & Qt::ShiftModifier);
}

}  // namespace

// ---- Rename field ------------------------------------------------------------------------------

bool TabRenameField::ownsKey(const QKeyEvent& event) const {
  // Names the keys the field handles itself or swallows. Command combinations outside the list,
  // such as Ctrl+C and Ctrl+V, are not owned and reach QLineEdit as usual. The keypad flag is
  // removed first, so that a keypad key compares like its main counterpart.
  const Qt::KeyboardModifiers m = event.modifiers() & ~Qt::KeypadModifier;
  if (commandOnly(m, true)) {
    switch (event.key()) {
      case Qt::Key_Z:
      case Qt::Key_Y:
      case Qt::Key_W:
      case Qt::Key_T:
      case Qt::Key_N:
      case Qt::Key_S:
      case Qt::Key_O:
      case Qt::Key_M:
      case Qt::Key_L:
      case Qt::Key_K:
      case Qt::Key_Backslash:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: return true;
      default: return false;
    }
  }
  if (m == Qt::AltModifier) return event.key() == Qt::Key_Left || event.key() == Qt::Key_Right;
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Escape;
}

void TabRenameField::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Keypad Enter carries KeypadModifier, which is masked out so that it commits too. Shift+Enter
  // fails this test but is owned, so it ends in the swallowing branch below and does nothing.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
    // The order matters: the first signal has the strip commit the rename, the second then asks
    // for the editor to take the focus.
    emit commitRequested();
    emit endedByKey();
    return;
  }
  if (key == Qt::Key_Escape) {
    emit cancelRequested();
    emit endedByKey();
    return;
  }
  if (ownsKey(*event)) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; Ctrl+Shift+Y matches neither line and is merely
    // swallowed.
    if (key == Qt::Key_Z && !shift) undo();
    if ((key == Qt::Key_Z && shift) || (key == Qt::Key_Y && !shift)) redo();
    // Every other owned combination stops here and does nothing.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Losing the focus requests a commit but does not emit endedByKey, so the focus stays where the
// user moved it instead of being sent to the editor.
void TabRenameField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup or another window taking the focus for a moment (a menu closing, the field's own
  // menu) is not the end of the rename.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
    emit commitRequested();
}

// ---- Tab item ----------------------------------------------------------------------------------

ScratchpadTabItem::ScratchpadTabItem(ScratchpadTabStrip& strip, int index, QWidget* parent)
    : QWidget(parent), m_strip(strip), m_index(index) {
  // The index must name an existing page, as at() does not accept one out of range.
  const ScratchpadPage page = strip.controller().pages().at(index);
  // Starts at its final value, so a new tab shows its state at once unless fadeActivityFrom is
  // called afterwards.
  m_activity = strip.controller().activeIndex() == index ? 1 : 0;
  m_pageId = page.id;
  setObjectName(QStringLiteral("tab_") + QString::number(index));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  setToolTip(page.isDirty ? page.title + QStringLiteral(" • (Unsaved changes)")
                          : page.title + QStringLiteral(" (Double-click to rename, right-click options)"));
  // Measured at weight 600, which the active tab is painted with, so a title at the inactive
  // weight of 400 fits the same width and activation needs no resize.
  const QFontMetricsF metrics(interfaceFont(12.5, 600));
  const double extras = (page.isDirty ? 10 : 0) + (strip.controller().detachedIndex() == index ? 16 : 0);
  // A clean, unsplit tab with a title 60 px wide asks for 12 + 14 + 8 + 60 + 0 + 8 + 44 = 146 px.
  // The unsaved dot adds 10 and the split mark 16, giving 172 with both. The result is then held
  // between kMinWidth and kMaxWidth.
  const int width = qBound(
      kMinWidth, qRound(12 + 14 + 8 + metrics.horizontalAdvance(page.title) + extras + 8 + 44), kMaxWidth);
  setFixedSize(width, ScratchpadTabStrip::kExpandedHeight);
  updateButtons();
}

// Const for the accessors, which make the buttons when a caller asks for one first.
void ScratchpadTabItem::ensureButtons() const {
  // Both buttons are made together on first need, so m_close alone tells whether they exist.
  if (m_close) return;
  auto* self = const_cast<ScratchpadTabItem*>(this);
  m_splitToggle = stripButton(self, QStringLiteral("tab_split_toggle"), {}, 20);
  m_close = stripButton(self, QStringLiteral("tab_close"), {}, 20);
  m_splitToggle->setFixedSize(20, 20);
  m_close->setFixedSize(20, 20);
  m_splitToggle->hide();
  m_close->hide();
  m_close->setIcon(tinted(closeIcon(), AppTokens::current().textSecondary(), 12));
  // Reads m_index at the time of the click, not at the time of connecting.
  connect(m_close, &QToolButton::clicked, self,
          [self] { self->m_strip.controller().closePage(self->m_index, self); });
  connect(m_splitToggle, &QToolButton::clicked, self, [self] {
    DocumentController& c = self->m_strip.controller();
    if (c.detachedIndex() == self->m_index) {
      c.attachTab(self->m_index);
    } else {
      c.detachTab(self->m_index);
    }
  });
  self->placeChildren();
  // Calls back into this method when a button is to be shown; m_close is set by now, so that inner
  // call returns at once.
  self->updateButtons();
}

QVariantAnimation* ScratchpadTabItem::activityFade() {
  if (!m_activityFade) m_activityFade = tabFade(this, &m_activity);
  return m_activityFade;
}

QVariantAnimation* ScratchpadTabItem::hoverFade() {
  if (!m_hoverFade) m_hoverFade = tabFade(this, &m_hoverAmount);
  return m_hoverFade;
}

// Turns the tab into its rename state. The field is made once, and from then on a non-null
// m_rename is what the other methods test: the painter leaves out the title, left presses are
// ignored, and the split toggle stays hidden.
void ScratchpadTabItem::startRenameField(const QString& title) {
  if (!m_rename) {
    m_rename = new TabRenameField(this);
    m_rename->setObjectName(QStringLiteral("tab_rename_field"));
    m_rename->setFrame(false);
    m_rename->setMaxLength(static_cast<int>(LargeSheets::kMaxTitleCharacters));
    m_rename->setFont(interfaceFont(12.5));
    m_rename->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                                .arg(cssColor(AppTokens::current().textPrimary())));
    connect(m_rename, &TabRenameField::commitRequested, &m_strip, &ScratchpadTabStrip::commitRename);
    connect(m_rename, &TabRenameField::cancelRequested, &m_strip, &ScratchpadTabStrip::cancelRename);
    connect(m_rename, &TabRenameField::endedByKey, &m_strip,
            [strip = &m_strip] { strip->controller().requestEditorFocus(); });
  }
  m_rename->setText(title);
  m_rename->selectAll();
  m_rename->show();
  setCursor(Qt::ArrowCursor);
  // The new field has no place until this runs, and updateButtons must follow its creation to hide
  // the split toggle.
  placeChildren();
  updateButtons();
}

// Lets the caller hand over the starting look, which a newly built tab lacks because its
// constructor sets the final value. Passing 1 to a tab that is not active fades it from 1 to 0.
void ScratchpadTabItem::fadeActivityFrom(double activity) {
  const double target = m_strip.controller().activeIndex() == m_index ? 1 : 0;
  // Set at once, so that a repaint before the first animation step already shows the starting
  // value.
  m_activity = activity;
  fadeTo(activityFade(), activity, target);
}

void ScratchpadTabItem::updateButtons() {
  const bool several = m_strip.controller().pages().size() >= 2;
  const bool active = m_strip.controller().activeIndex() == m_index;
  const bool inSplit = m_strip.controller().detachedIndex() == m_index;
  // The last remaining tab offers no close button. Otherwise the active tab shows it steadily and
  // the others while hovered.
  const bool closeShown = several && (active || m_hovered);
  const bool splitShown = m_hovered && !m_rename;
  if (!m_rename) setCursor(Qt::PointingHandCursor);
  // Tabs that were never active or hovered get no button widgets. Once the buttons exist, the
  // method must go on, since they may need hiding.
  if (!m_close && !closeShown && !splitShown) return;
  ensureButtons();
  m_close->setVisible(closeShown);
  m_splitToggle->setVisible(splitShown);
  m_splitToggle->setToolTip(inSplit ? QStringLiteral("Attach to main view")
                                    : QStringLiteral("Split to right"));
  m_splitToggle->setIcon(inSplit ? tinted(mergeIcon(), accent(), 13)
                                 : tinted(splitIcon(false), AppTokens::current().textSecondary(), 13));
}

// Places whichever children exist. In a tab 146 px wide the close button starts at 120, the split
// toggle at 98, and the rename field runs from 30 to 96, clear of both.
void ScratchpadTabItem::placeChildren() {
  const int y = (height() - 20) / 2;
  if (m_close) m_close->move(width() - 6 - 20, y);
  if (m_splitToggle) m_splitToggle->move(width() - 6 - 20 - 22, y);
  if (m_rename) m_rename->setGeometry(30, 4, width() - 30 - 50, height() - 8);
}

void ScratchpadTabItem::resizeEvent(QResizeEvent* /*event*/) {
  placeChildren();
}

void ScratchpadTabItem::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTokens tokens = AppTokens::current();
  DocumentController& c = m_strip.controller();
  const QList<ScratchpadPage> pages = c.pages();
  // The tab holds an index, not the page, so a list that has become shorter than that index leaves
  // nothing to paint.
  if (m_index >= pages.size()) return;
  const ScratchpadPage& page = pages.at(m_index);
  const bool active = c.activeIndex() == m_index;
  const QRectF box = QRectF(rect());
  // The hover fill shows on an inactive tab; the active look covers it as the tab turns active.
  const double hover = m_dragging ? 1.0 : m_hoverAmount;
  // The two fades are weighed against each other: full hover at activity 0.25 paints the hover
  // color at 0.75 of its alpha.
  if (hover > 0 && m_activity < 1)
    p.fillRect(box, scaledAlpha(tokens.surfaceHover(), hover * (1 - m_activity)));
  if (m_activity > 0) {
    p.fillRect(box, scaledAlpha(tokens.bgPrimary(), m_activity));
    // Lines are drawn along the top, left and right; the bottom edge stays open.
    p.setPen(scaledAlpha(tokens.hairlineBorder(), m_activity));
    p.drawLine(box.topLeft() + QPointF(0.5, 0), box.topRight() - QPointF(0.5, 0));
    p.drawLine(box.topLeft() + QPointF(0.5, 0), box.bottomLeft() + QPointF(0.5, 0));
    p.drawLine(box.topRight() - QPointF(0.5, 0), box.bottomRight() - QPointF(0.5, 0));
  }
  const QIcon lead = page.isPinned ? pinIcon() : documentIcon(active);
  const QColor leadColor = page.isPinned || active ? accent() : tokens.textMuted();
  p.drawPixmap(QPointF(12, box.center().y() - 7), tintedPixmap(lead, 14, leadColor));
  // The rename field takes the place of the title, and the unsaved dot and split mark are left out
  // with it.
  if (m_rename) return;
  double x = 12 + 14 + 8;
  double right = width() - 50;
  const QFont font = interfaceFont(12.5, active ? 600 : 400);
  const QFontMetricsF metrics(font);
  const double marks = (page.isDirty ? 10 : 0) + (c.detachedIndex() == m_index ? 16 : 0);
  // Room for the marks is set aside before the title is shortened. At 146 px the title runs from
  // 34 to 96, which leaves 62 px, or 52 with the unsaved dot. The lower bound of 0 keeps a narrow
  // tab from asking for a negative width.
  const QString title = metrics.elidedText(page.title, Qt::ElideRight, std::max(0.0, right - x - marks));
  p.setFont(font);
  p.setPen(active ? tokens.textPrimary() : tokens.textSecondary());
  const double titleWidth = metrics.horizontalAdvance(title);
  p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
  x += titleWidth + 4;
  if (page.isDirty) {
    p.setPen(Qt::NoPen);
    p.setBrush(accent());
    p.drawEllipse(QPointF(x + 3, box.center().y()), 3, 3);
    // Moves past the dot, so that the split mark stands beside it when both are shown.
    x += 10;
  }
  if (c.detachedIndex() == m_index)
    p.drawPixmap(QPointF(x, box.center().y() - 6), tintedPixmap(splitIcon(true), 12, accent()));
}

void ScratchpadTabItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // The flag switches at once and decides which buttons show, while m_hoverAmount follows
  // gradually and affects the painted fill alone.
  m_hovered = true;
  fadeTo(hoverFade(), m_hoverAmount, 1);
  updateButtons();
  update();
}

void ScratchpadTabItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_hovered = false;
  fadeTo(hoverFade(), m_hoverAmount, 0);
  updateButtons();
  update();
}

void ScratchpadTabItem::mousePressEvent(QMouseEvent* event) {
  // Handled on the press and without setting m_pressed, so the matching release does nothing. It
  // comes before the rename check, so the menu also opens during a rename.
  if (event->button() == Qt::RightButton) {
    m_strip.showTabContextMenu(m_index, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton || m_rename) return;
  // A left press only starts the timer. The release decides: before the timer fires it is a tap,
  // after that a drop.
  m_pressed = true;
  if (!m_pressTimer) {
    m_pressTimer = new QTimer(this);
    m_pressTimer->setSingleShot(true);
    connect(m_pressTimer, &QTimer::timeout, this, [this] {
      // A rename can begin while the button is held, and it must not turn into a drag.
      if (m_pressed && !m_rename) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        update();
      }
    });
  }
  m_pressTimer->start(ScratchpadTabStrip::longPressDelay());
}

void ScratchpadTabItem::mouseMoveEvent(QMouseEvent* event) {
  // Repaints the whole row, not just this tab, while the pointer moves.
  if (m_dragging) m_strip.m_tabRow->update();
  QWidget::mouseMoveEvent(event);
}

void ScratchpadTabItem::mouseReleaseEvent(QMouseEvent* event) {
  // Ignores a release without a recorded press, such as one whose press fell in a rename.
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  m_pressed = false;
  if (m_pressTimer) m_pressTimer->stop();
  if (m_dragging) {
    // Both flags are cleared before the strip is called, and nothing of this item is used after
    // dropTab or tapTab returns. The drop position is passed in global coordinates, not relative
    // to this tab.
    m_dragging = false;
    m_strip.dropTab(m_index, qRound(event->globalPosition().x()));
    return;
  }
  m_strip.tapTab(m_index);
}

}  // namespace kiv
