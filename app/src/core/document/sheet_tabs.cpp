/*
 * Answers index, id and split-view questions over the open pages and the closed tabs, and trims
 * the closed ones to their limit.
 */
#include "kiv/app/core/document/sheet_tabs.h"

#include <algorithm>

namespace kiv {

int SheetTabs::indexOf(const QString& id) const {
  for (int i = 0; i < m_pages.size(); ++i) {
    if (m_pages.at(i).id == id) return i;
  }
  return -1;
}

// The index is not checked here, so it must name an existing page.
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

// Worked out on each call: a detached index that is out of range or equals the active one counts
// as no split.
bool SheetTabs::isSplitShown() const {
  return m_detachedIndex && isIndex(*m_detachedIndex) && *m_detachedIndex != m_activeIndex;
}

std::optional<int> SheetTabs::shownDetachedIndex() const {
  return isSplitShown() ? m_detachedIndex : std::nullopt;
}

// Drops from the front until maxClosedTabs remain and returns the dropped pages in list order.
QList<ScratchpadPage> SheetTabs::trimClosed() {
  QList<ScratchpadPage> dropped;
  while (m_closed.size() > maxClosedTabs) dropped.append(m_closed.takeFirst());
  return dropped;
}

bool SheetTabs::holdsId(const QString& id) const {
  if (indexOf(id) >= 0) return true;
  return std::any_of(m_closed.cbegin(), m_closed.cend(),
                     [&id](const ScratchpadPage& page) { return page.id == id; });
}

}  // namespace kiv
