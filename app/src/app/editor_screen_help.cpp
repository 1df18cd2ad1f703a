// The editor screen's help windows: the guide and the welcome tour, and what they open in the
// window (a page's live example as a new sheet, the Quick Start sheet).
#include <QApplication>
#include <QPointer>

#include "kiv/app/app/editor_screen.h"

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/toast_queue.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/help/guide_dialog.h"
#include "kiv/app/features/help/onboarding.h"

namespace kiv {

void EditorScreen::openGuide(const std::optional<QString>& slug) {
  const QPointer<EditorScreen> self(this);
  GuideDialog::Options options;
  options.initialSlug = slug;
  options.onShowTour = [self] {
    if (self) self->showWelcomeTour();
  };
  options.onOpenExample = [self](const QString& title, const QString& text) {
    if (self) self->controller().newPage(title, text);
  };
  // The guide gives the keyboard back to where it found it when it closes: that is a sheet's editor,
  // not the button or the closed list that opened it.
  if (!qobject_cast<EditorTextField*>(QApplication::focusWidget())) {
    m_editorView->mainPane().editor().setFocus(Qt::OtherFocusReason);
  }
  GuideDialog::show(this, std::move(options));
}

void EditorScreen::showWelcomeTour() {
  const QPointer<EditorScreen> self(this);
  WelcomeTourDialog::Options options;
  options.onOpenGuide = [self](const std::optional<QString>& slug) {
    if (self) self->openGuide(slug);
  };
  options.onOpenQuickStart = [self] {
    if (self) self->openQuickStart();
  };
  options.onOpenExample = [self](const QString& text) {
    if (self) self->controller().newPage(QStringLiteral("Tour example"), text);
  };
  WelcomeTourDialog::show(this, std::move(options));
}

void EditorScreen::showWelcomeTourWhenDue() {
  afterFirstFrame([this] {
    const bool due = OnboardingService::shouldShowTour();
    // A damaged marker was set aside (or kept); the user hears of it once.
    if (std::optional<QString> notice = OnboardingService::takePendingNotice()) {
      qCWarning(appLog).noquote() << "Told the user:" << *notice;
      ToastOptions options;
      options.duration = std::chrono::seconds(10);
      options.isError = true;
      m_startupToasts->add(*notice, std::move(options));
    }
    if (!due) return;
    showWelcomeTour();
    // A start-up notice already on show stays readable over the tour, as the later ones come over it.
    if (ToastWidget* notice = m_startupToasts->current()) notice->raise();
  });
}

}  // namespace kiv
