// The document controller's detached split pane and the two split ratios.
#include <algorithm>
#include <cmath>

#include "core/services/ui_prefs.h"
#include "features/editor/controllers/document_controller.h"

namespace kiv {
namespace {

// Moves sheets between the main pane and the split pane and holds the two split ratios. The index
// of the split sheet and the isDetached flag on its page are changed together. Detaching loads the
// sheet into the second editor and, if it was the active one, gives the main pane another sheet;
// attaching writes the second editor's text back into the page. Ratios are clamped, and changes no
// larger than this tolerance are ignored.
constexpr double kRatioTolerance = 0.001;

}  // namespace

void DocumentController::detachTab(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  // Only one sheet is split off at a time, so the former one loses its flag before the index moves
  // on.
  if (m_detachedIndex && *m_detachedIndex != index && isPageIndex(*m_detachedIndex)) {
    replacePage(*m_detachedIndex, {.isDetached = false});
  }
  m_detachedIndex = index;
  replacePage(index, {.isDetached = true});
  const ScratchpadPage& page = m_pages.at(index);
  writeEditor(*m_detachedTextController, page.content, TextSelection{});
  m_detachedDocumentState =
      DocumentState{page.content, std::nullopt, m_documentState.fontSize, page.title, 0};
  // While the sheet is still the active one the pane evaluates under the "detached" key.
  evaluateDetachedDocument();
  if (index == m_activeIndex) {
    // The flag set above makes this search pass over the sheet just detached: with A active and B
    // beside it, detaching A switches the main pane to B. A lone sheet finds none and gets a new
    // one.
    const auto attached = std::find_if(m_pages.cbegin(), m_pages.cend(),
                                       [](const ScratchpadPage& candidate) { return !candidate.isDetached; });
    if (attached != m_pages.cend()) {
      switchPage(static_cast<int>(attached - m_pages.cbegin()));
    } else {
      newPage();
    }
  }
  scheduleAutoSave();
  emit changed();
}

void DocumentController::attachTab(std::optional<int> index) {
  m_userHasInteracted = true;
  if (!index) index = m_detachedIndex;
  if (index && isPageIndex(*index)) {
    replacePage(
        *index,
        {.content = m_detachedTextController->text(), .isDetached = false, .lastModified = nowStamp()});
  }
  // Runs even when the index is not valid, so the split closes in either case.
  m_detachedIndex.reset();
  scheduleAutoSave();
  emit changed();
}

void DocumentController::toggleSplitScreen() {
  if (detachedPage()) {
    attachTab();
    return;
  }
  if (m_pages.size() <= 1) {
    // The new sheet becomes active first; detaching it then sends the main pane back to the first
    // sheet that is not detached.
    newPage(QStringLiteral("Split Scratchpad"));
    detachTab(m_activeIndex);
    return;
  }
  for (int i = 0; i < m_pages.size(); ++i) {
    if (i != m_activeIndex) {
      detachTab(i);
      return;
    }
  }
}

void DocumentController::setSplitRatio(double ratio) {
  const double clamped = std::clamp(ratio, minSplitRatio, maxSplitRatio);
  // Negating the greater-than makes a NaN difference return here as well; a plain less-or-equal
  // test would let it through.
  if (!(std::abs(clamped - m_splitRatio) > kRatioTolerance)) return;
  m_splitRatio = clamped;
  m_services.uiPrefs->setSplitRatio(clamped);
  emit splitRatioChanged(clamped);
}

void DocumentController::resetSplitRatio() {
  const bool differs = m_splitRatio != defaultSplitRatio;
  m_splitRatio = defaultSplitRatio;
  // Stores no ratio at all rather than the default number.
  m_services.uiPrefs->setSplitRatio(std::nullopt);
  if (differs) emit splitRatioChanged(m_splitRatio);
}

void DocumentController::setWorkspaceSplitRatio(double ratio) {
  const double clamped = std::clamp(ratio, minWorkspaceSplitRatio, maxWorkspaceSplitRatio);
  if (!(std::abs(clamped - m_workspaceSplitRatio) > kRatioTolerance)) return;
  // Unlike setSplitRatio(), this changes only the member and writes nothing to the UI preferences.
  m_workspaceSplitRatio = clamped;
  emit workspaceSplitRatioChanged(clamped);
}

void DocumentController::resetWorkspaceSplitRatio() {
  const bool differs = m_workspaceSplitRatio != defaultWorkspaceSplitRatio;
  m_workspaceSplitRatio = defaultWorkspaceSplitRatio;
  if (differs) emit workspaceSplitRatioChanged(m_workspaceSplitRatio);
}

}  // namespace kiv
