// The Create sequence: one worksheet design from the digits to the action line.
#pragma once

#include "design/print_origin.hpp"
#include "design/worksheet_format.hpp"
#include "shell/context.hpp"

namespace tally {

// The steps after the design that live in higher layers; a null one returns at once.
struct DesignActions {
  void (*save_format)(Context&, const WorksheetFormat&) = nullptr;
  void (*prepare_problems)(Context&, const WorksheetFormat&, int answer_decimals,
                           PrintOrigin print_origin) = nullptr;
};

// Runs the digits, the sample (Esc there chooses the digits again), the
// ranges, the decimals and the layout for the problem type, then the action
// line: F10 saves and comes back, Enter asks the answer decimals and prints,
// Esc leaves. Nothing before the action line leaves the sequence.
void CreateWorksheet(Context& ctx, ProblemType problem_type, const DesignActions& actions);

}  // namespace tally
