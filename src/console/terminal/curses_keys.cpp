#include "console/terminal/curses_keys.hpp"

#include "console/keys.hpp"

// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
// clang-format on

namespace tally {
namespace {

struct CursesKey {
  int code;
  const NamedKey* key;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, &Named("Up")},
    {KEY_DOWN, &Named("Down")},
    {KEY_LEFT, &Named("Left")},
    {KEY_RIGHT, &Named("Right")},
    {KEY_HOME, &Named("Home")},
    {KEY_END, &Named("End")},
    {KEY_PPAGE, &Named("PgUp")},
    {KEY_NPAGE, &Named("PgDn")},
    {KEY_IC, &Named("Ins")},
    {KEY_DC, &Named("Del")},
    {KEY_A1, &Named("Home")},  // keypad corners: Home, PgUp, End, PgDn
    {KEY_A3, &Named("PgUp")},
    {KEY_C1, &Named("End")},
    {KEY_C3, &Named("PgDn")},
    {KEY_FIND, &Named("Home")},  // VT220 Find and Select sit where Home and End are
    {KEY_SELECT, &Named("End")},
    {KEY_BACKSPACE, &Named("Backspace")},
    {KEY_ENTER, &Named("Enter")},
    {KEY_BTAB, &Named("Shift+Tab")},
    {KEY_F(1), &Named("F1")},
    {KEY_F(2), &Named("F2")},
    {KEY_F(3), &Named("F3")},
    {KEY_F(4), &Named("F4")},
    {KEY_F(5), &Named("F5")},
    {KEY_F(6), &Named("F6")},
    {KEY_F(7), &Named("F7")},
    {KEY_F(8), &Named("F8")},
    {KEY_F(9), &Named("F9")},
    {KEY_F(10), &Named("F10")},
    {KEY_F(12), &Named("F12")},
};

}  // namespace

std::string CursesKeyToDos(int code) {
  for (const CursesKey& entry : kCursesKeys) {
    if (entry.code == code) return KeyText(*entry.key);
  }
  return {};
}

}  // namespace tally
