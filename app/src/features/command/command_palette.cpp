/*
 * Shows a modal command search over a window and runs the chosen command. The text of the field
 * drives everything: a change resets the selection and goes through refresh(), which recomputes
 * the results, swaps between rows and hint, and has relayout() fit the panel to the number of
 * rows. The rows widget keeps no list of its own; it reads the palette's results and selection
 * while painting and hands clicks to runAt(). Arrow keys, Enter and Escape are taken by an event
 * filter on the field, so the focus stays in the text throughout.
 */
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/drop_shadow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/overlay_layer.h"

namespace kiv {

namespace {
// The backdrop behind the palette: black at 35 % in every theme.
const QColor kPaletteBackdrop = QColor::fromRgba(0x59000000);
}  // namespace

// The result rows, painted from the palette's list; a click runs the row's command.
class PaletteRows : public QWidget {
 public:
  // The rows sit in the palette's own scroll area and are deleted with it, so the reference holds
  // for as long as they can paint or be clicked.
  explicit PaletteRows(CommandPalette& palette) : QWidget(nullptr), m_palette(palette) {}

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The commands' texts are English: each reads left to right, while the row's parts are placed
    // from the leading edge, the right one when the window reads right to left.
    p.setLayoutDirection(Qt::LeftToRight);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Positions are worked out as if the row read left to right and are turned over only here. In
    // a widget 618 wide the icon box from 16 to 33 moves to 618 - 33 = 585 when mirrored.
    const auto place = [&](const QRectF& box) {
      return mirrored ? QRectF(width() - box.right(), box.top(), box.width(), box.height()) : box;
    };
    // The side is already chosen by hand, so AlignAbsolute keeps Qt from swapping left and right a
    // second time.
    const Qt::Alignment lead = Qt::AlignAbsolute | (mirrored ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment trail = Qt::AlignAbsolute | (mirrored ? Qt::AlignLeft : Qt::AlignRight);
    const AppTokens tokens = AppTokens::current();
    const int h = CommandPalette::kRowHeight;
    for (int i = 0; i < m_palette.m_results.size(); ++i) {
      const PaletteCommand& command = m_palette.m_results.at(i);
      const bool selected = i == m_palette.m_selected;
      // The inset of 6 is the same on both sides, so the row is its own mirror image and the
      // selection fill needs no place().
      const QRectF row(6, i * h, width() - 12, h);
      if (selected) {
        QPainterPath path;
        path.addRoundedRect(row, 6, 6);
        p.fillPath(path, tokens.surfaceActive());
      }
      const QColor iconColor = selected ? tokens.syntaxResult() : tokens.textMuted();
      if (!command.icon.isNull())
        p.drawPixmap(place(QRectF(row.left() + 10, row.center().y() - 8.5, 17, 17)).topLeft(),
                     tintedPixmap(command.icon, 17, iconColor));
      // The right end of the free space, in unmirrored coordinates. The shortcut and then the
      // group each move it left, and the title gets what remains, so the order of these blocks
      // matters.
      double right = row.right() - 10;
      if (!command.shortcut.isEmpty()) {
        const QFont capFont = monospaceFont(10.5);
        // The 12 added to the text width leaves 6 on either side of the shortcut inside its cap.
        const double capWidth = QFontMetricsF(capFont).horizontalAdvance(command.shortcut) + 12;
        const QRectF cap = place(QRectF(right - capWidth, row.center().y() - 10, capWidth, 20));
        QPainterPath capPath;
        capPath.addRoundedRect(cap, 4, 4);
        p.fillPath(capPath, tokens.bgPrimary());
        p.setPen(tokens.hairlineBorder());
        p.drawPath(capPath);
        p.setFont(capFont);
        p.setPen(tokens.textSecondary());
        p.drawText(cap, Qt::AlignCenter, command.shortcut);
        right -= capWidth + 10;
      }
      const QFont groupFont = interfaceFont(11);
      const double groupWidth = QFontMetricsF(groupFont).horizontalAdvance(command.group);
      p.setFont(groupFont);
      p.setPen(tokens.textMuted());
      p.drawText(place(QRectF(right - groupWidth, row.top(), groupWidth, h)), Qt::AlignVCenter | trail,
                 command.group);
      right -= groupWidth + 12;
      // The font must be settled before the title is shortened: the selected row is heavier, so
      // its text can need more room than the same text in another row.
      const QFont titleFont = interfaceFont(13.5, selected ? 600 : 400);
      // The title starts after the inset of 10, the icon's 17 and a gap of 12. This room is kept
      // without an icon too, so all titles line up.
      const double left = row.left() + 10 + 17 + 12;
      p.setFont(titleFont);
      p.setPen(tokens.textPrimary());
      // In a narrow window the shortcut and group can use up the row; the lower bound of 0 then
      // keeps the width from going negative.
      const QString title =
          QFontMetricsF(titleFont).elidedText(command.title, Qt::ElideRight, std::max(0.0, right - left));
      p.drawText(place(QRectF(left, row.top(), std::max(0.0, right - left), h)), Qt::AlignVCenter | lead,
                 title);
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // The row follows from the height alone: a y of 95 with rows of 40 gives index 2.
    const int index = static_cast<int>(event->position().y()) / CommandPalette::kRowHeight;
    if (index >= 0 && index < m_palette.m_results.size()) m_palette.runAt(index);
  }

 private:
  CommandPalette& m_palette;
};

namespace {

// The panel's background, border, corners and shadow.
class PalettePanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTokens tokens = AppTokens::current();
    QPainterPath path;
    // The half pixel puts the one pixel outline on pixel centres, so it stays sharp and inside the
    // widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, tokens.bgSecondary());
    p.setPen(tokens.hairlineBorder());
    p.drawPath(path);
  }
};

// The strip of key hints below the results. Its text is fixed: the keys are handled in
// eventFilter() and the line form in paletteResults(), so a change there needs one here.
class PaletteFooter : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter p(this);
    const AppTokens tokens = AppTokens::current();
    QColor fill = tokens.bgPrimary();
    fill.setAlphaF(0.6);
    // The footer is the panel's last row: its fill keeps to the panel's rounded lower corners, so
    // no square corner shows outside the panel's border.
    QPainterPath shape;
    // The shape begins 12 above the widget, so its upper round corners fall outside the clip and
    // only the lower ones show. The radius of 11 is the panel's 12 less the 1 pixel margin around
    // the footer.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, -12, 0, 0), 11, 11);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    p.fillPath(shape, fill);
    p.setFont(interfaceFont(11));
    p.setPen(tokens.textMuted());
    // English, read left to right, from the leading edge.
    p.setLayoutDirection(Qt::LeftToRight);
    const Qt::Alignment lead =
        Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | lead,
               QStringLiteral("↑↓ choose   Enter run   Esc close   :12 go to line"));
  }
};

