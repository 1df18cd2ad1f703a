/*
 * Paints a button with the current language's flag and code, and opens a menu with one
 * custom-painted row per language. A click on the button runs showMenu, which has buildMenu make a
 * fresh menu, places it and activates the current language's row. A row reports a choice through
 * its chosen signal, and the keyboard through the action's triggered signal; both close the menu
 * and set the language on the locale controller. The controller's changed signal then brings the
 * button's tooltip, width and picture up to date. Both painters lay their parts out from the
 * leading edge, so one sequence serves both text directions.
 */
#include "kiv/app/core/widgets/language_menu_button.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>
#include <QtMath>

#include "kiv/app/core/i18n/app_translations.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/widgets/flag_badge.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {
namespace {

constexpr int kSidePadding = 8;
constexpr int kGap = 5;
constexpr int kArrowSize = 14;
constexpr int kMenuOffset = 32;  // the menu opens this far below the button's top
const QString kRtlTag = QStringLiteral("RTL");

// The style is a copy, so changing its size and weight here does not touch the typography it came
// from.
QFont sizedFont(TextStyle style, double size, int weight) {
  style.size = size;
  style.weight = weight;
  return style.font();
}

QString codeInCapitals(AppLanguage language) {
  return languageCode(language).toUpper();
}

// A small chevron pointing down, centred in the box.
void drawDownArrow(QPainter& painter, const QRectF& box, const QColor& color) {
  QPainterPath chevron;
  const QPointF centre = box.center();
  const double half = box.width() * 0.25;
  chevron.moveTo(centre + QPointF(-half, -half / 2));
  chevron.lineTo(centre + QPointF(0, half / 2));
  chevron.lineTo(centre + QPointF(half, -half / 2));
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(chevron);
}

}  // namespace

// The current flag is fixed at construction; a row does not follow later language changes, which
// is why buildMenu creates new rows each time.
LanguageMenuRow::LanguageMenuRow(AppLanguage language, bool current, QWidget* parent)
    : QWidget(parent), m_language(language), m_current(current) {
  setObjectName(QStringLiteral("language_") + languageCode(language));
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  setFixedHeight(kRowHeight);
}

// The kiv:: qualifier is needed: inside the class the plain name would find
// QWidget::isRightToLeft, which takes no language.
bool LanguageMenuRow::showsRtlTag() const {
  return kiv::isRightToLeft(m_language);
}

// Reserves room for the widest form of a row, whatever this one shows: the name in the bold weight
// that only the current language gets, a code of three wide letters, the RTL tag and the check
// mark. The width therefore does not depend on which language is current. A sum of 231.4 rounds up
// to 232, while anything below 220 becomes 220.
QSize LanguageMenuRow::sizeHint() const {
  const TextStyle base = AppTypography::current().buttonCompact();
  const QFontMetricsF name(sizedFont(base, 12, 700));
  const QFontMetricsF code(sizedFont(base, 10, 400));
  const double width = 12 + FlagBadge::kCompactSize.width() + 10 +
                       name.horizontalAdvance(nativeName(m_language)) + 6 +
                       code.horizontalAdvance(QStringLiteral("(MMM)")) + 6 + 30 + 16 + 14 + 12;
  return QSize(std::max(220, qCeil(width)), kRowHeight);
}

