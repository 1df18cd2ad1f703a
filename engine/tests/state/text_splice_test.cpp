// A key's edit is written into the room the evaluation thread keeps: the text it gives is the
// edited text whatever the room held before, or made in place when it held the text edited, and a room made
// ready for a sheet takes the sheet's edits without moving, so that the first key after a sheet was evaluated
// whole writes into pages already resident.

#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/state/calls/text_splice.h"

namespace kiv {
namespace {

struct SpliceCase {
  const char* name;
  const char* text;
  uint64_t start;
  uint64_t removed;
  const char* inserted;
  const char* edited;
};

TEST(TextSplice, TheRoomHoldsTheEditedTextWhateverItHeld) {
  const SpliceCase cases[] = {
      {"typed at the end", "a = 1\nb = 2", 11, 0, "3", "a = 1\nb = 23"},
      {"typed at the start", "a = 1", 0, 0, "x", "xa = 1"},
      {"Return in the middle", "a = 1\nb = 2", 5, 0, "\n", "a = 1\n\nb = 2"},
      {"Backspace joining two lines", "a = 1\nb = 2", 5, 1, "", "a = 1b = 2"},
      {"a word replaced", "price = 10 €", 8, 2, "12", "price = 12 €"},
      {"the whole text replaced", "a = 1", 0, 5, "b = 2", "b = 2"},
      {"an empty text", "", 0, 0, "1 + 1", "1 + 1"},
  };
  for (const std::string& held :
       {std::string(), std::string("an earlier key's much longer text, left over")}) {
    for (const SpliceCase& c : cases) {
      std::string room = held;
      splice_into(room, c.text, {c.start, c.removed, c.inserted});
      EXPECT_EQ(room, c.edited) << c.name << ", the room holding \"" << held << "\"";
    }
  }
  // A room that holds the text already is edited where it stands, to the same text.
  for (const SpliceCase& c : cases) {
    std::string room = c.text;
    edit_in_place(room, {c.start, c.removed, c.inserted});
    EXPECT_EQ(room, c.edited) << c.name << ", edited in place";
  }
}

TEST(TextSplice, ARoomMadeReadyTakesTheSheetsEditsWithoutMoving) {
  std::string sheet;
  for (int i = 1; i <= 5000; ++i) sheet += "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3\n";
  std::string room;
  ready_splice_room(room, sheet.size());
  const char* const ready = room.data();
  std::string text = sheet;
  // Keys at the end and a line added in the middle, each an edit of the text the one before left.
  const auto key = [&](uint64_t start, const char* inserted) {
    splice_into(room, text, {start, 0, inserted});
    EXPECT_EQ(room.data(), ready) << "\"" << inserted << "\" at " << start;
    text = room;
  };
  key(text.size(), "1");
  key(text.size(), "\n7");
  key(40, "\n");
  EXPECT_EQ(text, sheet.substr(0, 40) + "\n" + sheet.substr(40) + "1\n7");

  // Ready again for the same sheet it stays; for a far smaller one it is made anew, so that a long
  // sheet once evaluated does not hold its room for good.
  ready_splice_room(room, sheet.size());
  EXPECT_EQ(room.data(), ready);
  ready_splice_room(room, 100);
  EXPECT_LT(room.capacity(), sheet.size());
  EXPECT_GE(room.capacity(), 100u);
}

}  // namespace
}  // namespace kiv