// These heights are set on the widgets in the constructor and added up again in relayout(); both
// places must use the same values.
constexpr int kFieldHeight = 52;
constexpr int kFooterHeight = 30;

}  // namespace

CommandPalette::CommandPalette(QList<PaletteCommand> commands, const QString& initialQuery,
                               std::function<void(int)> goToLine, QWidget* parent)
    : QWidget(parent), m_commands(std::move(commands)), m_goToLine(std::move(goToLine)) {
  setObjectName(QStringLiteral("command_palette"));
  // Window-wide shortcuts leave the keys of a modal overlay alone.
  setProperty("kivModalOverlay", true);
  m_panel = new PalettePanel(this);
  auto* column = new QVBoxLayout(m_panel);
  // The margin of 1 keeps the children off the border that the panel paints. relayout() allows for
  // it with the 2 in its width and height.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* fieldRow = new QWidget(m_panel);
  fieldRow->setFixedHeight(kFieldHeight);
  auto* fieldLayout = new QHBoxLayout(fieldRow);
  fieldLayout->setContentsMargins(16, 0, 16, 0);
  fieldLayout->setSpacing(10);
  auto* icon = new QLabel(fieldRow);
  icon->setPixmap(tintedPixmap(searchIcon(), 20, AppTokens::current().textMuted()));
  fieldLayout->addWidget(icon);
  m_field = new QLineEdit(fieldRow);
  m_field->setObjectName(QStringLiteral("palette_field"));
  m_field->setFrame(false);
  m_field->setFont(interfaceFont(15));
  m_field->setPlaceholderText(QStringLiteral("Type a command, sample, guide topic or :line"));
  // The style sheet colours are read once, here, while the painted widgets ask for the tokens at
  // every paint.
  const AppTokens tokens = AppTokens::current();
  m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                             .arg(cssColor(tokens.textPrimary())));
  fieldLayout->addWidget(m_field, 1);
  column->addWidget(fieldRow);

  QWidget* divider = dialog_parts::hairlineRule(m_panel);
  divider->setObjectName(QStringLiteral("palette_divider"));
  divider->setFixedHeight(1);
  column->addWidget(divider);

  m_scroll = new QScrollArea(m_panel);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The keys and the wheel scroll the rows; no bar takes room beside them.
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // relayout() gives the rows their full size itself; what exceeds the viewport becomes the scroll
  // range.
  m_scroll->setWidgetResizable(false);
  m_scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  m_rows = new PaletteRows(*this);
  m_scroll->setWidget(m_rows);
  column->addWidget(m_scroll, 1);

  auto* hint = new QLabel(m_panel);
  hint->setObjectName(QStringLiteral("palette_hint"));
  hint->setFont(interfaceFont(13));
  hint->setStyleSheet(QStringLiteral("color: %1; padding: 14px 18px;").arg(cssColor(tokens.textMuted())));
  // The member is a plain QWidget pointer, and refresh() casts it back to QLabel, so this must
  // remain a label.
  m_hint = hint;
  column->addWidget(m_hint);

  m_footer = new PaletteFooter(m_panel);
  m_footer->setFixedHeight(kFooterHeight);
  column->addWidget(m_footer);

  // The text is set before textChanged is connected, so it starts no refresh by itself; the call
  // at the end fills the list once every widget exists.
  m_field->setText(initialQuery);
  m_field->setCursorPosition(static_cast<int>(initialQuery.size()));
  m_field->installEventFilter(this);
  connect(m_field, &QLineEdit::textChanged, this, [this] {
    // The best match is first in the list, so a changed query goes back to row 0 instead of
    // keeping an index into the old results.
    m_selected = 0;
    refresh();
  });
  refresh();
}

