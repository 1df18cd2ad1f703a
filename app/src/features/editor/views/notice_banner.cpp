#include "kiv/app/features/editor/views/notice_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

constexpr int kNoticeMarkWidth = 3;

QColor noticeColor(const AppTokens& tokens) {
  return appButtonColors(AppButtonVariant::danger, true, tokens).content;
}

}  // namespace

NoticeBanner::NoticeBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("notice_banner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 6, 10, 6);
  row->setSpacing(10);
  m_label = new QLabel(this);
  m_label->setWordWrap(true);
  m_label->setFont(interfaceFont(12.5));
  m_label->setTextFormat(Qt::PlainText);
  row->addWidget(m_label, 1);
  m_dismiss = textButton(translatedEditorText("Dismiss"), ButtonRole::text, [this] { setVisible(false); },
                         this, {.compact = true});
  m_dismiss->setObjectName(QStringLiteral("notice_banner_dismiss"));
  row->addWidget(m_dismiss);
  setVisible(false);
}

void NoticeBanner::showNotice(const QString& message, const QString& actionLabel,
                              std::function<void()> onAction) {
  m_label->setText(message);
  QPalette palette = m_label->palette();
  palette.setColor(QPalette::WindowText, AppTokens::current().textPrimary());
  m_label->setPalette(palette);
  m_onAction = std::move(onAction);
  // The button's label is set when it is made: a new notice makes a new one.
  delete m_action;
  m_action = textButton(actionLabel, ButtonRole::secondary,
                        [this] {
                          std::function<void()> action = m_onAction;
                          setVisible(false);
                          if (action) action();
                        },
                        this, {.compact = true});
  m_action->setObjectName(QStringLiteral("notice_banner_action"));
  static_cast<QHBoxLayout*>(layout())->insertWidget(1, m_action);
  setVisible(true);
  update();
}

QString NoticeBanner::text() const {
  return m_label->text();
}

void NoticeBanner::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  QColor wash = noticeColor(tokens);
  wash.setAlphaF(0.12);
  painter.fillRect(rect(), tokens.bgSecondary());
  painter.fillRect(rect(), wash);
  painter.fillRect(QRect(0, 0, kNoticeMarkWidth, height()), noticeColor(tokens));
  painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv
