#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/theme/color_blend.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/overlay_layer.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

// The toast's shadow is black in every theme.
const QColor kToastShadowBlack = QColor::fromRgb(0, 0, 0);

constexpr int kIconSize = 16;
constexpr int kToastIconGap = 8;
constexpr int kActionGap = 12;
constexpr int kToastRadius = 8;
constexpr int kShadowMargin = 12;  // room around the box for its shadow
constexpr int kShadowOffset = 6;
constexpr int kMaxMessageWidth = 420;
const QMargins kPadding(14, 10, 14, 10);
constexpr int kButtonClearance = 8;  // between a lifted toast and the button under it

// How far a toast rises so that it leaves every button of the dialog open over the window
// uncovered, its shadow included: a notice never covers the control the user presses next, such as
// the dialog's Save or the welcome tour's "Show me". `watcher` is told when those buttons move,
// change size or show or hide, as they do when the dialog lays itself out or closes.
int liftOverDialogButtons(const QWidget& host, const QRect& toast, QObject& watcher) {
  const ModalBarrier* dialog = nullptr;
  for (QObject* child : host.children()) {
    if (auto* barrier = qobject_cast<ModalBarrier*>(child);
        barrier && barrier->isVisible() && !barrier->isClosing())
      dialog = barrier;
  }
  if (!dialog) return 0;
  QList<QRect> buttons;
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    button->installEventFilter(&watcher);  // once: a filter installed again only moves to the front
    if (button->isVisibleTo(dialog) && button->isEnabled())
      buttons.append(QRect(button->mapTo(&host, QPoint(0, 0)), button->size()));
  }
  QRect lifted = toast;
  for (bool moved = true; moved && lifted.top() >= 0;) {
    moved = false;
    for (const QRect& button : buttons) {
      if (!lifted.intersects(button)) continue;
      lifted.moveBottom(button.top() - kButtonClearance);
      moved = true;
    }
  }
  // With no room above the buttons the toast keeps its corner rather than leave the window.
  return lifted.top() >= 0 ? toast.top() - lifted.top() : 0;
}

}  // namespace

QPointer<ToastWidget> AppToast::show(QWidget* context, const QString& message, ToastOptions options) {
  if (!overlayHostFor(context)) return nullptr;
  const auto duration = effectiveDuration(options.duration, static_cast<bool>(options.onAction));
  auto* toast = new ToastWidget(message, std::move(options), duration);
  raiseOverWindow(context, *toast, [toast] { toast->relayout(); });
  ToastWidget::trimStackOn(toast->parentWidget());
  // The toasts already there move up above the new one.
  ToastWidget::relayoutAllOn(toast->parentWidget());
  return toast;
}

std::chrono::milliseconds AppToast::effectiveDuration(std::optional<std::chrono::milliseconds> requested,
                                                      bool hasAction) {
  const auto duration = requested.value_or(kDefaultDuration);
  return hasAction && duration < kMinimumActionDuration ? kMinimumActionDuration : duration;
}

QRect AppToast::placement(const QSize& host, const QSize& toast) {
  return QRect(
      QPoint(host.width() - kEdgeMargin - toast.width(), host.height() - kEdgeMargin - toast.height()),
      toast);
}

ToastWidget::ToastWidget(const QString& message, ToastOptions options, std::chrono::milliseconds duration)
    : m_message(message),
      m_options(std::move(options)),
      m_duration(duration),
      m_timer(m_options.makeTimer()) {
  static quint64 shown = 0;
  m_order = ++shown;
  setAttribute(Qt::WA_TranslucentBackground);
  // A toast without an action takes no clicks: a click on it reaches what lies under it.
  if (!m_options.onAction) setAttribute(Qt::WA_TransparentForMouseEvents);
  m_opacity = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(m_opacity);
  buildContent();
  m_animation.setDuration(kAnimationMs);
  m_animation.setEasingCurve(QEasingCurve::OutCubic);
  connect(&m_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setProgress(value.toDouble()); });
  setProgress(0);
  m_animation.setStartValue(0.0);
  m_animation.setEndValue(1.0);
  m_animation.start();
  m_timer->start(m_duration, [this] { startExit(); });
}

QString ToastWidget::actionText() const {
  if (!m_options.onAction) return {};
  return m_options.actionLabel.isEmpty() ? translatedKitText("Undo") : m_options.actionLabel;
}

