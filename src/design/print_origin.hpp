// Where a print job started, and in one row each what that decides: where
// the job's windows stand and which error boxes its printing runs under.
#pragma once

#include "shell/error_box.hpp"
#include "shell/regions.hpp"

namespace tally {

// 1: the Create sequence started the job; 2: a recalled format did.
enum class PrintOrigin { kCreate = 1, kRecall = 2 };

// The top left corner of the answer-decimals question's window.
struct AnswerWindowPlace {
  int top;
  int left;
};

struct PrintOriginRow {
  PrintOrigin origin;
  AnswerWindowPlace answer_window;
  // The printer prompt window, which the page notices are written in.
  Rect prompt_window;
  // The boxes of worksheet and answer printing.
  ErrorBoxSet box_set;
};

const PrintOriginRow& OriginRow(PrintOrigin origin);

}  // namespace tally
