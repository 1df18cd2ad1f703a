/*
 * Builds the find and replace rows and ties them to the editor through the find and replace
 * controller. Typing in the query, or a change signalled by the editor, leads to refresh(), which
 * searches again, works out which match is selected and rewrites the counter. Buttons and keys
 * lead to step() or a replace call, which act on the matches and options kept here. The current
 * match is not stored as a choice of its own: it is derived from the editor's selection at each
 * refresh.
 */
#include "kiv/app/features/editor/find/find_replace_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/find_replace_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/editor/editing_icons.h"
#include "kiv/app/features/editor/results/badges/badge_kit.h"

namespace kiv {
namespace {

constexpr int kFieldHeight = 28;

// Colours and font come from the tokens current at the time of the call and are written into the
// field's style sheet, so they are fixed when the bar is built.
QLineEdit* makeField(QWidget* parent, const QString& name, const QString& hint, const QIcon& icon) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setFixedHeight(kFieldHeight);
  field->setFont(AppTokens::current().editorCode(13).font());
  field->addAction(QIcon(tintedPixmap(icon, 14, AppTokens::current().textMuted())),
                   QLineEdit::LeadingPosition);
  const AppTokens tokens = AppTokens::current();
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                      "border-radius: 6px; padding: 0 6px; }")
                           .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()),
                                cssColor(tokens.hairlineBorder())));
  return field;
}

}  // namespace

FindReplaceBar::FindReplaceBar(FindReplaceController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  setObjectName(QStringLiteral("find_replace_bar"));
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 7);
  column->setSpacing(6);

  auto* first = new QHBoxLayout();
  first->setSpacing(6);
  m_replaceToggle = iconButton(QStringLiteral("Show replace"), QStringLiteral("find_replace_toggle"));
  connect(m_replaceToggle, &QToolButton::clicked, this, [this] { setReplaceRowShown(!m_replaceShown); });
  first->addWidget(m_replaceToggle);
  m_query = makeField(this, QStringLiteral("find_field"), translatedKitText("Find in sheet"), searchIcon());
  first->addWidget(m_query, 1);
  m_counter = new QLabel(this);
  m_counter->setObjectName(QStringLiteral("find_count"));
  // 76 wide, or as wide as its text where a language's "No results" is longer; the field gives way.
  m_counter->setMinimumWidth(76);
  m_counter->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  m_counter->setAlignment(Qt::AlignCenter);
  m_counter->setFont(interfaceFont(12));
  first->addWidget(m_counter);
  m_matchCaseButton = new QToolButton(this);
  m_matchCaseButton->setObjectName(QStringLiteral("find_match_case"));
  m_matchCaseButton->setText(QStringLiteral("Aa"));
  m_matchCaseButton->setToolTip(QStringLiteral("Match case"));
  // A click on a button that takes no focus leaves the keyboard in the text field, so Enter, F3
  // and Escape still reach eventFilter() afterwards.
  m_matchCaseButton->setFocusPolicy(Qt::NoFocus);
  m_matchCaseButton->setFixedSize(30, 24);
  connect(m_matchCaseButton, &QToolButton::clicked, this, [this] { setMatchCase(!m_matchCase); });
  first->addWidget(m_matchCaseButton);
  QToolButton* previous =
      iconButton(QStringLiteral("Previous (Shift+Enter)"), QStringLiteral("find_previous"));
  previous->setIcon(tintedPixmap(chevronIcon(0), 16, tokens.textSecondary()));
  connect(previous, &QToolButton::clicked, this, [this] { step(-1); });
  first->addWidget(previous);
  QToolButton* next = iconButton(QStringLiteral("Next (Enter)"), QStringLiteral("find_next"));
  next->setIcon(tintedPixmap(chevronIcon(180), 16, tokens.textSecondary()));
  connect(next, &QToolButton::clicked, this, [this] { step(1); });
  first->addWidget(next);
  QToolButton* closeButton = iconButton(QStringLiteral("Close (Esc)"), QStringLiteral("find_close"));
  closeButton->setIcon(tintedPixmap(closeIcon(), 16, tokens.textSecondary()));
  connect(closeButton, &QToolButton::clicked, this, &FindReplaceBar::close);
  first->addWidget(closeButton);
  column->addLayout(first);

  m_replaceRow = new QWidget(this);
  auto* second = new QHBoxLayout(m_replaceRow);
  second->setContentsMargins(40, 0, 0, 0);
  second->setSpacing(6);
  m_replacement = makeField(m_replaceRow, QStringLiteral("replace_field"), translatedKitText("Replace with"),
                            replaceIcon());
  second->addWidget(m_replacement, 1);
  auto* replaceOne =
      pushTextButton(translatedKitText("Replace"), ButtonRole::secondary,
                     {.objectName = QStringLiteral("replace_one"), .compact = true}, m_replaceRow);
  auto* replaceEvery =
      pushTextButton(translatedKitText("Replace all"), ButtonRole::secondary,
                     {.objectName = QStringLiteral("replace_all"), .compact = true}, m_replaceRow);
  for (QPushButton* button : {replaceOne, replaceEvery}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(interfaceFont(12, 600));
    second->addWidget(button);
  }
  second->addSpacing(120);
  connect(replaceOne, &QPushButton::clicked, this, &FindReplaceBar::replaceCurrent);
  connect(replaceEvery, &QPushButton::clicked, this, &FindReplaceBar::replaceAll);
  column->addWidget(m_replaceRow);
  // These two calls set the first look of the toggle, the row and the case button. They must
  // follow the creation of those widgets, and setMatchCase() also runs refresh(), which reads the
  // query field and writes the counter.
  setReplaceRowShown(false);
  setMatchCase(false);

  // A selection within one line is the first query.
  EditorTextController& editor = m_controller.editor();
  const TextSelection selection = editor.selection();
  if (selection.isValid() && !selection.isCollapsed()) {
    // The end is exclusive: a selection from 5 to 9 takes 4 characters starting at 5.
    const QString selected = editor.text().mid(selection.start(), selection.end() - selection.start());
    // The query is filled before textChanged is connected below, so this does not start a search;
    // the explicit refresh() further down does that once everything is wired.
    if (!selected.contains(QLatin1Char('\n'))) m_query->setText(selected);
  }
  m_query->selectAll();
  connect(&editor, &EditorTextController::changed, this, &FindReplaceBar::refresh);
  connect(m_query, &QLineEdit::textChanged, this, &FindReplaceBar::refresh);
  m_query->installEventFilter(this);
  m_replacement->installEventFilter(this);
  refresh();
  // The focus is set from the event loop, after the constructor has returned. Naming this as the
  // context drops the call if the bar is destroyed before then.
  QTimer::singleShot(0, this, [this] { m_query->setFocus(Qt::OtherFocusReason); });
}

