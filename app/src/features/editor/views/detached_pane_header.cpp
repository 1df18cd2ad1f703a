/*
 * Lays out a fixed-height bar with a title, a dot for unsaved changes, a painted badge and two
 * buttons that run callbacks given by the owner. It does not watch a document: the constructor
 * ends with an empty sheet, and the owner has to call setSheet() whenever the title or the unsaved
 * state changes.
 */
#include "kiv/app/features/editor/views/detached_pane_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/editor/views/pane_geometry.h"

namespace kiv {
namespace {

// The accent badge that names the split.
class SplitViewBadge : public QLabel {
 public:
  explicit SplitViewBadge(QWidget* parent) : QLabel(QStringLiteral("SPLIT VIEW"), parent) {
    QFont font = this->font();
    font.setPixelSize(9);
    font.setWeight(QFont::Bold);
    setFont(font);
    setContentsMargins(5, 1, 5, 1);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QColor accent = AppTokens::current().syntaxResult();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent;
    fill.setAlpha(24);
    QColor border = accent;
    border.setAlpha(80);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 0.5));
    // The 0.5 wide pen is centred on the outline, so an inset of 0.25 keeps the whole stroke
    // inside the label.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    // Ended before QLabel paints the text, because a widget can have only one active painter at a
    // time.
    painter.end();
    QPalette palette = this->palette();
    // Set at each paint, so the text drawn by QLabel follows the current theme's accent.
    palette.setColor(QPalette::WindowText, accent);
    setPalette(palette);
    QLabel::paintEvent(event);
  }
};

}  // namespace

// Both callbacks are moved into their buttons; the header keeps neither.
DetachedPaneHeader::DetachedPaneHeader(std::function<void()> onAttach, std::function<void()> onClose,
                                       QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_dirtyDot(new QWidget(this)) {
  setFixedHeight(static_cast<int>(PaneMetrics::kDetachedHeaderHeight));
  const AppTokens tokens = AppTokens::current();
  auto* row = new QHBoxLayout(this);
  // The bottom margin of 1 leaves room for the hairline drawn in paintEvent().
  row->setContentsMargins(8, 0, 8, 1);
  row->setSpacing(6);
  QFont titleFont = m_title->font();
  titleFont.setPixelSize(11);
  titleFont.setWeight(QFont::DemiBold);
  m_title->setFont(titleFont);
  m_dirtyDot->setFixedSize(5, 5);
  // A plain widget paints nothing by itself; filling its background with the Window colour makes
  // the 5 by 5 mark.
  m_dirtyDot->setAutoFillBackground(true);
  QPalette dot = m_dirtyDot->palette();
  dot.setColor(QPalette::Window, tokens.syntaxResult());
  m_dirtyDot->setPalette(dot);
  row->addWidget(m_title);
  row->addWidget(m_dirtyDot);
  row->addWidget(new SplitViewBadge(this));
  row->addStretch(1);

  row->addWidget(textButton(QStringLiteral("Attach"), ButtonRole::text, std::move(onAttach), this,
                            {.objectName = QStringLiteral("detached_attach"),
                             .tooltip = QStringLiteral("Attach Tab to main view"),
                             .compact = true}));

  AppButtonOptions close;
  close.icon = closeIcon();
  close.tooltip = QStringLiteral("Close Detached Tab");
  close.onPressed = std::move(onClose);
  close.variant = AppButtonVariant::iconOnly;
  close.compact = true;
  auto* closeButton = new AppButton(close, this);
  closeButton->setObjectName(QStringLiteral("detached_close"));
  row->addWidget(closeButton);
  setSheet(QString(), false);
}

void DetachedPaneHeader::setSheet(const QString& title, bool dirty) {
  // The fallback is stored in the label, so title() returns "Detached Tab" for an empty title, not
  // an empty string.
  m_title->setText(title.isEmpty() ? QStringLiteral("Detached Tab") : title);
  m_dirtyDot->setVisible(dirty);
}

QString DetachedPaneHeader::title() const {
  return m_title->text();
}

void DetachedPaneHeader::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.fillRect(rect(), tokens.bgSecondary());
  // Covers the last pixel row, over the background filled just before.
  painter.fillRect(QRectF(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv

#include "moc_detached_pane_header.cpp"