QPointer<CommandPalette> CommandPalette::show(QWidget* context, QList<PaletteCommand> commands,
                                              const QString& initialQuery,
                                              std::function<void(int)> goToLine) {
  // The host is checked before anything is created, so without one there is no palette to clean up
  // and the caller gets a null pointer.
  if (!overlayHostFor(context)) return nullptr;
  auto* palette = new CommandPalette(std::move(commands), initialQuery, std::move(goToLine));
  QPointer<CommandPalette> guard(palette);
  // The callback stretches the palette over its parent. It holds a QPointer, so a call after the
  // palette has been deleted does nothing.
  raiseOverWindow(context, *palette, [guard] {
    if (guard && guard->parentWidget()) guard->setGeometry(guard->parentWidget()->rect());
  });
  palette->m_field->setFocus(Qt::PopupFocusReason);
  return guard;
}

QString CommandPalette::emptyHint() const {
  if (!m_results.isEmpty()) return {};
  return m_field->text().trimmed() == QLatin1String(":") ? QStringLiteral("Type a line number, e.g. :12")
                                                         : QStringLiteral("No matching command");
}

// The hint's text is set before relayout(), which reads the label's size hint. The selection is
// brought back into range before the rows are painted.
void CommandPalette::refresh() {
  m_results = paletteResults(m_commands, m_field->text(), m_goToLine);
  if (m_selected >= m_results.size()) m_selected = 0;
  static_cast<QLabel*>(m_hint)->setText(emptyHint());
  m_hint->setVisible(m_results.isEmpty());
  m_scroll->setVisible(!m_results.isEmpty());
  relayout();
  m_rows->update();
}

