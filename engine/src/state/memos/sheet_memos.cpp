#include "kiv/engine/state/memos/sheet_memos.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace kiv {
namespace {

struct SheetMemo {
  std::string scope_id;
  DocumentMemo memo;
  uint64_t settings_writes = 0;
};

struct SheetMemos {
  std::mutex lock;
  std::list<SheetMemo> kept;  // most recently kept first
  // Memos dropped by a thread whose stack may be too small to release them.
  std::vector<DocumentMemo> forgotten;
};

// Never destroyed: releasing the memos at exit would walk their trees on the exiting thread.
SheetMemos& sheet_memos() {
  static auto* const memos = new SheetMemos;
  return *memos;
}

std::list<SheetMemo>::iterator find_memo(SheetMemos& memos, std::string_view scope_id) {
  return std::find_if(memos.kept.begin(), memos.kept.end(),
                      [scope_id](const SheetMemo& memo) { return memo.scope_id == scope_id; });
}

}  // namespace

DocumentMemo take_sheet_memo(std::string_view scope_id, uint64_t settings_writes) {
  SheetMemos& memos = sheet_memos();
  std::vector<DocumentMemo> released;  // dropped after the lock is let go
  DocumentMemo taken;
  {
    std::lock_guard held(memos.lock);
    released.swap(memos.forgotten);
    if (auto found = find_memo(memos, scope_id); found != memos.kept.end()) {
      if (found->settings_writes == settings_writes)
        taken = std::move(found->memo);
      else
        released.push_back(std::move(found->memo));
      memos.kept.erase(found);
    }
  }
  return taken;
}

void keep_sheet_memo(std::string_view scope_id, DocumentMemo memo, uint64_t settings_writes) {
  SheetMemos& memos = sheet_memos();
  std::list<SheetMemo> released;
  {
    std::lock_guard held(memos.lock);
    if (auto found = find_memo(memos, scope_id); found != memos.kept.end()) {
      released.splice(released.end(), memos.kept, found);
    }
    memos.kept.push_front(SheetMemo{std::string(scope_id), std::move(memo), settings_writes});
    while (memos.kept.size() > kKeptSheetMemos)
      released.splice(released.end(), memos.kept, std::prev(memos.kept.end()));
  }
}

void forget_sheet_memo(std::string_view scope_id) {
  SheetMemos& memos = sheet_memos();
  std::lock_guard held(memos.lock);
  if (auto found = find_memo(memos, scope_id); found != memos.kept.end()) {
    memos.forgotten.push_back(std::move(found->memo));
    memos.kept.erase(found);
  }
}

}  // namespace kiv
