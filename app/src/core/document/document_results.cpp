// The document controller's copying of results, editor zoom and the count of defined functions.
#include <QSet>
#include <algorithm>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/settings/editor_settings.h"

namespace kiv {
namespace {

// Copying works from the main pane's last evaluation: the active line's result if it has one,
// otherwise the results of the whole sheet, skipping blank lines, comments and empty results. Font
// size changes run through setFontSize, which updates both panes and then the stored setting. The
// function count reads the sheet's text instead of its results.
bool isCopyable(const LineResultDto& line) {
  return !line.is_blank && !line.is_comment && !line.result.empty();
}

}  // namespace

void DocumentController::copyActiveOrAllResults(QWidget* context) {
  const int i = m_main->activeLine();
  if (const std::shared_ptr<const DocumentEvaluationResultDto>& result = m_main->result()) {
    const AnswerLines& lines = result->lines;
    if (i >= 0 && i < static_cast<int>(lines.size()) && isCopyable(lines[i]) && !lines[i].is_error) {
      const QString text = qtText(lines[i].result);
      ClipboardService::copy(context, text,
                             translatedEditorText("Line") + QStringLiteral(" %1 ").arg(i + 1) +
                                 translatedEditorText("result") + QStringLiteral(" (%1)").arg(text));
      return;
    }
  }
  copyAllResults(context);
}

void DocumentController::copyAllResults(QWidget* context) {
  if (!m_main->result()) return;
  QString all;
  for (const LineResultDto& line : m_main->result()->lines) {
    if (isCopyable(line)) all += qtText(line.result) + QLatin1Char('\n');
  }
  // This drops the last line feed, and a sheet without results leaves the clipboard alone.
  all = all.trimmed();
  if (!all.isEmpty()) ClipboardService::copy(context, all, translatedEditorText("All calculated results"));
}

void DocumentController::setFontSize(double size) {
  const double clamped = std::clamp(size, DocumentState::kMinFontSize, DocumentState::kMaxFontSize);
  if (clamped == m_main->state().fontSize) return;
  // The panes and m_fontSize change before the setting is stored, so that onSettingsChange, if the
  // store triggers it, finds equal sizes and doesn't announce the change twice.
  setAllFontSizes(clamped);
  emit changed();
  m_services.settings->setFontSize(clamped);
}

void DocumentController::zoomIn() {
  setFontSize(m_main->state().fontSize + kZoomStep);
}

void DocumentController::zoomOut() {
  setFontSize(m_main->state().fontSize - kZoomStep);
}

void DocumentController::resetZoom() {
  setFontSize(DocumentState::kDefaultFontSize);
}

std::optional<int> DocumentController::activeFunctionsCount() const {
  const FunctionLibraryAccess& functions = *m_services.functions;
  // No value means that definitions can't be read, which differs from a count of 0. The set counts
  // a name defined on two lines once.
  if (!functions.readsDefinitions()) return std::nullopt;
  const QString& text = m_main->state().text;
  if (text.isEmpty()) return 0;
  QSet<QString> names;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const std::optional<QString> name = functions.definedFunctionName(line.trimmed());
    if (name && !name->isEmpty()) names.insert(*name);
  }
  return static_cast<int>(names.size());
}

}  // namespace kiv
