#include "formats/print_format_list.hpp"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard/keys.hpp"
#include "console/text/cp437.hpp"
#include "console/text/numtext.hpp"
#include "design/operands.hpp"
#include "formats/choice_keys.hpp"
#include "formats/format_file.hpp"
#include "printing/print_dialogue.hpp"
#include "shell/made_file.hpp"
#include "shell/window.hpp"

namespace tally {

using enum Condition;
namespace {

// The name the job goes by in a PDF reader and a print queue.
constexpr std::string_view kFormatListTitle = "TALLY-PAD format list";

// One item of a printed line: the printer column it is tabbed to, and its text.
struct TabText {
  int column;
  std::string_view text;
};

// clang-format off
constexpr TabText kLegend[] = {
    {5, "NH = Number of problems horizontal"},
    {5, "NV = Number of problems vertical"},
    {5, "DT = Number of decimal places for the top number (or divisor)"},
    {5, "DB = Number of decimal places for the bottom number (or dividend)"},
};
constexpr TabText kColumnTitles[] = {
    {5, "NAME"}, {27, "TYPE"}, {32, "NH"}, {36, "NV"}, {39, "DT"}, {42, "DB"},
    {47, "_____________RANGES____________"},
};
// Left open: the first tab of the next line runs past these and starts it.
constexpr TabText kRangeTitles[] = {{50, "TOP"}, {59, "MIDDLE"}, {70, "BOTTOM"}};
constexpr TabText kRangeLimits[] = {{47, "min - max"}, {58, "min - max"}, {69, "min - max"}};
// clang-format on

constexpr int kDateColumn = 5;
constexpr int kTitleColumn = 33;
constexpr int kNameColumn = 5;
constexpr int kTypeColumn = 29;
constexpr int kAcrossColumn = 31;
constexpr int kDownColumn = 35;
constexpr int kTopDecimalsColumn = 39;
constexpr int kBottomDecimalsColumn = 42;
// By OperandRole: the divisor under TOP, the dividend under BOTTOM.
constexpr std::array<int, 5> kRangeColumns{47, 58, 69, 47, 69};

// Sends the pieces of the list under the list-printing boxes. Once a box is
// left with Esc nothing more is sent, and the caller stops at its next test
// of the flag.
struct ListPrinter {
  Context& ctx;

