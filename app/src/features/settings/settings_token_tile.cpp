/*
 * Builds and paints the tile of one syntax token kind: a button whose child views are laid out
 * once, in the constructor. Later changes go through setToken, which recolours both circles and
 * replaces the border. The full sample text stays in m_sampleText, while the sample label holds a
 * cut copy that the event filter has made again whenever that label is resized.
 */
#include "kiv/app/features/settings/settings_token_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_style.h"

namespace kiv {

// The fixed square size keeps the swatch round, and letting mouse events through lets a click on
// it reach the tile below.
ColorCircle::ColorCircle(int diameter, QWidget* parent) : QWidget(parent) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColorCircle::setColor(const QColor& color) {
  if (color == m_color) return;
  m_color = color;
  update();
}

void ColorCircle::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(m_color);
  painter.drawEllipse(QRectF(rect()));
}

SyntaxTokenTile::SyntaxTokenTile(const QString& key, const QString& label, const QString& sample,
                                 QWidget* parent)
    : QPushButton(parent), m_sampleText(sample) {
  // The key sets this name apart per token kind, while the children's names are the same in each
  // tile, so those have to be looked up from within their tile.
  setObjectName(QStringLiteral("token_") + key);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(8);
  m_circle = new ColorCircle(kCircleSize, this);
  m_circle->setObjectName(QStringLiteral("token_circle"));
  row->addWidget(m_circle, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(1);
  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(5);
  m_label = textLabel(label, TextRole::primary, {.size = 12, .weight = 600}, this);
  m_label->setObjectName(QStringLiteral("token_label"));
  m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(m_label);
  m_dot = new ColorCircle(kCustomDotSize, this);
  m_dot->setObjectName(QStringLiteral("token_custom_dot"));
  titleRow->addWidget(m_dot, 0, Qt::AlignVCenter);
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  m_sample = textLabel(sample, TextRole::muted, {.size = 11}, this);
  m_sample->setObjectName(QStringLiteral("token_sample"));
  m_sample->setFont(settingsEditorFont(11));
  m_sample->setAttribute(Qt::WA_TransparentForMouseEvents);
  // One line cut with an ellipsis: the sample never widens the tile.
  m_sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_sample->setToolTip(sample);
  m_sample->installEventFilter(this);
  texts->addWidget(m_sample);
  row->addLayout(texts, 1);
  setMinimumHeight(48);
}

void SyntaxTokenTile::setToken(const QColor& color, bool customised, const AppTokens& tokens) {
  m_circle->setColor(color);
  m_dot->setColor(color);
  // The dot takes the colour either way and is merely hidden for a token that is not customised.
  m_dot->setVisible(customised);
  setProperty("customised", customised);
  setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 6px; }")
                    .arg(cssColor(tokens.bgSecondary()),
                         customised ? QStringLiteral("1.5") : QStringLiteral("1"),
                         customised ? cssColor(color) : cssColor(tokens.hairlineBorder())));
}

bool SyntaxTokenTile::eventFilter(QObject* watched, QEvent* event) {
  // Setting the text during the resize cannot start a loop: the label's width policy ignores its
  // text, so the new text does not ask for another width.
  if (watched == m_sample && event->type() == QEvent::Resize) elideSample();
  return QPushButton::eventFilter(watched, event);
}

void SyntaxTokenTile::elideSample() {
  const int room = m_sample->width();
  // The cut starts from the full text, not from what the label shows, so a tile that grows again
  // gets back the letters it had lost.
  m_sample->setText(m_sample->fontMetrics().elidedText(m_sampleText, Qt::ElideRight, std::max(0, room)));
}

}  // namespace kiv

#include "moc_settings_token_tile.cpp"