void CommandPalette::relayout() {
  const QRect area = rect().adjusted(16, 16, -16, -16);
  const int width = std::min(kPanelWidth, std::max(0, area.width()));
  const int listHeight = static_cast<int>(m_results.size()) * kRowHeight;
  const int hintHeight = m_results.isEmpty() ? m_hint->sizeHint().height() : 0;
  // Besides rows or hint the panel needs 52 for the field, 1 for the divider, 30 for the footer
  // and 2 for its margins. Three rows make 85 + 120 = 205; ten would make 485, so the limit of 460
  // leaves 375 for the list and the rest scrolls.
  const int height = std::min({kPanelMaxHeight, std::max(0, area.height()),
                               kFieldHeight + 1 + listHeight + hintHeight + kFooterHeight + 2});
  const int left = area.left() + (area.width() - width) / 2;
  // A little above the middle: 55 % of the way from the centre to the top.
  const int top = area.top() + qRound((area.height() - height) / 2.0 * 0.45);
  const QRect before = m_panel->geometry();
  m_panel->setGeometry(left, top, width, height);
  m_rows->setFixedSize(std::max(0, width - 2), listHeight);
  // The place the panel and its shadow leave when it shrinks is painted again at once: the shadow
  // reaches beyond the panel, where no repaint of the panel alone would clear the larger picture.
  if (before != m_panel->geometry()) update(before.united(m_panel->geometry()).adjusted(-48, -48, 48, 48));
}

QRect CommandPalette::rowRect(int index) const {
  // Scrolling moves the rows widget inside the viewport, so mapping through it already includes
  // the scroll position. A row scrolled out of view gets a rectangle outside the list.
  const QPoint topLeft = m_rows->mapTo(this, QPoint(0, index * kRowHeight));
  return {topLeft, QSize(m_rows->width(), kRowHeight)};
}

void CommandPalette::moveSelection(int step) {
  const int count = static_cast<int>(m_results.size());
  if (count == 0) return;
  // The selection wraps at both ends. C++ keeps the sign in %, so count is added once more: from
  // row 0 of 5, a step of -1 gives (-1 + 5) % 5 = 4.
  m_selected = ((m_selected + step) % count + count) % count;
  QScrollBar* bar = m_scroll->verticalScrollBar();
  const int top = m_selected * kRowHeight;
  const int visible = m_scroll->viewport()->height();
  // The list scrolls only as far as needed to show the whole row. With 375 visible from 0, row 9
  // ends at 400, so the bar goes to 25.
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (top + kRowHeight > bar->value() + visible) {
    bar->setValue(top + kRowHeight - visible);
  }
  m_rows->update();
}

void CommandPalette::runSelected() {
  if (m_results.isEmpty()) return;
  // The empty list has to be turned away first, as std::clamp needs an upper bound not below the
  // lower one.
  runAt(std::clamp(m_selected, 0, static_cast<int>(m_results.size()) - 1));
}

void CommandPalette::runAt(int index) {
  if (index < 0 || index >= m_results.size()) return;
  // The action is copied out and the timer uses qApp as its context, so the pending call does not
  // depend on the palette, which close() marks for deletion. A command without an action just
  // closes the palette.
  std::function<void()> action = m_results.at(index).run;
  close();
  if (action) QTimer::singleShot(0, qApp, action);
}

// Deletion waits for the event loop because this is called from the palette's own key and mouse
// handlers, which still have to return.
void CommandPalette::close() {
  hide();
  deleteLater();
}

void CommandPalette::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// The backdrop and the shadow are painted on the palette itself and so lie beneath the panel,
// which is a child widget.
void CommandPalette::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  p.fillRect(rect(), kPaletteBackdrop);
  paintSoftShadow(p, m_panel->geometry(), 12, 0.5, 32, 12);
}

void CommandPalette::mousePressEvent(QMouseEvent* event) {
  // Presses that the panel's children leave unhandled arrive here too, so the position decides:
  // only one outside the panel closes.
  if (!m_panel->geometry().contains(event->position().toPoint())) close();
}

void CommandPalette::keyPressEvent(QKeyEvent* event) {
  event->accept();
}

// Returning true keeps a key from the field, so Up, Down, Enter and Escape never edit the text.
// Other keys pass on to it and may change the query.
bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Down: moveSelection(1); return true;
      case Qt::Key_Up: moveSelection(-1); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: runSelected(); return true;
      case Qt::Key_Escape: close(); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kiv

#include "moc_command_palette.cpp"
