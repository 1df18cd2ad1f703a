#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/model/workspace.h"

namespace kiv {

// The open sheets in tab order, which of them the main and the detached pane show, and the stack
// of recently closed sheets (newest last, at most kMaxClosedTabs). A plain value: the document
// controller decides when the tabs change, this keeps their indices straight.
class PageTabs {
 public:
  static constexpr int kMaxClosedTabs = 50;

  const QList<ScratchpadPage>& pages() const { return m_pages; }
  int count() const { return static_cast<int>(m_pages.size()); }
  bool isEmpty() const { return m_pages.isEmpty(); }
  bool isIndex(int index) const { return index >= 0 && index < m_pages.size(); }
  const ScratchpadPage& at(int index) const { return m_pages.at(index); }
  // -1 when no open sheet has the id.
  int indexOf(const QString& id) const;

  void setPages(const QList<ScratchpadPage>& pages) { m_pages = pages; }
  void replace(int index, const ScratchpadPage::Changes& changes);
  void replace(int index, const ScratchpadPage& page) { m_pages[index] = page; }
  // Appends a sheet and returns its index.
  int append(const ScratchpadPage& page);
  void removeAt(int index) { m_pages.removeAt(index); }
  void move(int from, int to) { m_pages.move(from, to); }

  int activeIndex() const { return m_activeIndex; }
  void setActiveIndex(int index) { m_activeIndex = index; }
  bool hasActive() const { return isIndex(m_activeIndex); }
  std::optional<int> activeIndexInRange() const;
  std::optional<int> detachedIndex() const { return m_detachedIndex; }
  void setDetachedIndex(std::optional<int> index) { m_detachedIndex = index; }
  // The split is shown while the detached index points at a sheet other than the active one.
  bool isSplitShown() const;
  std::optional<int> shownDetachedIndex() const;

  const QList<ScratchpadPage>& closed() const { return m_closed; }
  void setClosed(const QList<ScratchpadPage>& closed) { m_closed = closed; }
  // Pushes a sheet onto the closed-tab stack; trimClosed drops the oldest beyond the bound and
  // answers them, oldest first: they can no longer be reopened.
  void pushClosed(const ScratchpadPage& page) { m_closed.append(page); }
  ScratchpadPage takeClosed() { return m_closed.takeLast(); }
  QList<ScratchpadPage> trimClosed();
  // Whether an open sheet or one on the closed-tab stack has the id.
  bool holdsId(const QString& id) const;

 private:
  QList<ScratchpadPage> m_pages;
  int m_activeIndex = 0;
  std::optional<int> m_detachedIndex;
  QList<ScratchpadPage> m_closed;
};

}  // namespace kiv