void LanguageMenuRow::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  const TextStyle base = AppTypography::current().buttonCompact();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Hover and active are separate states: the pointer sets the first, the menu's active entry the
  // second, and only the active row also gets an outline.
  if (m_hovered || m_active) painter.fillRect(rect(), tokens.surfaceHover());
  if (m_active) {
    painter.setPen(QPen(tokens.accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1.5, -2, -1.5), 5, 5);
  }

  // Left to right in a left-to-right window; the whole row mirrors in a right-to-left one.
  const bool mirrored = layoutDirection() == Qt::RightToLeft;
  double x = 12;
  // Hands out the next box along the row and advances x by its width. In a row 220 wide with x at
  // 12, a box of 20 starts at 12, or at 220 - 12 - 20 = 188 when mirrored; x becomes 32 either
  // way. Calls must follow reading order, and the gaps are added to x between them.
  auto place = [&](double width) {
    const QRectF box(mirrored ? this->width() - x - width : x, 0, width, height());
    x += width;
    return box;
  };

  const QRectF flagBox = place(FlagBadge::kCompactSize.width() + 2 * FlagBadge::kBadgeMargin);
  const QPixmap flag = flagBadgePixmap(countryCode(m_language), FlagBadge::kCompactSize,
                                       FlagBadge::kCompactRadius, devicePixelRatioF());
  // The pixmap's height is in device pixels, so it is divided by the ratio before centring: 40
  // pixels at ratio 2 count as 20, and in a row 30 high the flag starts at 5.
  painter.drawPixmap(QPointF(flagBox.left(), (height() - flag.height() / flag.devicePixelRatio()) / 2), flag);
  x += 10;

  const QFont nameFont = sizedFont(base, 12, m_current ? 700 : 500);
  const QString name = nativeName(m_language);
  painter.setFont(nameFont);
  painter.setPen(m_current ? tokens.syntaxResult() : tokens.textPrimary());
  // Measured as the painter shapes it (a script of its own may come from a fallback font), and
  // drawn from its own leading edge, so the marks after it never run into it.
  const Qt::Alignment nameAlign =
      Qt::AlignVCenter | (mirrored ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
  // The measuring box is far wider than a name needs, so its width does not limit the result.
  const double nameWidth = painter.boundingRect(QRectF(0, 0, 4096, height()), nameAlign, name).width();
  painter.drawText(place(nameWidth + 1), nameAlign, name);
  x += 6;

  const QFont codeFont = sizedFont(base, 10, 400);
  const QString code = QLatin1Char('(') + codeInCapitals(m_language) + QLatin1Char(')');
  painter.setFont(codeFont);
  painter.setPen(tokens.textMuted());
  painter.drawText(place(QFontMetricsF(codeFont).horizontalAdvance(code) + 1), Qt::AlignVCenter, code);

  if (showsRtlTag()) {
    x += 6;
    const QFont tagFont = sizedFont(base, 8, 700);
    // The extra 8 leaves 4 pixels on each side of the text inside the rounded tag.
    const double tagWidth = QFontMetricsF(tagFont).horizontalAdvance(kRtlTag) + 8;
    const QRectF column = place(tagWidth);
    const QRectF tag(column.left(), (height() - 14) / 2.0, tagWidth, 14);
    QColor fill = tokens.syntaxResult();
    // An alpha of 25 out of 255 gives a tint of about a tenth, over which the same colour stays
    // readable as text.
    fill.setAlpha(25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tag, 4, 4);
    painter.setFont(tagFont);
    painter.setPen(tokens.syntaxResult());
    painter.drawText(tag, Qt::AlignCenter, kRtlTag);
  }

  if (m_current) {
    constexpr int checkSize = 14;
    // Placed from the trailing edge rather than from x, so its position does not depend on the
    // length of the name: 220 - 12 - 14 = 194 in a row 220 wide, or 12 when mirrored.
    const double checkX = mirrored ? 12 : width() - 12 - checkSize;
    painter.drawPixmap(QPointF(checkX, (height() - checkSize) / 2.0),
                       tintedPixmap(checkIcon(), checkSize, tokens.syntaxResult(), devicePixelRatioF()));
  }
}

void LanguageMenuRow::setActive(bool active) {
  // The menu's hovered handler calls this on every row at each move, so unchanged rows return
  // early and are not repainted.
  if (active == m_active) return;
  m_active = active;
  update();
}

void LanguageMenuRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  m_hovered = true;
  update();
}

void LanguageMenuRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_hovered = false;
  update();
}

void LanguageMenuRow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A press that is dragged off the row and released outside it chooses nothing.
  if (rect().contains(event->position().toPoint())) emit chosen(m_language);
}

// Without a controller the button works on the shared LocaleController.
LanguageMenuButton::LanguageMenuButton(LocaleController* controller, QWidget* parent)
    : QAbstractButton(parent), m_controller(controller) {
  setObjectName(QStringLiteral("title_bar_language"));
  setCursor(Qt::PointingHandCursor);
  // A click on the button leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // Written with this-> because the constructor's parameter hides the method of the same name, and
  // the parameter may be null.
  connect(&this->controller(), &LocaleController::changed, this, &LanguageMenuButton::languageChanged);
  connect(this, &QAbstractButton::clicked, this, &LanguageMenuButton::showMenu);
  // The signal reports only later changes, so the first tooltip and accessible name are set by
  // hand.
  languageChanged();
}

LocaleController& LanguageMenuButton::controller() const {
  return m_controller ? *m_controller : LocaleController::instance();
}

// The title is worded in the current language itself, followed by that language's own name in
// brackets.
QString LanguageMenuButton::tooltipText() const {
  const AppLanguage language = controller().currentLanguage();
  return AppTranslations(language).languageSettingsTitle() + QStringLiteral(" (") + nativeName(language) +
         QLatin1Char(')');
}

void LanguageMenuButton::languageChanged() {
  setToolTip(tooltipText());
  // The code is painted rather than set as the button's text, so assistive tools need this name.
  setAccessibleName(toolTip());
  // Codes differ in width and the horizontal size policy is Fixed, so the layout must ask for
  // sizeHint again; a repaint alone would keep the old width.
  updateGeometry();
  update();
}

QSize LanguageMenuButton::sizeHint() const {
  const QFontMetricsF metrics(sizedFont(AppTypography::current().buttonCompact(), 11, 600));
  const double code = metrics.horizontalAdvance(codeInCapitals(controller().currentLanguage()));
  // Adds up the parts in the order paintEvent places them, so a part changed there needs the same
  // change here. Apart from the flag and the code, they come to 8 + 5 + 2 + 14 + 8 = 37 pixels.
  const int width = qCeil(kSidePadding + FlagBadge::kCompactSize.width() + 2 * FlagBadge::kBadgeMargin +
                          kGap + code + 2 + kArrowSize + kSidePadding);
  return QSize(width, 34);
}

