#include "design/create_menu.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/harness.hpp"

namespace tally {
namespace {

using enum ProblemType;
using testing::Harness;
using testing::Keys;

std::vector<ProblemType> chosen;

void RecordChoice(Context&, ProblemType type) { chosen.push_back(type); }

// Each row hands its own type, whether Enter runs the highlighted row or a
// letter, in either case, runs another; the menu stays open between them.
TEST(CreateMenuTest, EachRowHandsItsProblemType) {
  struct Case {
    const char* name;
    Keys keys;
    std::vector<ProblemType> types;
  };
  const Case cases[] = {
      {"enter on each row",
       {"Enter", "Down", "Enter", "Down", "Enter", "Down", "Enter"},
       {kAddition, kSubtraction, kMultiplication, kDivision}},
      {"letters", {"d", "M", "s", "A"}, {kDivision, kMultiplication, kSubtraction, kAddition}},
      {"wrapped round", {"Down", "Down", "Down", "Down", "Enter"}, {kAddition}},
      {"foreign letters", {"C", "R", "x", "1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chosen.clear();
    Harness h;
    testing::Script(h, c.keys);
    EXPECT_FALSE(h.Run([](Context& ctx) { CreateMenu(ctx, RecordChoice); }));
    EXPECT_EQ(chosen, c.types);
  }
}

}  // namespace
}  // namespace tally