QToolButton* FindReplaceBar::iconButton(const QString& tooltip, const QString& name) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(26, 26);
  return button;
}

// The position is one-based: m_current 2 among 12 matches reads "3 of 12". With matches but none
// selected, a dash stands in for the number, and an empty query gives an empty text rather than
// "No results".
QString FindReplaceBar::counterText() const {
  if (m_query->text().isEmpty()) return {};
  if (m_matches.isEmpty()) return translatedKitText("No results");
  const QString position = m_current >= 0 ? QString::number(m_current + 1) : QStringLiteral("–");
  return position + QStringLiteral(" of ") + QString::number(m_matches.size());
}

// Only a selection with exactly the bounds of a match makes that match current. A bare caret
// inside a match, or an invalid selection, leaves m_current at -1, which step() reads as a sign to
// search from the caret.
void FindReplaceBar::refresh() {
  m_matches = m_controller.findMatches(m_query->text(), m_matchCase);
  const TextSelection selection = m_controller.editor().selection();
  m_current = -1;
  if (selection.isValid()) {
    for (int i = 0; i < m_matches.size(); ++i) {
      if (m_matches.at(i).start == selection.start() && m_matches.at(i).end == selection.end()) {
        m_current = i;
        break;
      }
    }
  }
  const AppTokens tokens = AppTokens::current();
  // An empty query is not a failed search, so it keeps the muted colour.
  const bool none = !m_query->text().isEmpty() && m_matches.isEmpty();
  m_counter->setStyleSheet(
      QStringLiteral("color: %1;").arg(cssColor(none ? tokens.danger() : tokens.textMuted())));
  m_counter->setText(counterText());
}

