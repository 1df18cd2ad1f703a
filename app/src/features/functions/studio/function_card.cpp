/*
 * Draws one saved function as a framed card and turns presses on it into calls of the callbacks in
 * FunctionCardActions. The constructor builds everything once from the function and the selected
 * flag, so a change of either needs a new card. The title and the action buttons sit in wrapping
 * rows, which work out their own height for the width they get. The card changes no function
 * itself: inserting, selecting, copying, editing and removing are all left to the callbacks.
 */
#include "kiv/app/features/functions/studio/function_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <vector>

#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/studio_icons.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// The fill is the text colour at alpha 0x22, that is 34 of 255 or about 13 percent, so a tag's
// background follows its role and the current theme.
QLabel* tag(const QString& text, TextRole role) {
  auto* label = textLabel(text, role, {.size = 10, .weight = 600});
  const QColor color = textRoleColor(role, AppTokens::current());
  QColor fill = color;
  fill.setAlpha(0x22);
  label->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 5px; }")
          .arg(cssColor(color), cssColor(fill)));
  return label;
}

// A row of widgets that wraps to further rows when it runs out of width.
class WrapRow : public QWidget {
 public:
  // The height-for-width policy makes the surrounding layout ask heightForWidth(); without it a
  // row that wraps would not get the extra height.
  explicit WrapRow(int spacing) : m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // The row becomes the parent and so the owner of the widget. m_items keeps plain pointers, so an
  // added widget has to live as long as the row.
  void add(QWidget* widget) {
    widget->setParent(this);
    m_items << widget;
  }
  // A row that has no width yet is measured as if it were 600 wide.
  QSize sizeHint() const override { return {200, heightFor(width() > 0 ? width() : 600)}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return heightFor(width); }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width()); }

 private:
  // Measuring and placing share one walk, so the reported height cannot differ from the real
  // layout. The const_cast is needed because place() is not const; with move false it shifts no
  // item.
  int heightFor(int width) const { return const_cast<WrapRow*>(this)->place(width, false); }
  // Walks the items from left to right and returns the total height. With spacing 6, width 200 and
  // items 90, 80 and 60 wide, all 20 high, the first two start at 0 and 96; the third would end at
  // 182 + 60 = 242, so it moves to y = 26 and the result is 46.
  int place(int width, bool move = true) {
    int x = 0;
    int y = 0;
    int line = 0;
    for (QWidget* item : m_items) {
      const QSize size = item->sizeHint();
      // The test for x > 0 keeps an item wider than the whole row on the line it starts, instead
      // of leaving an empty line above it.
      if (x > 0 && x + size.width() > width) {
        x = 0;
        y += line + m_spacing;
        line = 0;
      }
      if (move) item->setGeometry(QRect(QPoint(x, y), size));
      x += size.width() + m_spacing;
      // The tallest item sets the height of its line, and the next line starts below that.
      line = std::max(line, size.height());
    }
    return y + line;
  }

  int m_spacing;
  QList<QWidget*> m_items;
};

}  // namespace

