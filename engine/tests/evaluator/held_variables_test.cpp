/*
 * Checks HeldVariables against a plain std::map that undergoes the same change. Each case builds
 * the held names from one listing, applies a set of bindings and a list of names to let go of, and
 * compares the outcome with the map, first by walking the items and then by looking names up with
 * find.
 */
#include "kiv/engine/evaluator/sheet/held_variables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kiv {
namespace {

using HeldListed = std::map<std::string, std::string>;

std::vector<DocumentVariable> held_variables_of(const HeldListed& listed) {
  std::vector<DocumentVariable> variables;
  for (const auto& [name, text] : listed) variables.push_back({name, text});
  return variables;
}

// The comparison is strict, so a repeated name fails here too, although emplace would silently
// drop its second text. Order is by bytes: "A" comes before "a", and "x10" before "x2".
HeldListed held_listed_of(const HeldVariables& held) {
  HeldListed listed;
  std::string last;
  for (const HeldVariables::Item& item : held.items()) {
    EXPECT_TRUE(listed.empty() || last < item.name()) << "out of order at " << item.name();
    last = std::string(item.name());
    listed.emplace(item.name(), item.text());
  }
  return listed;
}

struct HeldRebinding {
  const char* what;
  HeldListed before;
  HeldListed bound;
  std::vector<std::string> unbound;
};

// Names as a long sheet binds them, "x1" to "x<count>", each shown as its number tripled.
HeldListed held_numbered(int first, int count, int step = 1) {
  // The bound scales with step, so count is the number of names, not the last number: (2, 60, 3)
  // gives x2, x5 and so on up to x179.
  HeldListed listed;
  for (int i = first; i < first + count * step; i += step)
    listed.emplace("x" + std::to_string(i), std::to_string(3 * i));
  return listed;
}

TEST(HeldVariables, RebindAsAListOfNamesAndTextsWould) {
  const std::vector<HeldRebinding> cases = {
      {"a text changed in place", {{"a", "1"}, {"b", "2"}}, {{"b", "20"}}, {}},
      {"a name added before, between and after",
       {{"b", "2"}, {"d", "4"}},
       {{"a", "1"}, {"c", "3"}, {"e", "5"}},
       {}},
      {"names let go of", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {}, {"a", "c"}},
      {"a name and its longer names", {{"a", "1"}, {"ab", "2"}}, {{"a0", "3"}, {"A", "4"}}, {"ab"}},
      {"texts holding a zero byte and long texts",
       {{"t", std::string("a\0b", 3)}},
       {{"u", std::string(40, 'y')}, {"t", std::string("\0", 1)}, {std::string(30, 'n'), "7"}},
       {}},
      {"many added and let go of at once",
       held_numbered(1, 100, 2),
       held_numbered(2, 60, 3),
       {"x1", "x51", "x7", "x99"}},
      {"every name let go of", held_numbered(1, 40), {}, {}},
  };
  for (HeldRebinding rebinding : cases) {
    // A case with nothing bound and nothing let go of stands for letting go of every name. The
    // loop takes each case by copy so that the list can be filled in here.
    if (rebinding.unbound.empty() && rebinding.bound.empty()) {
      for (const auto& [name, text] : rebinding.before) rebinding.unbound.push_back(name);
    }
    HeldVariables held(held_variables_of(rebinding.before));
    ASSERT_EQ(held_listed_of(held), rebinding.before) << rebinding.what;
    held.apply(held_variables_of(rebinding.bound), rebinding.unbound);
    HeldListed expected = rebinding.before;
    // Erasing comes before assigning, so a name in both lists would end up bound; the last loop
    // skips such names.
    for (const std::string& name : rebinding.unbound) expected.erase(name);
    for (const auto& [name, text] : rebinding.bound) expected.insert_or_assign(name, text);
    EXPECT_EQ(held_listed_of(held), expected) << rebinding.what;
    for (const auto& [name, text] : expected) {
      const HeldVariables::Item* found = held.find(name);
      ASSERT_NE(found, nullptr) << rebinding.what << ": " << name;
      EXPECT_EQ(found->text(), text) << rebinding.what;
    }
    for (const std::string& name : rebinding.unbound) {
      if (!expected.contains(name)) {
        EXPECT_EQ(held.find(name), nullptr) << rebinding.what << ": " << name;
      }
    }
  }
}

}  // namespace
}  // namespace kiv
