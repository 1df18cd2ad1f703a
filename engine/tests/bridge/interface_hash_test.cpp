#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "kiv/codec/call_table.h"

// The interface hash is computed from the call declarations, so any change of a call's types
// changes it without anyone bumping a number by hand.

namespace kiv::wire {
namespace {

// A list of calls with one declaration swapped for another.
template <class List, class Old, class New>
struct Replaced;
template <class... Calls, class Old, class New>
struct Replaced<CallList<Calls...>, Old, New> {
  using type = CallList<std::conditional_t<std::is_same_v<Calls, Old>, New, Calls>...>;
};
template <class Old, class New>
constexpr uint32_t hash_with(Old, New) {
  return interface_hash(typename Replaced<AllCalls, Old, New>::type{});
}

// get_roll_history as calls.h declares it, written out again.
struct RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetRollHistory, "get_roll_history", CallEntry::Sync, true};
  struct Args {
    std::string scope_id;
    uint64_t line_index = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
      f(r.line_index);
    }
  };
  using Reply = RollHistoryDto;
  using Error = NoError;
};

// The same call with a 32-bit line index.
struct RollHistoryWithShortIndex {
  static constexpr CallInfo info = RollHistoryAsDeclared::info;
  struct Args {
    std::string scope_id;
    uint32_t line_index = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
      f(r.line_index);
    }
  };
  using Reply = RollHistoryDto;
  using Error = NoError;
};

// The same call with its two arguments the other way round.
struct RollHistoryWithSwappedArguments {
  static constexpr CallInfo info = RollHistoryAsDeclared::info;
  struct Args {
    uint64_t line_index = 0;
    std::string scope_id;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.line_index);
      f(r.scope_id);
    }
  };
  using Reply = RollHistoryDto;
  using Error = NoError;
};

// The same arguments under other names: names do not travel, so they are not part of the hash.
struct RollHistoryWithRenamedArguments {
  static constexpr CallInfo info = RollHistoryAsDeclared::info;
  struct Args {
    std::string scope;
    uint64_t line = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope);
      f(r.line);
    }
  };
  using Reply = RollHistoryDto;
  using Error = NoError;
};

// A roll record whose total is a 32-bit count instead of an f64, inside the reply.
struct RollRecordWithCountTotal {
  std::string label;
  uint32_t total = 0;
  std::vector<uint32_t> rolls;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.label);
    f(r.total);
    f(r.rolls);
  }
};
struct RollHistoryOfCountTotals {
  std::vector<RollRecordWithCountTotal> records;
  std::vector<ActivityCountDto> totals;
  std::string label;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    f(r.records);
    f(r.totals);
    f(r.label);
  }
};
struct RollHistoryWithOtherReply {
  static constexpr CallInfo info = RollHistoryAsDeclared::info;
  using Args = RollHistoryAsDeclared::Args;
  using Reply = RollHistoryOfCountTotals;
  using Error = NoError;
};

// The same call with an error side.
struct RollHistoryWithErrorText {
  static constexpr CallInfo info = RollHistoryAsDeclared::info;
  using Args = RollHistoryAsDeclared::Args;
  using Reply = RollHistoryDto;
  using Error = std::string;
};

constexpr uint32_t kSame = hash_with(calls::GetRollHistory{}, RollHistoryAsDeclared{});
constexpr uint32_t kShortIndex = hash_with(calls::GetRollHistory{}, RollHistoryWithShortIndex{});
constexpr uint32_t kSwapped = hash_with(calls::GetRollHistory{}, RollHistoryWithSwappedArguments{});
constexpr uint32_t kRenamed = hash_with(calls::GetRollHistory{}, RollHistoryWithRenamedArguments{});
constexpr uint32_t kOtherReply = hash_with(calls::GetRollHistory{}, RollHistoryWithOtherReply{});
constexpr uint32_t kErrorSide = hash_with(calls::GetRollHistory{}, RollHistoryWithErrorText{});

static_assert(kInterfaceHash == interface_hash(AllCalls{}));
static_assert(kSame == kInterfaceHash, "the same declaration gives the same hash");
static_assert(kShortIndex != kInterfaceHash, "one argument's type is part of the hash");

TEST(InterfaceHash, ComesFromTheDeclarationsAlone) {
  EXPECT_EQ(kSame, kInterfaceHash);
  EXPECT_EQ(kRenamed, kInterfaceHash) << "names do not travel";
}

TEST(InterfaceHash, ChangesWhenOneArgumentChangesItsType) {
  EXPECT_NE(kShortIndex, kInterfaceHash);
}

TEST(InterfaceHash, ChangesWhenArgumentsChangeTheirOrder) {
  EXPECT_NE(kSwapped, kInterfaceHash);
}

TEST(InterfaceHash, ChangesWhenAFieldOfARecordInTheReplyChangesItsType) {
  EXPECT_NE(kOtherReply, kInterfaceHash);
}

TEST(InterfaceHash, ChangesWhenACallGainsAnErrorSide) {
  EXPECT_NE(kErrorSide, kInterfaceHash);
}

struct Renamed : RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetRollHistory, "roll_history", CallEntry::Sync, true};
};
struct Renumbered : RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetStreamSlice, "get_roll_history", CallEntry::Sync, true};
};
struct Asynchronous : RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetRollHistory, "get_roll_history", CallEntry::Async, true};
};
struct EitherWay : RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetRollHistory, "get_roll_history", CallEntry::Either, true};
};
struct SentByTheApplicationOnly : RollHistoryAsDeclared {
  static constexpr CallInfo info{CallId::GetRollHistory, "get_roll_history", CallEntry::Sync, false};
};

TEST(InterfaceHash, ChangesWithACallsIdNameOrEntry) {
  EXPECT_NE(hash_with(calls::GetRollHistory{}, Renamed{}), kInterfaceHash);
  EXPECT_NE(hash_with(calls::GetRollHistory{}, Renumbered{}), kInterfaceHash);
  EXPECT_NE(hash_with(calls::GetRollHistory{}, Asynchronous{}), kInterfaceHash);
  EXPECT_NE(hash_with(calls::GetRollHistory{}, EitherWay{}), kInterfaceHash);
  EXPECT_NE(hash_with(calls::GetRollHistory{}, EitherWay{}),
            hash_with(calls::GetRollHistory{}, Asynchronous{}));
}

// Whether the application sends a call does not change what travels.
TEST(InterfaceHash, IgnoresWhoSendsACall) {
  EXPECT_EQ(hash_with(calls::GetRollHistory{}, SentByTheApplicationOnly{}), kInterfaceHash);
}

}  // namespace
}  // namespace kiv::wire
