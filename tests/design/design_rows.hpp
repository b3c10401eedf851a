// Whole screen rows of the design screens as a user sees them: the text in
// the glyphs the terminal draws, and the colours, one letter per cell.
//
// Colour letters: a cell with a character names its pair, G black on light
// grey, B blue on cyan, K black on cyan, L light grey on cyan, R light grey
// on red, H cyan on blue, U black on blue, W light grey on blue; a blank cell
// shows only its background: g light grey, c cyan, r red, u blue, k black.
// Anything else is "?".
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "console/text/cp437.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally::testing {

struct Piece {
  int col;
  std::string text;  // UTF-8, one code point per cell
};
struct Ink {
  int col;
  char pair;  // from this column to the next run's
};

inline std::vector<std::string> CodePoints(const std::string& text) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    points.push_back(text.substr(i, n));
    i += n;
  }
  return points;
}

// 80 cells of blanks with the pieces written over them.
inline std::vector<std::string> ExpectedCells(const std::vector<Piece>& pieces) {
  std::vector<std::string> cells(kCols, " ");
  for (const Piece& piece : pieces) {
    int col = piece.col;
    for (const std::string& point : CodePoints(piece.text)) {
      if (col >= 1 && col <= kCols) cells[static_cast<std::size_t>(col - 1)] = point;
      ++col;
    }
  }
  return cells;
}

inline std::string Join(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& cell : cells) text += cell;
  return text;
}

inline char BackgroundLetter(int bg) {
  switch (bg) {
    case kLightGrey:
      return 'g';
    case kCyan:
      return 'c';
    case kRed:
      return 'r';
    case kBlue:
      return 'u';
    case kBlack:
      return 'k';
    default:
      return '?';
  }
}

inline char PairLetter(int fg, int bg) {
  struct Pair {
    int fg, bg;
    char letter;
  };
  static constexpr Pair kPairs[] = {{kBlack, kLightGrey, 'G'}, {kBlue, kCyan, 'B'},
                                    {kBlack, kCyan, 'K'},      {kLightGrey, kCyan, 'L'},
                                    {kLightGrey, kRed, 'R'},   {kCyan, kBlue, 'H'},
                                    {kBlack, kBlue, 'U'},      {kLightGrey, kBlue, 'W'}};
  for (const Pair& p : kPairs) {
    if (p.fg == fg && p.bg == bg) return p.letter;
  }
  return '?';
}

inline int BackgroundOfPair(char pair) {
  switch (pair) {
    case 'G':
      return kLightGrey;
    case 'B':
    case 'K':
    case 'L':
      return kCyan;
    case 'R':
      return kRed;
    case 'H':
    case 'U':
    case 'W':
      return kBlue;
    default:
      return -1;
  }
}

inline std::string ScreenText(const Harness& h, int row) {
  std::string text;
  for (int col = 1; col <= kCols; ++col) text += Cp437ToUtf8(h.At(row, col).ch);
  return text;
}

inline std::string ScreenInk(const Harness& h, int row) {
  std::string ink;
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = h.At(row, col);
    ink += cell.ch == ' ' ? BackgroundLetter(cell.bg) : PairLetter(cell.fg, cell.bg);
  }
  return ink;
}

// The row must read as the pieces over blanks, in the colours of the runs
// (the first run should start at column 1).
inline void ExpectRow(const Harness& h, int row, const std::vector<Piece>& pieces,
                      const std::vector<Ink>& inks) {
  SCOPED_TRACE("row " + std::to_string(row));
  const std::vector<std::string> cells = ExpectedCells(pieces);
  std::string ink(kCols, '?');
  for (auto run = inks.begin(); run != inks.end(); ++run) {
    const int end = std::next(run) == inks.end() ? kCols + 1 : std::next(run)->col;
    for (int col = run->col; col < end; ++col) {
      const std::size_t i = static_cast<std::size_t>(col - 1);
      ink[i] = cells[i] == " " ? BackgroundLetter(BackgroundOfPair(run->pair)) : run->pair;
    }
  }
  EXPECT_EQ(ScreenText(h, row), Join(cells));
  EXPECT_EQ(ScreenInk(h, row), ink);
}

// The light-grey desktop the Create screens stand on.
inline void PaintDesktop(Harness& h) {
  SelectTextMode(h.con.screen);
  SetColour(h.con.screen, kBlack, kLightGrey);
  ClearScreen(h.con.screen);
}

}  // namespace tally::testing
