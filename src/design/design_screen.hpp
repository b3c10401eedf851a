// What the design screens share: how their questions read keys, the pointer
// of the digit samples, and the Enter/Esc prompt that closes a step.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "shell/window.hpp"

namespace tally {

// Rows 21 to 24 across the screen, below the design windows: cleared before
// a question is asked there, and again once it is answered.
inline constexpr Rect kQuestionRows{.top = 21, .left = 1, .width = 80, .rows_below = 3};

// The window of the sample problem: of whole numbers while the digits are
// chosen, wider once it shows decimal places.
inline constexpr Rect kDigitSampleWindow{.top = 4, .left = 26, .width = 17, .rows_below = 7};
inline constexpr Rect kDecimalSampleWindow{.top = 4, .left = 25, .width = 20, .rows_below = 7};

// The decimal-places question's window, and the region that removes it: its
// shadow and one row more.
inline constexpr Rect kDecimalQuestionWindow{.top = 16, .left = 15, .width = 45, .rows_below = 2};
inline constexpr Rect kDecimalQuestionArea{.top = 16, .left = 15, .width = 47, .rows_below = 4};

// The pointer that stands one blank after the row a digit question is about.
inline const std::string kRowPointer = Chr(kPointerLeft) + "-";

// The value a one-key question gives a key: a digit its digit, anything else 0.
int KeyValue(Key key);

// Waits, without echo, for a key whose value is low..high or that is `also`
// (when not 0). Every other key is dropped unseen; an extended key whole.
Key WaitAnswerKey(Console& con, int low, int high, char also = '\0');

// Text at a place, in the current colour.
void PrintAt(Screen& screen, int row, int col, std::string_view text);

// A question in black on light grey, ended by a line break.
void AskAt(Screen& screen, int row, int col, std::string_view text);

// "<Enter> to continue" at row 22 and the way back at row 23, black on light
// grey, with the text cursor hidden.
void ShowContinuePrompt(Screen& screen, int back_col, std::string_view back_text);

// Row 25 blanked in the colours, then the text written from column 1.
void ShowStatusRow(Screen& screen, int fg, int bg, const std::string& text);

}  // namespace tally
