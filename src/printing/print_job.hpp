// A print job as the pieces the printer is sent, in order: the text of every
// worksheet page and of the answer sheet, the page notices for the screen and
// the points where a statement dropped in an error box ends the job. The
// pieces are a pure function of the job; the senders (job_sender.hpp) run them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "design/worksheet_format.hpp"
#include "printing/problem_generation.hpp"
#include "printing/problem_set.hpp"
#include "printing/sheet_options.hpp"

namespace tally {

// What a job's problems follow from: bits 0-7 of the generator's state at
// the job's start (page 1's reseed replaces bits 8-23 before any draw), the
// reseed value of each page and the rules the problems keep. The same seeds
// draw the same problems.
struct SheetSeeds {
  std::uint8_t start = 0;
  std::vector<std::uint16_t> reseeds;  // one per page, page 1 first
  ProblemRules rules{};
  bool operator==(const SheetSeeds&) const = default;
};

struct PrintJob {
  WorksheetFormat format;
  int answer_decimals = 1;
  int page_count = 1;
  ProblemSet problems;
  SheetSeeds seeds;
  SheetOptions options;  // what the pages show beside the problems
  // The header's heading in place of the format's name, in the page's
  // characters (PageTitle); empty for the name.
  std::string title{};
};

enum class PieceKind {
  kText,       // bytes on the current line
  kTab,        // blanks up to printer column `value`
  kLineEnd,    // ends the line; on its own an empty line
  kReadyTest,  // the empty line that starts a page: dropped, it ends the job there
  kNotice,     // the screen's notice for page `value`; nothing is printed
  kCheck,      // a statement dropped since the page began ends the job here
  // Labels in a PDF's margin (problem_labels.hpp); a raw printer has none.
  kLineLabel,   // `text` beside the line this piece starts
  kColumnHead,  // `text` above the sheet's grid, centred where `value` / 2 says
};

struct PrintPiece {
  PieceKind kind;
  std::string text;
  int value = 0;
  bool operator==(const PrintPiece&) const = default;
};

// Lines of one worksheet page and of one answer block's header.
inline constexpr int kPageLines = 66;
inline constexpr int kWorksheetHeaderLines = 5;
inline constexpr int kAnswerHeaderLines = 4;

// Every worksheet page, 66 lines each; none for a type no layout fits.
std::vector<PrintPiece> WorksheetPieces(const PrintJob& job);
// The answer sheet: one block per page, 4 header lines, a line per row of
// problems and the block's closing blank lines.
std::vector<PrintPiece> AnswerPieces(const PrintJob& job);

// The name a job goes by in a PDF reader and a print queue: "TALLY-PAD
// worksheets", then the format's name when it has one (a design that was not
// saved has none).
std::string WorksheetJobTitle(const WorksheetFormat& format);

// Draws the problems of a job, keeping rules; nothing when they cannot be
// drawn (see GenerateProblems). The format and decimals must have passed the
// checks of format_fault.hpp, and the rules RulesFault.
std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state, Clock& clock,
                                     const ProblemRules& rules = {});
// The same with each page's reseed value from reseed instead of the clock.
std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state,
                                     const PageReseed& reseed, const ProblemRules& rules = {});
// The job that seeds drew, drawn again: the same problems, page for page.
std::optional<PrintJob> MakeSheetJob(const WorksheetFormat& format, int answer_decimals,
                                     const SheetSeeds& seeds);

}  // namespace tally
