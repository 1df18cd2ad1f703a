/*
 * Shows a message with two buttons that both hide the banner: a dismiss button made once, and an
 * action button made anew by each showNotice call, which also replaces the stored callback.
 */
#include "kiv/app/features/editor/views/notice_banner.h"

#include <QHBoxLayout>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {

NoticeBanner::NoticeBanner(QWidget* parent) : WarningStrip(parent) {
  setObjectName(QStringLiteral("notice_banner"));
  m_dismiss = textButton(translatedEditorText("Dismiss"), ButtonRole::text, [this] { setVisible(false); },
                         this, {.compact = true});
  m_dismiss->setObjectName(QStringLiteral("notice_banner_dismiss"));
  row()->addWidget(m_dismiss);
}

void NoticeBanner::showNotice(const QString& message, const QString& actionLabel,
                              std::function<void()> onAction) {
  m_onAction = std::move(onAction);
  // The button's label is set when it is made: a new notice makes a new one.
  delete m_action;
  m_action = textButton(actionLabel, ButtonRole::secondary,
                        [this] {
                          // The copy keeps the callback alive if the action itself shows a new
                          // notice and so replaces m_onAction. Hiding comes first, so that such a
                          // notice is not hidden again afterwards.
                          std::function<void()> action = m_onAction;
                          setVisible(false);
                          if (action) action();
                        },
                        this, {.compact = true});
  m_action->setObjectName(QStringLiteral("notice_banner_action"));
  row()->insertWidget(1, m_action);
  showMessage(message);
}

}  // namespace kiv

#include "moc_notice_banner.cpp"
