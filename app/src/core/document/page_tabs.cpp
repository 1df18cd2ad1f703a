/*
 * Keeps open and closed sheets in two lists, with the active and detached sheets held as indexes
 * into the open one. The indexes are checked when read: a detached index that is out of range or
 * equal to the active one counts as no split.
 */
#include "kiv/app/core/document/page_tabs.h"

#include <algorithm>

namespace kiv {

int PageTabs::indexOf(const QString& id) const {
  for (int i = 0; i < m_pages.size(); ++i) {
    if (m_pages.at(i).id == id) return i;
  }
  return -1;
}

void PageTabs::replace(int index, const ScratchpadPage::Changes& changes) {
  m_pages[index] = m_pages.at(index).copyWith(changes);
}

int PageTabs::append(const ScratchpadPage& page) {
  m_pages.append(page);
  return count() - 1;
}

std::optional<int> PageTabs::activeIndexInRange() const {
  return hasActive() ? std::optional<int>(m_activeIndex) : std::nullopt;
}

bool PageTabs::isSplitShown() const {
  return m_detachedIndex && isIndex(*m_detachedIndex) && *m_detachedIndex != m_activeIndex;
}

std::optional<int> PageTabs::shownDetachedIndex() const {
  return isSplitShown() ? m_detachedIndex : std::nullopt;
}

QList<ScratchpadPage> PageTabs::trimClosed() {
  QList<ScratchpadPage> dropped;
  while (m_closed.size() > kMaxClosedTabs) dropped.append(m_closed.takeFirst());
  return dropped;
}

// Closed sheets count as well, so an id stays taken until its sheet has left both lists.
bool PageTabs::holdsId(const QString& id) const {
  if (indexOf(id) >= 0) return true;
  return std::any_of(m_closed.cbegin(), m_closed.cend(),
                     [&id](const ScratchpadPage& page) { return page.id == id; });
}

}  // namespace kiv