  bool Stopped() const { return ctx.error_abort_flag != ErrorAbortFlag::kNone; }
  void Send(const std::function<Condition(Printer&)>& piece) {
    if (Stopped()) return;
    Guarded(ctx, ErrorBoxSet::kListPrintSet, [&] { return piece(ctx.con.printer); });
  }
  void Field(int column, std::string_view text) {
    Send([&](Printer& p) {
      if (const Condition condition = PrinterTab(p, column); condition != kNone) return condition;
      return PrinterWrite(p, text);
    });
  }
  void Fields(std::span<const TabText> items) {
    for (const TabText& item : items) Field(item.column, item.text);
  }
  void EndLine() {
    Send([](Printer& p) { return PrinterEndLine(p); });
  }
  void Line(std::span<const TabText> items) {
    Fields(items);
    EndLine();
  }
};

// The fields of a record come from a file that anyone may have edited: a
// control byte in them would act on the printer (a form feed ejects a sheet).
std::string RangeText(const WorksheetFormat& format, std::size_t row) {
  return MaskControlBytes(format.min_text.at(row) + "-" + format.max_text.at(row));
}

bool PrintHeading(ListPrinter& out, const std::string& date) {
  out.EndLine();
  out.EndLine();
  if (out.Stopped()) return false;
  out.Line(std::vector<TabText>{{kDateColumn, date}, {kTitleColumn, "SAVED FORMATS"}});
  out.EndLine();
  if (out.Stopped()) return false;
  for (const TabText& line : kLegend) {
    out.Line({&line, 1});
    if (out.Stopped()) return false;
  }
  out.EndLine();
  out.EndLine();
  out.Line(kColumnTitles);
  out.Fields(kRangeTitles);
  out.Line(kRangeLimits);
  out.EndLine();
  return !out.Stopped();
}

void PrintRecordRow(ListPrinter& out, const WorksheetFormat& format) {
  out.Field(kNameColumn, MaskControlBytes(format.name));
  out.Field(kTypeColumn, MaskControlBytes(RecordTypeWord(format).substr(0, 1)));
  out.Field(kAcrossColumn, IntItem(format.nh));
  out.Field(kDownColumn, IntItem(format.nv));
  out.Field(kTopDecimalsColumn, IntItem(format.dt));
  out.Field(kBottomDecimalsColumn, IntItem(BottomDecimals(format)));
  for (const Operand& operand : Operands(format)) {
    out.Field(kRangeColumns.at(static_cast<std::size_t>(operand.role)),
              RangeText(format, operand.range_row));
  }
  out.EndLine();
}

bool Step(Context& ctx, const std::function<Condition()>& op) {
  return GuardedStep(ctx, ErrorBoxSet::kListPrintSet, op);
}

void ShowEscLine(Screen& screen) {
  ShowHintText(screen, kCyan, kBlue, {33, std::string("<Esc> to exit "), 33});
}

// The file exists afterwards; nothing when a statement was dropped.
std::optional<long> CountRecords(Context& ctx) {
  Files& files = ctx.con.files;
  if (!Step(ctx,
            [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kAppend); }) ||
      !Step(ctx, [&] { return CloseFile(files, kMainChannel); }) || !Step(ctx, [&] {
        return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
      })) {
    return std::nullopt;
  }
  const std::optional<long> count = CountFormats(ctx, ErrorBoxSet::kListPrintSet, kMainChannel);
  if (!count || !Step(ctx, [&] { return CloseFile(files, kMainChannel); })) return std::nullopt;
  return count;
}

void PrintList(Context& ctx) {
  Screen& screen = ctx.con.screen;
  Files& files = ctx.con.files;
  const std::optional<long> count = CountRecords(ctx);
  if (!count) return;
  if (*count == 0) {
    DrawWindow(screen, kNoFormatsWindow, kBlue, kCyan);
    SetColour(screen, kLightGrey, kRed);
    Locate(screen, 11, 17);
    Print(screen, "No Saved Formats");
    ShowEscLine(screen);
    (void)PollForKey(ctx.con, {kKeyEsc}, kChoiceFilter);
    return;
  }
  ShowHintText(screen, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
  Present(ctx.con);
  if (!Step(ctx, [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput); }))
    return;

  ListPrinter out{ctx};
  ctx.error_abort_flag = ErrorAbortFlag::kNone;
  // Nothing waits on the printer while the list runs: it may take the list in
  // large pieces.
  out.Send([](Printer& p) { return BeginJob(p, kFormatListTitle, JobPace::kInBulk); });
  if (PrintHeading(out, ctx.con.clock.DateText())) {
    WorksheetFormat format;
    while (ReadNextFormat(ctx, ErrorBoxSet::kListPrintSet, kMainChannel, format) ==
           RecordRead::kRecord) {
      PrintRecordRow(out, format);
      if (out.Stopped()) break;
      out.EndLine();
      if (out.Stopped()) break;
      Present(ctx.con);
    }
  }
  // What was printed goes out even when the list was left incomplete.
  ctx.error_abort_flag = ErrorAbortFlag::kNone;
  out.Send([](Printer& p) { return EndJob(p); });
  ShowMadeFile(ctx.con);
}

}  // namespace

void PrintFormatList(Context& ctx) {
  Screen& screen = ctx.con.screen;
  ShowHintText(screen, kCyan, kBlue,
               {15, std::string("Turn on printer               Set to top of form"), 17});
  const Key answer = PollForKey(ctx.con, {kKeyYes, kKeyNo}, kChoiceFilter, [&] {
    SetColour(screen, kBlack, kLightGrey);
    Locate(screen, 22, 22);
    Print(screen, "List of formats will be printed Y/N ?");
  });
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 1);
  BlankRun(screen, 78);
  if (answer == kKeyYes) {
    if (const auto refusal = PaperRefusal(ctx.con.printer, kRefusalLength)) {
      RefusePrinting(ctx.con, *refusal);
    } else {
      PrintList(ctx);
    }
  }
  ClearRegion(screen, kNoFormatsArea);
  ShowKeyHints(screen);
  // Every step closed what it opened; this only covers a dropped statement.
  (void)CloseAll(ctx.con.files);
}

}  // namespace tally
