// The 80 x 25 text screen as a model of cells. Every screen of the program
// writes through these operations; a backend only renders the result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// The DOS text colours the program uses.
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kCyan = 3,
  kRed = 4,
  kLightGrey = 7,
};

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = kLightGrey;
  std::uint8_t bg = kBlack;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  std::array<Cell, kRows * kCols> cells{};
  std::uint8_t fg = kLightGrey;
  std::uint8_t bg = kBlack;
  int row = 1;
  int col = 1;  // 81 only on row 25 after its last cell: later text there is dropped
  bool cursor_visible = true;
  int cursor_start = 6;
  int cursor_end = 7;
  bool text_mode = false;
  // Bumped on every change a backend would show, so an unchanged screen costs no flush.
  std::uint64_t version = 0;
};

// One code-page-437 character as text: Chr(179) is the vertical frame line.
inline std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

const Cell& CellAt(const Screen& screen, int row, int col);

// Selecting the mode again while it is selected changes nothing.
void SelectTextMode(Screen& screen);
void SetColour(Screen& screen, int fg, int bg);
// All cells blank in the current colour; the cursor goes home.
void ClearScreen(Screen& screen);
void Locate(Screen& screen, int row, int col);
void Locate(Screen& screen, int row, int col, bool visible);
void Locate(Screen& screen, int row, int col, bool visible, int start, int end);
// Writes at the cursor in the current colour. Past column 80 the text goes on
// at column 1 of the next row; on row 25 it stops, so the screen never scrolls.
void Print(Screen& screen, std::string_view text);
// Print, then end the line: the cursor goes to column 1 of the next row.
void PrintLine(Screen& screen, std::string_view text = {});
void BlankRun(Screen& screen, int n);
// Blanks up to column n; from beyond column n it ends the line first.
void Tab(Screen& screen, int column);
int CursorColumn(const Screen& screen);
int CursorRow(const Screen& screen);

// Reading the screen back.
std::string TextAt(const Screen& screen, int row, int col, int length);
std::string RowText(const Screen& screen, int row);

}  // namespace tally