void LanguageMenuButton::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  const AppLanguage language = controller().currentLanguage();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (m_hovered) painter.fillRect(rect(), tokens.surfaceHover());

  const bool mirrored = layoutDirection() == Qt::RightToLeft;
  double x = kSidePadding;
  // Works as in LanguageMenuRow::paintEvent: boxes are taken from the leading edge, and x counts
  // the distance already used.
  auto place = [&](double width) {
    const QRectF box(mirrored ? this->width() - x - width : x, 0, width, height());
    x += width;
    return box;
  };
  const QPixmap flag = flagBadgePixmap(countryCode(language), FlagBadge::kCompactSize,
                                       FlagBadge::kCompactRadius, devicePixelRatioF());
  // Dividing by the ratio turns the pixmap's device pixels into the logical pixels that x counts
  // in.
  const QRectF flagBox = place(flag.width() / flag.devicePixelRatio());
  painter.drawPixmap(QPointF(flagBox.left(), (height() - flag.height() / flag.devicePixelRatio()) / 2), flag);
  x += kGap;

  const QFont codeFont = sizedFont(AppTypography::current().buttonCompact(), 11, 600);
  const QString code = codeInCapitals(language);
  painter.setFont(codeFont);
  painter.setPen(m_hovered ? tokens.textPrimary() : tokens.textSecondary());
  painter.drawText(place(QFontMetricsF(codeFont).horizontalAdvance(code) + 1),
                   Qt::AlignVCenter | Qt::AlignLeft, code);
  x += 2;
  const QRectF arrowColumn = place(kArrowSize);
  drawDownArrow(painter, QRectF(arrowColumn.left(), (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize),
                m_hovered ? tokens.textPrimary() : tokens.textMuted());
}

void LanguageMenuButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  m_hovered = true;
  update();
}

void LanguageMenuButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  m_hovered = false;
  update();
}

// The returned menu belongs to the button and lasts until the next call, which deletes it with its
// actions and rows. Callers should not keep the pointer beyond that.
QMenu* LanguageMenuButton::buildMenu() {
  delete m_menu;
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("language_menu"));
  m_menu->setLayoutDirection(layoutDirection());       // a menu is a window of its own
  bindWindowTheme(*m_menu, WindowSurface::secondary);  // nor does it take the bar's palette
  const AppLanguage current = controller().currentLanguage();
  // Clicks and the Enter key both end here. The menu closes before the language is set, so
  // whatever responds to the change runs after the popup has been told to close.
  const auto choose = [this](AppLanguage language) {
    if (m_menu) m_menu->close();
    controller().setLanguage(language);
  };
  for (const AppLanguageInfo& info : appLanguages()) {
    auto* action = new QWidgetAction(m_menu);
    auto* row = new LanguageMenuRow(info.language, info.language == current, m_menu);
    // The action takes ownership of the row, and the menu owns the action, so deleting the menu
    // removes both.
    action->setDefaultWidget(row);
    connect(row, &LanguageMenuRow::chosen, this, choose);
    // Enter on the entry the arrow keys reached.
    connect(action, &QAction::triggered, this, [choose, language = info.language] { choose(language); });
    m_menu->addAction(action);
  }
  // The arrow keys (and the pointer) move the menu's active entry; its row shows it.
  connect(m_menu, &QMenu::hovered, this, [menu = m_menu.data()](QAction* active) {
    // All rows are visited, not just the new one, so that the row active before loses its mark.
    // The captured plain pointer cannot outlive the menu, because the menu is the sender and the
    // connection ends with it.
    for (QAction* action : menu->actions()) {
      auto* widgetAction = qobject_cast<QWidgetAction*>(action);
      if (auto* row = widgetAction ? qobject_cast<LanguageMenuRow*>(widgetAction->defaultWidget()) : nullptr)
        row->setActive(action == active);
    }
  });
  return m_menu;
}

void LanguageMenuButton::showMenu() {
  QMenu* menu = buildMenu();
  // In a right-to-left window the right edges line up: a button 70 wide and a menu 220 wide give x
  // = -150, and -150 + 220 is 70 again.
  const int x = layoutDirection() == Qt::RightToLeft ? width() - menu->sizeHint().width() : 0;
  // popup returns at once, unlike exec, so the loop below runs while the menu is open.
  menu->popup(mapToGlobal(QPoint(x, kMenuOffset)));
  // The keys start from the current language.
  for (QAction* action : menu->actions()) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    auto* row = widgetAction ? qobject_cast<LanguageMenuRow*>(widgetAction->defaultWidget()) : nullptr;
    if (row && row->isCurrent()) menu->setActiveAction(action);
  }
}

}  // namespace kiv

#include "moc_language_menu_button.cpp"
