/*
 * Links the sheet storage to the banner and to the window's closing. Storage signals lead to
 * refresh(), which hands the banner its full state each time. A close request enters through
 * mayClose(), and the user's answer arrives through a callback that sets m_closeConfirmed and then
 * asks for the close again, so the second mayClose() passes.
 */
#include "kiv/app/app/unsaved_work_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/views/save_problem_banner.h"
#include "kiv/app/features/editor/views/unsaved_close_prompt.h"

namespace kiv {

UnsavedWorkGuard::UnsavedWorkGuard(ScratchpadStorage& storage, QWidget& screen, SaveProblemBanner& banner,
                                   FilePicker pickFile)
    : QObject(&screen),
      m_storage(storage),
      m_screen(&screen),
      m_banner(banner),
      m_pickFile(std::move(pickFile)) {
  connect(&m_storage, &ScratchpadStorage::saveProblemChanged, this, &UnsavedWorkGuard::refresh);
  // A problem that arose before the connection sends no signal here, so the banner is filled once
  // by hand.
  refresh();
}

UnsavedWorkGuard::FilePicker UnsavedWorkGuard::defaultFilePicker() {
  return [] {
    return FileService::pickSaveFile(
        QStringLiteral("json"), {FileFilterItem{QStringLiteral("Kiv Sheets"), {QStringLiteral("json")}}},
        QDir::homePath(), QStringLiteral("kiv-sheets.json"), translatedEditorText("Save Sheets Elsewhere"));
  };
}

void UnsavedWorkGuard::setOtherProblems(std::function<QStringList()> otherProblems) {
  m_otherProblems = std::move(otherProblems);
  refresh();
}

void UnsavedWorkGuard::refresh() {
  // Until setOtherProblems() is called the function is empty, and calling it would throw
  // std::bad_function_call.
  m_banner.setProblems(m_storage.saveProblem(), m_otherProblems ? m_otherProblems() : QStringList(),
                       m_storage.retriesSaving());
}

bool UnsavedWorkGuard::mayClose(std::function<void()> closeAgain) {
  // The confirmation is tested first: after a discard the storage may still report unsaved
  // changes, and the question would come back.
  if (m_closeConfirmed || !m_storage.hasUnsavedChanges()) return true;
  const QString reason =
      m_storage.saveProblem().value_or(translatedEditorText("The last save has not finished."));
  // The callbacks may outlive this object; the QPointer is then null and they do nothing.
  QPointer<UnsavedWorkGuard> self(this);
  UnsavedClosePrompt::Choices choices;
  choices.saveElsewhere = [self, closeAgain] {
    // A cancelled pick or a failed write leaves the close unconfirmed, so the next attempt asks
    // again.
    if (!self || !self->saveElsewhere()) return;
    self->m_closeConfirmed = true;
    closeAgain();
  };
  choices.discard = [self, closeAgain] {
    if (!self) return;
    self->m_closeConfirmed = true;
    closeAgain();
  };
  if (!UnsavedClosePrompt::show(m_screen, reason, std::move(choices))) return true;
  return false;
}

bool UnsavedWorkGuard::saveElsewhere() {
  const std::optional<QString> path = m_pickFile();
  if (!path) return false;
  const WriteOutcome outcome = m_storage.saveElsewhere(*path);
  ToastOptions options;
  if (!outcome.ok) {
    options.isError = true;
    options.duration = std::chrono::seconds(8);
    AppToast::show(m_screen,
                   translatedEditorText("Could not save the sheets:") + QLatin1Char(' ') + outcome.error,
                   options);
    return false;
  }
  AppToast::show(m_screen,
                 translatedEditorText("Sheets saved to") + QLatin1Char(' ') + QFileInfo(*path).fileName());
  return true;
}

}  // namespace kiv

#include "moc_unsaved_work_guard.cpp"
