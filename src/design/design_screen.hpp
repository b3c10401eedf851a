// What the design screens share: how their questions read keys, the pointer
// of the digit samples, and the Enter/Esc prompt that closes a step.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace tally {

// The pointer that stands one blank after the row a digit question is about.
inline const std::string kRowPointer = Chr(17) + "-";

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
