/*
 * Holds a row of pages beside the active index, an optional detached index and a list of closed
 * tabs, and reports the detached page only while it is in range and differs from the active one.
 */
#include "kiv/app/features/editor/controllers/sheet_tabs.h"

namespace kiv {

int SheetTabs::indexOf(const QString& id) const {
  for (int i = 0; i < m_pages.size(); ++i) {
    if (m_pages.at(i).id == id) return i;
  }
  return -1;
}

void SheetTabs::replace(int index, const ScratchpadPage::Changes& changes) {
  m_pages[index] = m_pages.at(index).copyWith(changes);
}

int SheetTabs::append(const ScratchpadPage& page) {
  m_pages.append(page);
  return count() - 1;
}

std::optional<int> SheetTabs::activeIndexInRange() const {
  return hasActive() ? std::optional<int>(m_activeIndex) : std::nullopt;
}

bool SheetTabs::isSplitShown() const {
  return m_detachedIndex && isIndex(*m_detachedIndex) && *m_detachedIndex != m_activeIndex;
}

std::optional<int> SheetTabs::shownDetachedIndex() const {
  return isSplitShown() ? m_detachedIndex : std::nullopt;
}

// Drops from the front until at most maxClosedTabs remain.
void SheetTabs::trimClosed() {
  while (m_closed.size() > maxClosedTabs) m_closed.removeFirst();
}

}  // namespace kiv