void ToastWidget::buildContent() {
  const AppTokens tokens = AppTokens::current();
  const AppTypography typography = AppTypography::current();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding + QMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin));
  row->setSpacing(0);

  auto* icon = new QLabel(this);
  // An error says so by its icon too, not only by its colour.
  const QIcon iconShape = !m_options.icon.isNull() ? m_options.icon
                          : m_options.isError      ? errorOutlineIcon()
                                                   : checkCircleOutlineIcon();
  icon->setPixmap(tintedPixmap(iconShape, kIconSize, m_options.isError ? errorRed() : tokens.syntaxResult(),
                               devicePixelRatioF()));
  row->addWidget(icon, 0, Qt::AlignVCenter);
  row->addSpacing(kToastIconGap);

  auto* text = new QLabel(m_message, this);
  const TextStyle style = typography.button();
  text->setFont(style.font());
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.textPrimary())));
  text->setWordWrap(true);
  text->setMaximumWidth(kMaxMessageWidth);
  // A short message stays on one line: a wrapping label would otherwise take the narrowest width
  // its longest word allows.
  const QFontMetrics metrics(text->font());
  int widest = 0;
  for (const QString& line : m_message.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
  text->setMinimumWidth(std::min(widest, kMaxMessageWidth));
  text->setObjectName(QStringLiteral("toastMessage"));
  row->addWidget(text, 1, Qt::AlignVCenter);

  if (m_options.onAction) {
    row->addSpacing(kActionGap);
    QPushButton* action = linkButton(actionText(), TextRole::accent,
                                     {.text = {.size = style.size, .weight = 700}, .padding = {}}, this);
    action->setObjectName(QStringLiteral("toastAction"));
    connect(action, &QPushButton::clicked, this, &ToastWidget::pressAction);
    row->addWidget(action, 0, Qt::AlignVCenter);
  }
  adjustSize();
}

void ToastWidget::pressAction() {
  if (m_dismissed) return;
  if (m_options.onAction) m_options.onAction();
  dismiss();
}

void ToastWidget::startExit() {
  m_animation.stop();
  m_animation.setStartValue(m_progress);
  m_animation.setEndValue(0.0);
  m_animation.start();
  m_timer->start(std::chrono::milliseconds(kAnimationMs), [this] { dismiss(); });
}

void ToastWidget::dismiss() {
  if (m_dismissed) return;
  m_dismissed = true;
  m_timer->stop();
  m_animation.stop();
  hide();
  // The toasts above it move down.
  relayoutAllOn(parentWidget());
  emit dismissed();
  deleteLater();
}

void ToastWidget::relayoutAllOn(QWidget* host) {
  if (!host) return;
  for (ToastWidget* toast : host->findChildren<ToastWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!toast->m_dismissed) toast->relayout();
  }
}

void ToastWidget::trimStackOn(QWidget* host) {
  if (!host) return;
  std::vector<ToastWidget*> live;
  for (ToastWidget* toast : host->findChildren<ToastWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!toast->m_dismissed) live.push_back(toast);
  }
  // Newest first: each keeps its place while the stack up to it fits.
  std::sort(live.begin(), live.end(),
            [](const ToastWidget* a, const ToastWidget* b) { return a->m_order > b->m_order; });
  int height = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    height += live[i]->sizeHint().height() - 2 * kShadowMargin + (i > 0 ? kStackGap : 0);
    const bool fits = static_cast<int>(i) < kMaxStacked && height <= host->height() / 2;
    if (!fits && i > 0) live[i]->dismiss();
  }
}

QRect ToastWidget::box() const {
  return geometry().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void ToastWidget::setProgress(double progress) {
  m_progress = progress;
  m_opacity->setOpacity(progress);
  relayout();
}

void ToastWidget::relayout() {
  QWidget* host = parentWidget();
  if (!host) return;
  const QSize size = sizeHint();
  QRect place = AppToast::placement(host->size(), size);
  // The shadow margin lies outside the toast's box, so the box keeps its distance from the edges.
  place.translate(kShadowMargin, kShadowMargin);
  // Above the toasts that came after it and still show: the stack grows upwards from the corner.
  int above = 0;
  for (const ToastWidget* other : host->findChildren<ToastWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != this && !other->m_dismissed && other->m_order > m_order)
      above += other->sizeHint().height() - 2 * kShadowMargin + kStackGap;
  }
  // A dialog opened, or closed, over the window moves the stack clear of its buttons, or back.
  host->installEventFilter(this);
  QRect stack = place;
  stack.setTop(place.top() - above);
  place.translate(0, -above - liftOverDialogButtons(*host, stack, *this));
  const int box = size.height() - 2 * kShadowMargin;
  place.translate(0, qRound((1 - m_progress) * kSlideFraction * box));
  setGeometry(place);
}

bool ToastWidget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // A dialog comes over the window: the toast follows it as it shows, lays out and closes.
      if (auto* dialog = qobject_cast<ModalBarrier*>(static_cast<QChildEvent*>(event)->child());
          dialog && watched == parent())
        dialog->installEventFilter(this);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched != parent() && !m_dismissed) relayout();
      break;
    default: break;
  }
  return QFrame::eventFilter(watched, event);
}

void ToastWidget::paintEvent(QPaintEvent*) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
  // A soft shadow: black at 40 % in all, spread over a few widening layers, 6 px down.
  painter.setPen(Qt::NoPen);
  constexpr int kLayers = 6;
  for (int layer = kLayers; layer >= 1; --layer) {
    const double spread = layer * 1.5;
    painter.setBrush(withAlpha(kToastShadowBlack, qRound(0.4 * 255 / kLayers)));
    painter.drawRoundedRect(box.translated(0, kShadowOffset).adjusted(-spread, -spread, spread, spread),
                            kToastRadius + spread, kToastRadius + spread);
  }
  painter.setBrush(tokens.bgSecondary());
  painter.setPen(QPen(m_options.isError ? errorRed() : tokens.hairlineBorder(), 1));
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kToastRadius, kToastRadius);
}

}  // namespace kiv

#include "moc_app_toast.cpp"
