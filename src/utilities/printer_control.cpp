#include "utilities/printer_control.hpp"

#include <optional>
#include <string>
#include <vector>

#include "console/files/files.hpp"
#include "console/keyboard/keys.hpp"
#include "shell/error_box.hpp"
#include "shell/window.hpp"
#include "utilities/printer_codes.hpp"

namespace tally {
namespace {

constexpr ErrorBoxSet kSet = ErrorBoxSet::kToolSet;

// The window's frame starts at row 6, column 52; functions from row 7, column 54.
constexpr int kTop = 6;
constexpr int kLeft = 52;
constexpr int kNameColumn = 54;
constexpr int kNoteLength = 10;  // of a bad code quoted in a message

bool Close(Context& ctx, int channel) {
  return GuardedStep(ctx, kSet, [&] { return CloseFile(ctx.con.files, channel); });
}

bool OpenForReading(Context& ctx, std::string_view name) {
  return GuardedStep(ctx, kSet,
                     [&] { return OpenFile(ctx.con.files, kMainChannel, name, FileMode::kInput); });
}

// Appends the defaults, so a missing file is created and an empty one filled.
bool WriteDefaults(Context& ctx, const PrinterCodeDefaults& defaults) {
  Files& files = ctx.con.files;
  bool written = GuardedStep(ctx, kSet, [&] {
    return OpenFile(files, kCopyChannel, defaults.file_name, FileMode::kAppend);
  });
  for (std::string_view line : defaults.lines) {
    if (!written) break;
    written = GuardedStep(ctx, kSet, [&] { return WriteLine(files, kCopyChannel, line); });
  }
  return Close(ctx, kCopyChannel) && written;
}

// Up to 13 lines; a line whose read was abandoned in a box stays empty.
std::vector<std::string> ReadCodeLines(Context& ctx) {
  Files& files = ctx.con.files;
  std::vector<std::string> lines;
  while (lines.size() < kCodeFileMaxLines && !EndOfFile(files, kMainChannel)) {
    std::string line;
    if (!GuardedStep(ctx, kSet, [&] { return ReadLine(files, kMainChannel, line); })) line.clear();
    lines.push_back(std::move(line));
  }
  Close(ctx, kMainChannel);
  return lines;
}

// Writes the defaults and opens the file for reading again.
bool FillWithDefaults(Context& ctx, const PrinterCodeDefaults& defaults) {
  return WriteDefaults(ctx, defaults) && OpenForReading(ctx, defaults.file_name);
}

// The file's lines, or nothing when a box was abandoned.
std::optional<std::vector<std::string>> LoadCodeFile(Context& ctx,
                                                     const PrinterCodeDefaults& defaults) {
  if (!OpenForReading(ctx, defaults.file_name)) {
    if (ctx.error_abort_flag != ErrorAbortFlag::kToolFileMissing) return std::nullopt;
    if (!FillWithDefaults(ctx, defaults)) return std::nullopt;
  }
  std::vector<std::string> lines = ReadCodeLines(ctx);
  if (lines.empty()) {
    // An empty file is filled with the defaults; one that still reads empty is given up.
    if (!FillWithDefaults(ctx, defaults)) return std::nullopt;
    lines = ReadCodeLines(ctx);
  }
  if (lines.empty()) return std::nullopt;
  return lines;
}

void ShowMenuHints(Screen& s) {
  ShowHintText(
      s, kCyan, kBlue,
      {15, std::string("Use highlighted letter to select"), 14, std::string("<Esc> to exit"), 6});
}

void ShowWaitingForPrinter(Screen& s) {
  ShowHintText(s, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
}

void DrawFunctions(Screen& s, const CodeMenu& menu) {
  SetColour(s, kBlue, kCyan);
  Locate(s, kTop, kLeft + (menu.width - static_cast<int>(menu.title.size())) / 2, false);
  Print(s, menu.title);
  for (std::size_t k = 1; k < menu.names.size(); ++k) {
    const std::string& name = menu.names[k];
    if (name.empty()) continue;
    const std::size_t at = LetterPosition(name).value_or(name.size());
    Locate(s, kTop + static_cast<int>(k), kNameColumn);
    SetColour(s, kBlack, kCyan);
    Print(s, name.substr(0, at));
    if (at < name.size()) {
      SetColour(s, kRed, kCyan);
      Print(s, name.substr(at, 1));
      SetColour(s, kBlack, kCyan);
      Print(s, name.substr(at + 1));
    }
  }
}

// The red status row, until any key.
void ShowProblem(Console& con, const std::string& text) {
  const std::string shown = text.substr(0, kCols);
  const int blanks = kCols - static_cast<int>(shown.size());
  ShowHintText(con.screen, kLightGrey, kRed, {blanks / 2, shown, blanks - blanks / 2});
  PollForKey(con, AnyKey);
}

std::string BadCodeText(const std::string& name, std::string piece) {
  if (piece.size() > kNoteLength) piece = piece.substr(0, kNoteLength - 3) + "...";
  if (piece.empty()) piece = "(blank)";
  return name + " not sent: code " + piece + "; codes must be 0 to " +
         std::to_string(kHighestCode) + ". Press any key";
}

// Each code is one piece: a failed one drops the rest of the function.
void SendCodes(Context& ctx, const std::string& bytes) {
  Printer& printer = ctx.con.printer;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string_view piece = std::string_view(bytes).substr(i, 1);
    if (!GuardedStep(ctx, kSet, [&] { return PrinterWrite(printer, piece); })) break;
  }
  // The codes leave now, even through a command that prints only at the end of a job.
  Guarded(ctx, kSet, [&] { return EndJob(printer); });
}

void RunFunction(Context& ctx, const CodeMenu& menu, std::size_t line) {
  if (!IsRawPrinter(ctx.con.printer)) {
    ShowProblem(ctx.con,
                "Nothing sent: codes need a raw printer (a path or |command). Press any key");
    return;
  }
  const FunctionCodes codes = CodesOfFunction(menu.lines[line]);
  if (codes.bad_piece) {
    ShowProblem(ctx.con, BadCodeText(menu.names[line], *codes.bad_piece));
    return;
  }
  SendCodes(ctx, codes.bytes);
}

void RunCodeMenu(Context& ctx, const CodeMenu& menu) {
  Screen& s = ctx.con.screen;
  for (;;) {
    ShowMenuHints(s);
    DrawFunctions(s, menu);
    const auto is_leaving = [](Key key) { return key == kKeyEsc || key == kKeyUp; };
    const auto is_menu_key = [&](Key key) {
      return is_leaving(key) || ChosenFunction(menu, key).has_value();
    };
    const Key key = PollForKey(ctx.con, is_menu_key, {.upper_case = true});
    // No letter is a control byte, so Esc is never one.
    const std::optional<std::size_t> chosen = ChosenFunction(menu, key);
    ShowWaitingForPrinter(s);
    if (!chosen) return;
    RunFunction(ctx, menu, *chosen);
  }
}

}  // namespace

void PrinterControl(Context& ctx, int file_number) {
  Screen& s = ctx.con.screen;
  // Sized to the file's lines once they are read.
  Rect window{.top = kTop, .left = kLeft};
  if (std::optional<std::vector<std::string>> lines =
          LoadCodeFile(ctx, PrinterCodeDefaultsFor(file_number))) {
    const CodeMenu menu = BuildCodeMenu(std::move(*lines));
    window.rows_below = static_cast<int>(menu.lines.size());
    window.width = menu.width;
    DrawWindow(s, window, kBlue, kCyan);
    RunCodeMenu(ctx, menu);
  }
  // With no window drawn this still blanks rows 6-7, columns 52-53.
  SetColour(s, kBlack, kLightGrey);
  ClearRegion(s, WithShadow(window));
  ShowKeyHints(s);
}

void PrinterControl1Command(Context& ctx, const MenuCall&) { PrinterControl(ctx, 1); }
void PrinterControl2Command(Context& ctx, const MenuCall&) { PrinterControl(ctx, 2); }

}  // namespace tally