// The actions are moved into m_actions, so the body must read the member; the parameter is empty
// or unspecified by then.
FunctionCard::FunctionCard(const SavedFunction& function, bool selected, FunctionCardActions actions,
                           QWidget* parent)
    : QFrame(parent), m_function(function), m_selected(selected), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("function_card"));
  const AppTokens tokens = AppTokens::current();
  // The id selector limits the border and background to the card, so its child widgets do not
  // inherit them.
  setStyleSheet(
      QStringLiteral("#function_card { border: %1px solid %2; border-radius: 10px; background: %3; }")
          .arg(selected ? QStringLiteral("1.5") : QStringLiteral("1"),
               cssColor(selected ? kStudioAccent : tokens.hairlineBorder()),
               cssColor(selected ? tokens.surfaceActive() : tokens.bgPrimary())));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);

  auto* title = new WrapRow(6);
  title->add(textLabel(function.name, selected ? TextRole::indigo : TextRole::primary,
                       {.size = 14, .weight = 700, .mono = true}));
  title->add(textLabel(QLatin1Char('(') + function.parameters.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       TextRole::muted, {.size = 12.5, .mono = true}));
  title->add(tag(function.category, TextRole::keyword));
  if (function.isBuiltIn) title->add(tag(studioText("CORE"), TextRole::accent));
  column->addWidget(title);

  if (!function.description.isEmpty()) {
    auto* description = textLabel(function.description, TextRole::secondary, {.size = 12});
    description->setWordWrap(true);
    // Caps the description at two lines plus 2 pixels, so a long text cannot stretch the card.
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(description);
  }
  // One line cut with an ellipsis; the tooltip always shows the whole definition.
  auto* definition =
      ellipsisTextLabel(function.fullDefinition(), TextRole::primary, {.size = 12, .mono = true});
  definition->setObjectName(QStringLiteral("card_definition"));
  definition->setStyleSheet(
      QStringLiteral(
          "QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 8px; }")
          .arg(cssColor(tokens.textPrimary()), cssColor(tokens.bgSecondary()),
               cssColor(tokens.hairlineBorder())));
  // Ignored drops the label's own width wish, so a long definition is cut instead of widening the
  // card.
  definition->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  definition->setFixedToolTip(function.fullDefinition());
  column->addWidget(definition);

  auto* actionsRow = new WrapRow(6);
  // The buttons outlive the constructor's reference, so each handler captures this copy by value.
  const SavedFunction f = function;
  // The same "card_" prefix is what button() searches for, so the two have to change together.
  auto cardButton = [](const char* name) { return QStringLiteral("card_") + QLatin1String(name); };
  actionsRow->add(textButton(
      studioText("Insert Call"), ButtonRole::primary, [this, f] { m_actions.insert(f.sheetCall()); }, nullptr,
      {.objectName = cardButton("Insert Call"),
       .tooltip = studioText("Insert ") + (f.isConstant() ? f.name : f.emptyCallSnippet()) +
                  studioText(" at cursor"),
       .compact = true}));
  actionsRow->add(textButton(studioText("Insert Def"), ButtonRole::secondary,
                             [this, f] { m_actions.insert(f.fullDefinition()); }, nullptr,
                             {.objectName = cardButton("Insert Def"),
                              .tooltip = studioText("Insert full definition ") + QLatin1Char('"') +
                                         f.fullDefinition() + QLatin1Char('"'),
                              .compact = true}));
  actionsRow->add(textButton(studioText("Test Live"), ButtonRole::text, [this, f] { m_actions.select(f); },
                             nullptr, {.objectName = cardButton("Test Live"), .compact = true}));
  // The icon actions: a quiet button with the icon alone and a tooltip.
  struct IconAction {
    const char* name;
    QIcon icon;
    const char* tooltip;
    std::function<void(const SavedFunction&)> action;
  };
  // These handlers take copies of the callbacks now, while the text buttons read m_actions when
  // pressed. None is checked before the call, and calling an empty std::function throws, so a card
  // needs all its callbacks set.
  std::vector<IconAction> iconActions = {
      {"copy", copyIcon(), "Copy definition to clipboard", m_actions.copy},
      {"duplicate", duplicateIcon(), "Duplicate function", m_actions.duplicate},
      {"edit", editIcon(), "Edit function", m_actions.edit}};
  // A built-in function gets no delete button, so button("delete") returns null for it.
  if (!f.isBuiltIn) iconActions.push_back({"delete", deleteIcon(), "Delete function", m_actions.remove});
  for (const IconAction& icon : iconActions) {
    actionsRow->add(textButton({}, ButtonRole::text, [action = icon.action, f] { action(f); }, nullptr,
                               {.icon = icon.icon,
                                .objectName = cardButton(icon.name),
                                .tooltip = studioText(icon.tooltip),
                                .compact = true}));
  }
  column->addWidget(actionsRow);
}

// The buttons are children of the wrapping row, not of the card, and findChild reaches them
// because it searches recursively.
AppButton* FunctionCard::button(const QString& name) const {
  return findChild<AppButton*>(QStringLiteral("card_") + name);
}

// Accepting the event stops it from travelling on to the parent widgets, for the other mouse
// buttons too.
void FunctionCard::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) m_actions.select(m_function);
}

// Qt sends a normal press for the first click and this event in place of the second, so a double
// click selects once and then inserts.
void FunctionCard::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) m_actions.insert(m_function.sheetCall());
}

}  // namespace kiv

#include "moc_function_card.cpp"
