// The document controller's detached split pane and the two split ratios.
#include <algorithm>
#include <cmath>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/services/ui_prefs.h"

namespace kiv {
namespace {

// One sheet can be shown in the detached pane, marked both by the index in m_tabs and by the
// page's own isDetached flag, so the two change together. Detaching shows the sheet there and
// gives the main pane another one; attaching takes the detached editor's text back into the
// record. The split ratios are clamped, and a change within this tolerance is ignored.
constexpr double kRatioTolerance = 0.001;

}  // namespace

void DocumentController::detachTab(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  const std::optional<int> previous = m_tabs.detachedIndex();
  if (previous && *previous != index && isPageIndex(*previous)) replacePage(*previous, {.isDetached = false});
  m_tabs.setDetachedIndex(index);
  replacePage(index, {.isDetached = true});
  // While the sheet is still the active one the pane evaluates under the "detached" key.
  showInPane(EditorPane::Detached, m_tabs.at(index));
  // The main pane needs another sheet. One that isn't detached must be chosen, because making the
  // detached sheet active closes the split again in loadActivePageIntoEditor.
  if (index == m_tabs.activeIndex()) {
    const auto attached = std::find_if(m_tabs.pages().cbegin(), m_tabs.pages().cend(),
                                       [](const ScratchpadPage& candidate) { return !candidate.isDetached; });
    if (attached != m_tabs.pages().cend()) {
      switchPage(static_cast<int>(attached - m_tabs.pages().cbegin()));
    } else {
      newPage();
    }
  }
  m_autoSave->schedule();
  emit changed();
}

void DocumentController::attachTab(std::optional<int> index) {
  m_userHasInteracted = true;
  // Without an index the detached sheet is meant; if there is none, no record changes.
  if (!index) index = m_tabs.detachedIndex();
  if (index && isPageIndex(*index)) {
    replacePage(*index,
                {.content = m_detached->editor().text(), .isDetached = false, .lastModified = nowStamp()});
  }
  m_tabs.setDetachedIndex(std::nullopt);
  m_autoSave->schedule();
  emit changed();
}

void DocumentController::toggleSplitScreen() {
  if (detachedPage()) {
    attachTab();
    return;
  }
  if (m_tabs.count() <= 1) {
    // The new sheet is active for a moment, and detaching it sends the main pane back: with one
    // sheet at 0, the new one at 1 goes to the split and 0 is active again.
    newPage(QStringLiteral("Split Scratchpad"));
    detachTab(m_tabs.activeIndex());
    return;
  }
  for (int i = 0; i < m_tabs.count(); ++i) {
    if (i != m_tabs.activeIndex()) {
      detachTab(i);
      return;
    }
  }
}

void DocumentController::setSplitRatio(double ratio) {
  const double clamped = std::clamp(ratio, kMinSplitRatio, kMaxSplitRatio);
  // Written as a negation so that a difference that is NaN also returns.
  if (!(std::abs(clamped - m_splitRatio) > kRatioTolerance)) return;
  m_splitRatio = clamped;
  m_services.uiPrefs->setSplitRatio(clamped);
  emit splitRatioChanged(clamped);
}

void DocumentController::resetSplitRatio() {
  const bool differs = m_splitRatio != kDefaultSplitRatio;
  m_splitRatio = kDefaultSplitRatio;
  // The stored preference is removed even when the ratio already equals the default; just the
  // signal depends on a difference.
  m_services.uiPrefs->setSplitRatio(std::nullopt);
  if (differs) emit splitRatioChanged(m_splitRatio);
}

// Unlike setSplitRatio, this writes no preference.
void DocumentController::setWorkspaceSplitRatio(double ratio) {
  const double clamped = std::clamp(ratio, kMinWorkspaceSplitRatio, kMaxWorkspaceSplitRatio);
  if (!(std::abs(clamped - m_workspaceSplitRatio) > kRatioTolerance)) return;
  m_workspaceSplitRatio = clamped;
  emit workspaceSplitRatioChanged(clamped);
}

void DocumentController::resetWorkspaceSplitRatio() {
  const bool differs = m_workspaceSplitRatio != kDefaultWorkspaceSplitRatio;
  m_workspaceSplitRatio = kDefaultWorkspaceSplitRatio;
  if (differs) emit workspaceSplitRatioChanged(m_workspaceSplitRatio);
}

}  // namespace kiv
