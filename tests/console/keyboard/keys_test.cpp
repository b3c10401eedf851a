/*
 * Checks keys as values: how they change to upper case, how they are named for people, and how
 * they turn into the bytes of the key queue. A plain character and an extended key may share a
 * byte value, so the cases pair the two kinds to show they stay apart.
 */
#include "console/keyboard/keys.hpp"

#include <gtest/gtest.h>

namespace tally {
namespace {

TEST(KeysTest, UpperCaseTouchesOnlyTheLettersAToZ) {
  struct Case {
    const char* name;
    Key key;
    Key upper;
  };
  // Backquote and brace are the codes on either side of a to z, so they catch a range that is one
  // too wide.
  const Case cases[] = {
      {"small a", Key{'a'}, Key{'A'}},
      {"small z", Key{'z'}, Key{'Z'}},
      {"capital stays", Key{'Q'}, Key{'Q'}},
      {"digit stays", Key{'7'}, Key{'7'}},
      {"backquote before a stays", Key{'`'}, Key{'`'}},
      {"brace after z stays", Key{'{'}, Key{'{'}},
      {"accented letter stays", Key{static_cast<char>(0x87)}, Key{static_cast<char>(0x87)}},
      // A scan code that reads as a small letter is no letter.
      {"extended key stays", Key::Extended('h'), Key::Extended('h')},
      {"up arrow stays", kKeyUp, kKeyUp},
      {"no key stays", Key{}, Key{}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.Upper(), c.upper) << c.name;
}

TEST(KeysTest, KeysShowByNameInMessagesAndFailedTests) {
  struct Case {
    const char* name;
    Key key;
    const char* shown;
  };
  const Case cases[] = {
      {"named character", kKeyEsc, "Esc"},
      {"named extended key", kKeyPgDn, "PgDn"},
      {"F12 is F10", Key::Extended(kScanF12), "F10"},
      {"letter", Key{'a'}, "'a'"},
      {"blank", Key{' '}, "' '"},
      {"control character", Key{'\x01'}, "character 1"},
      {"code page character", Key{static_cast<char>(200)}, "character 200"},
      {"extended key without a name", Key::Extended(99), "scan code 99"},
      {"no key", Key{}, "no key"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyName(c.key), c.shown) << c.name;
    // Failed assertions must show the same name as KeyName gives.
    EXPECT_EQ(::testing::PrintToString(c.key), c.shown) << c.name;
  }
}

TEST(KeysTest, KeyTextIsWhatTheQueueHolds) {
  EXPECT_EQ(KeyText(Key{'x'}), "x");
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  EXPECT_EQ(KeyText(kKeyF10), std::string("\0D", 2));
  EXPECT_EQ(KeyText(Key{}), "");
}

}  // namespace
}  // namespace tally
