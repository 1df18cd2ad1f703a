/*
 * Gives the settings widgets their common look, partly through one style sheet and partly through
 * small factories and helpers. The sheet selects widgets by the dynamic properties "kind" and
 * "selected", so a widget gets its look by carrying the right property rather than by its class.
 * Qt does not restyle a widget when such a property changes, which is why selection goes through a
 * helper that polishes it again. Card icons are pixmaps the sheet cannot recolour, so each card
 * stores its source icon on the label and a separate pass paints them anew after a theme change.
 */
#include "kiv/app/features/settings/settings_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_label.h"

namespace kiv {
// Converts the needed tokens to CSS text once and appends rule after rule. The result is a
// snapshot of the tokens passed in, so a theme change needs a new sheet. Where two rules of equal
// specificity match, the later one wins, which makes the order below part of the look.
QString settingsStyleSheet(const AppTokens& tokens) {
  const QString primary = cssColor(tokens.textPrimary());
  const QString secondary = cssColor(tokens.textSecondary());
  const QString muted = cssColor(tokens.textMuted());
  const QString accent = cssColor(tokens.syntaxResult());
  const QString hairline = cssColor(tokens.hairlineBorder());
  const QString bg1 = cssColor(tokens.bgPrimary());
  const QString bg2 = cssColor(tokens.bgSecondary());
  const QString active = cssColor(tokens.surfaceActive());
  const QString hover = cssColor(tokens.surfaceHover());
  const QString danger = cssColor(tokens.danger());
  QString sheet;
  sheet += QStringLiteral("QLabel { color: %1; background: transparent; }").arg(primary);
  sheet +=
      QStringLiteral("QFrame[kind=\"card\"] { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(bg1, hairline);
  sheet +=
      QStringLiteral("QFrame[kind=\"box\"] { background: %1; border: 1px solid %2; border-radius: 6px; }")
          .arg(bg2, hairline);
  sheet +=
      QStringLiteral("QFrame[kind=\"badge\"] { background: %1; border: 1px solid %2; border-radius: 6px; }")
          .arg(active, hairline);
  // The alphas are out of 255: 38 is about 15 % for the fill and 128 about half for the border.
  sheet +=
      QStringLiteral("QFrame[kind=\"indigo\"] { background: %1; border: 1px solid %2; border-radius: 6px; }")
          .arg(cssColor(withAlpha(kSettingsIndigoFill, 38)), cssColor(withAlpha(kSettingsIndigoFill, 128)));
  sheet += QStringLiteral(
               "QFrame[kind=\"conflict\"] { background: %1; border: 1px solid %2; border-radius: 8px; }")
               .arg(cssColor(withAlpha(tokens.danger(), 38)), danger);
  // QLabel derives from QFrame, so labels can have a frame of their own; inside cards and boxes
  // they are told to have none.
  sheet += QStringLiteral("QFrame[kind=\"card\"] QLabel, QFrame[kind=\"box\"] QLabel { border: none; }");
  sheet +=
      QStringLiteral(
          "QPushButton[kind=\"chip\"] { background: %1; border: 1px solid %2; border-radius: 6px; color: %3;"
          " padding: 6px 8px; }")
          .arg(bg2, hairline, secondary);
  sheet += QStringLiteral("QPushButton[kind=\"chip\"]:hover { background: %1; }").arg(hover);
  // Stands after the hover rule, which is equally specific, so a selected chip keeps its active
  // fill under the mouse.
  sheet +=
      QStringLiteral(
          "QPushButton[kind=\"chip\"][selected=\"true\"] { background: %1; border: 1.5px solid %2; color: %3;"
          " font-weight: 600; }")
          .arg(active, accent, primary);
  // Placed after the selected rule so that a disabled chip shows muted text even while it is
  // selected.
  sheet += QStringLiteral("QPushButton[kind=\"chip\"]:disabled { color: %1; }").arg(muted);
  sheet += QStringLiteral(
               "QPushButton[kind=\"option_row\"] { background: transparent; border: none; border-radius: 6px;"
               " text-align: left; }"
               "QPushButton[kind=\"option_row\"]:hover { background: %1; }")
               .arg(hover);
  // The tab bar: only the active tab has a fill and a border.
  sheet += QStringLiteral(
               "QPushButton[kind=\"tab\"] { background: transparent; border: 1px solid transparent;"
               " border-radius: 6px; color: %1; padding: 6px 6px; font-weight: 500; }")
               .arg(secondary);
  sheet += QStringLiteral("QPushButton[kind=\"tab\"]:hover { background: %1; }").arg(hover);
  // The unselected tab already has a 1 px transparent border, so selecting it changes the border's
  // colour and not the space it takes. Like the chip's, this rule must follow the hover rule.
  sheet += QStringLiteral(
               "QPushButton[kind=\"tab\"][selected=\"true\"] { background: %1; border: 1px solid %2;"
               " color: %3; font-weight: 600; }")
               .arg(active, accent, primary);
  sheet += QStringLiteral("QWidget#settings_tab_bar { background: %1; }").arg(bg1);
  sheet += QStringLiteral(
               "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: "
               "4px 8px; }")
               .arg(bg1, primary, hairline);
  sheet += QStringLiteral("QLineEdit:focus { border: 1px solid %1; }").arg(accent);
  sheet += QStringLiteral(
               "QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding:"
               " 3px 8px; }")
               .arg(bg1, primary, hairline);
  sheet += QStringLiteral(
      "QComboBox::drop-down { border: none; background: transparent; width: 22px; subcontrol-position: "
      "center right; }");
  sheet += QStringLiteral("QSlider::groove:horizontal { height: 3px; background: %1; }").arg(active);
  sheet += QStringLiteral("QSlider::sub-page:horizontal { background: %1; }").arg(accent);
  // The negative margin lets the 12 px handle reach beyond the 3 px groove, to which Qt would
  // otherwise confine it. A radius of half the size makes it round.
  sheet += QStringLiteral(
               "QSlider::handle:horizontal { background: %1; width: 12px; height: 12px; margin: -5px 0;"
               " border-radius: 6px; }")
               .arg(accent);
  // Where the keyboard is shows as the window's focus ring round the control, the same on every
  // control, also on those drawn in colours of their own (the theme tiles); the style's own focus
  // mark (a pale fill) is not drawn as well.
  sheet += QStringLiteral("QPushButton { outline: none; }");
  // The child selectors reach the viewport and the content widget inside it; both must be
  // transparent for the surface behind the scroll area to show.
  sheet += QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }");
  sheet += thinScrollBarStyleSheet(tokens);
  return sheet;
}

ToastOptions settingsErrorToast() {
  // Sets just the icon and the error flag; the other options keep their defaults for the caller to
  // fill in.
  ToastOptions options;
  options.icon = errorOutlineIcon();
  options.isError = true;
  return options;
}

void setSettingsSelected(QWidget* widget, bool selected) {
  // Skips the costly restyle when nothing changes. The validity test matters for a widget that
  // never had the property: it reads as false, yet a first call with false must still store it.
  if (widget->property("selected").toBool() == selected && widget->property("selected").isValid()) return;
  widget->setProperty("selected", selected);
  // Property selectors are evaluated when a widget is polished, so without this pair the old look
  // would stay.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

QPushButton* settingsChip(const QString& text, const QString& objectName, QWidget* parent) {
  auto* chip = new QPushButton(text, parent);
  chip->setObjectName(objectName);
  chip->setProperty("kind", QStringLiteral("chip"));
  // Starting with a stored false means a first setSettingsSelected(chip, false) returns at once.
  chip->setProperty("selected", false);
  chip->setCursor(Qt::PointingHandCursor);
  // The chip takes the focus from the Tab key but not from a mouse click.
  chip->setFocusPolicy(Qt::TabFocus);
  return chip;
}

namespace {

// Links the card constructor, which stores the untinted icon under this name, with
// retintSettingsIcons(), which looks for it.
constexpr char kSettingsCardIconProperty[] = "settingsCardIcon";

}  // namespace

void retintSettingsIcons(QWidget& root) {
  const AppTokens tokens = AppTokens::current();
  // Searches the whole tree below root. Labels without the stored icon are passed over, so text
  // labels and other pictures keep what they show.
  for (QLabel* label : root.findChildren<QLabel*>()) {
    const QVariant source = label->property(kSettingsCardIconProperty);
    if (!source.isValid()) continue;
    // Size and colour must stay the same as in the SettingsSectionCard constructor, or icons would
    // change their look after the first theme change. The pixel ratio keeps them sharp on scaled
    // screens.
    label->setPixmap(
        tintedPixmap(source.value<QIcon>(), 14, tokens.syntaxOperator(), label->devicePixelRatioF()));
  }
}

QFont settingsEditorFont(double pixelSize, int weight) {
  QFont font(ThemeController::instance().userPreferences().fontFamily);
  // If the family is missing, the hint asks Qt for a fixed-width substitute.
  font.setStyleHint(QFont::Monospace);
  // Pixel sizes are whole numbers in QFont, so a request for 11.5 gives 12.
  font.setPixelSize(qRound(pixelSize));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

SettingsClickRow::SettingsClickRow(QWidget* parent) : QFrame(parent) {
  setCursor(Qt::PointingHandCursor);
}

void SettingsClickRow::mouseReleaseEvent(QMouseEvent* event) {
  // Counts as a click on release and only inside the row, so dragging off the row before letting
  // go cancels it. The base handler runs after the signal, so a connected slot must not delete the
  // row on the spot.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QFrame::mouseReleaseEvent(event);
}

// Builds the title row as icon, texts and trailing widget, then puts the content below. The child
// and trailing widgets may arrive without a parent: adding them to the card's layouts makes the
// card their owner. Both may be null.
SettingsSectionCard::SettingsSectionCard(const QString& title, const QIcon& icon, const QString& subtitle,
                                         QWidget* trailing, QWidget* child, QWidget* parent)
    : QFrame(parent) {
  setProperty("kind", QStringLiteral("card"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);
  m_row = new QHBoxLayout();
  m_row->setSpacing(4);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(tintedPixmap(icon, 14, AppTokens::current().syntaxOperator(), devicePixelRatioF()));
  // Keeps the source icon, because the tinted pixmap cannot be recoloured reliably for another
  // theme.
  iconLabel->setProperty(kSettingsCardIconProperty, QVariant::fromValue(icon));
  iconLabel->setFixedSize(16, 16);
  m_row->addWidget(iconLabel, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  m_title = textLabel(title, TextRole::primary, {.size = 13, .weight = 600}, this);
  m_title->setObjectName(QStringLiteral("card_title"));
  m_title->setWordWrap(true);
  texts->addWidget(m_title);
  if (!subtitle.isEmpty()) {
    QLabel* sub = textLabel(subtitle, TextRole::muted, {.size = 11}, this);
    sub->setObjectName(QStringLiteral("card_subtitle"));
    sub->setWordWrap(true);
    texts->addWidget(sub);
  }
  m_row->addLayout(texts, 1);
  column->addLayout(m_row);
  // Called after the texts are in the row, so the trailing widget lands at its end; the texts'
  // stretch of 1 pushes it to the edge.
  setTrailing(trailing);
  if (child) column->addWidget(child);
}

void SettingsSectionCard::setTitle(const QString& title) {
  m_title->setText(title);
}

void SettingsSectionCard::setTrailing(QWidget* trailing) {
  // Deletion waits for the event loop, so the old widget may be replaced from within its own
  // signal handler. Passing null just removes it.
  if (m_trailing) m_trailing->deleteLater();
  m_trailing = trailing;
  if (trailing) m_row->addWidget(trailing, 0, Qt::AlignTop);
}

}  // namespace kiv

#include "moc_settings_style.cpp"
