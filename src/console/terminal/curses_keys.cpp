/*
 * Translates a curses key code into the key text the program uses, by way of a table that maps
 * codes to positions in kNamedKeys; KeyText turns the entry found there into the result. Codes
 * missing from the table give an empty string.
 */
#include "console/terminal/curses_keys.hpp"

#include <cstddef>

#include "console/keyboard/keys.hpp"

// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
// clang-format on

namespace tally {
namespace {

struct CursesKey {
  int code;
  std::size_t key;  // in kNamedKeys
};

// Several codes may name one key: KEY_HOME, KEY_A1 and KEY_FIND all give Home. The array is
// constexpr, so NamedIndex runs at compile time and a key press costs no search by name.
constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, NamedIndex("Up")},
    {KEY_DOWN, NamedIndex("Down")},
    {KEY_LEFT, NamedIndex("Left")},
    {KEY_RIGHT, NamedIndex("Right")},
    {KEY_HOME, NamedIndex("Home")},
    {KEY_END, NamedIndex("End")},
    {KEY_PPAGE, NamedIndex("PgUp")},
    {KEY_NPAGE, NamedIndex("PgDn")},
    {KEY_IC, NamedIndex("Ins")},
    {KEY_DC, NamedIndex("Del")},
    {KEY_A1, NamedIndex("Home")},  // keypad corners: Home, PgUp, End, PgDn
    {KEY_A3, NamedIndex("PgUp")},
    {KEY_C1, NamedIndex("End")},
    {KEY_C3, NamedIndex("PgDn")},
    {KEY_FIND, NamedIndex("Home")},  // VT220 Find and Select sit where Home and End are
    {KEY_SELECT, NamedIndex("End")},
    {KEY_BACKSPACE, NamedIndex("Backspace")},
    {KEY_ENTER, NamedIndex("Enter")},
    {KEY_BTAB, NamedIndex("Shift+Tab")},
    {KEY_F(1), NamedIndex("F1")},
    {KEY_F(2), NamedIndex("F2")},
    {KEY_F(3), NamedIndex("F3")},
    {KEY_F(4), NamedIndex("F4")},
    {KEY_F(5), NamedIndex("F5")},
    {KEY_F(6), NamedIndex("F6")},
    {KEY_F(7), NamedIndex("F7")},
    {KEY_F(8), NamedIndex("F8")},
    {KEY_F(9), NamedIndex("F9")},
    {KEY_F(10), NamedIndex("F10")},
    {KEY_F(12), NamedIndex("F12")},
};

}  // namespace

std::string CursesKeyToDos(int code) {
  // The first match wins, so a second row for the same code would have no effect.
  for (const CursesKey& entry : kCursesKeys) {
    if (entry.code == code) return KeyText(kNamedKeys[entry.key].key);
  }
  return {};
}

}  // namespace tally