// Restyles the button and then searches again, since the same query can match other places under
// the new option. The alpha of 51 out of 255 tints the active background at 20 percent.
void FindReplaceBar::setMatchCase(bool on) {
  m_matchCase = on;
  const AppTokens tokens = AppTokens::current();
  m_matchCaseButton->setStyleSheet(
      on ? QStringLiteral(
               "QToolButton { color: %1; border: 1px solid %2; border-radius: 4px; background: %3; }")
               .arg(cssColor(tokens.textPrimary()), cssColor(badge_colors::indigo()),
                    cssColor(withAlpha(badge_colors::indigo(), 51)))
         : QStringLiteral("QToolButton { color: %1; border: 1px solid %2; border-radius: 4px; background: "
                          "transparent; }")
               .arg(cssColor(tokens.textMuted()), cssColor(tokens.hairlineBorder())));
  refresh();
}

void FindReplaceBar::setReplaceRowShown(bool shown) {
  m_replaceShown = shown;
  m_replaceRow->setVisible(shown);
  m_replaceToggle->setToolTip(shown ? QStringLiteral("Hide replace") : QStringLiteral("Show replace"));
  m_replaceToggle->setIcon(
      tintedPixmap(chevronIcon(shown ? 180 : 90), 16, AppTokens::current().textSecondary()));
}

// Selects a neighbouring match and wraps at both ends. Without a current match it starts from the
// end of the selection: with matches at 0-3, 10-13 and 20-23 and the caret at 12, forward takes
// the third, the first to start at or after 12, and backward takes the first, the last to end by
// 12.
void FindReplaceBar::step(int direction) {
  if (m_matches.isEmpty()) return;
  const TextSelection selection = m_controller.editor().selection();
  const int caret = selection.isValid() ? selection.end() : 0;
  const int count = static_cast<int>(m_matches.size());
  int target = -1;
  if (m_current < 0) {
    if (direction > 0) {
      // Preset to the first match, which stands when no match starts after the caret; the backward
      // branch presets the last one in the same way.
      target = 0;
      for (int i = 0; i < count; ++i) {
        if (m_matches.at(i).start >= caret) {
          target = i;
          break;
        }
      }
    } else {
      target = count - 1;
      for (int i = count - 1; i >= 0; --i) {
        if (m_matches.at(i).end <= caret) {
          target = i;
          break;
        }
      }
    }
  } else {
    // In C++ the remainder of a negative number is negative, hence the added count: from match 0
    // of 5 going back, -1 % 5 is -1, plus 5 is 4, the last match.
    target = ((m_current + direction) % count + count) % count;
  }
  m_controller.selectMatch(m_matches.at(target));
  // Reads the new selection back, so that m_current and the counter follow the step.
  refresh();
}

void FindReplaceBar::replaceCurrent() {
  // When the controller reports false, the bar moves on to the next match instead; with no
  // matches, step() does nothing.
  if (!m_controller.replaceCurrent(m_query->text(), m_replacement->text(), m_matchCase)) step(1);
}

void FindReplaceBar::replaceAll() {
  m_controller.replaceAll(m_query->text(), m_replacement->text(), m_matchCase);
  // The rewrite moves the caret in the sheet; the keys stay with the bar.
  m_replacement->setFocus(Qt::OtherFocusReason);
}

void FindReplaceBar::close() {
  m_controller.close();
}

// Returning true consumes the key before the line edit sees it. The same keys work in both fields,
// so Enter in the replacement field steps to a match and does not replace. Return and the keypad's
// Enter are separate key codes, and Shift reverses the direction for both and for F3.
bool FindReplaceBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == m_query || watched == m_replacement)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
      case Qt::Key_Escape: close(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_F3: step(shift ? -1 : 1); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FindReplaceBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const AppTokens tokens = AppTokens::current();
  p.fillRect(rect(), tokens.bgSecondary());
  // A one-pixel line along the bottom edge, inside the widget's own height, divides the bar from
  // what lies below.
  p.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv

#include "moc_find_replace_bar.cpp"
