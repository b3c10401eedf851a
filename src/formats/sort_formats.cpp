#include "formats/sort_formats.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/keyboard/keys.hpp"
#include "formats/choice_keys.hpp"
#include "formats/data_lock.hpp"
#include "formats/format_file.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The type sort's groups in order; a record naming no type we know follows them.
constexpr std::array<ProblemType, 4> kTypeOrder = {ProblemType::kAddition, ProblemType::kDivision,
                                                   ProblemType::kMultiplication,
                                                   ProblemType::kSubtraction};
constexpr int kOtherTypes = static_cast<int>(kTypeOrder.size());

enum class SortKey { kName, kType };

// Where one record starts in the file, and what it sorts by. Only this is
// held per record; the records themselves are read again from their places.
struct RecordSpot {
  long position;
  std::string name;
  int type_group;
};

int TypeGroup(std::optional<ProblemType> type) {
  for (int group = 0; group < kOtherTypes; ++group) {
    if (type == kTypeOrder[group]) return group;
  }
  return kOtherTypes;
}

// Character codes as unsigned bytes; a prefix sorts before what it begins.
bool NameBefore(const RecordSpot& a, const RecordSpot& b) {
  const std::size_t common = std::min(a.name.size(), b.name.size());
  const int order = std::memcmp(a.name.data(), b.name.data(), common);
  return order != 0 ? order < 0 : a.name.size() < b.name.size();
}

bool GroupBefore(const RecordSpot& a, const RecordSpot& b) { return a.type_group < b.type_group; }

bool Step(Context& ctx, const std::function<Condition()>& op) {
  return GuardedStep(ctx, ErrorBoxSet::kFormatSet, op);
}

// Every record's place, name and type group, in file order; false when a
// statement was dropped.
bool ListRecords(Context& ctx, std::vector<RecordSpot>& spots) {
  Files& files = ctx.con.files;
  if (!Step(ctx,
            [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput); })) {
    return false;
  }
  WorksheetFormat format;
  for (;;) {
    const long position = FilePosition(files, kMainChannel);
    const RecordRead read = ReadNextFormat(ctx, ErrorBoxSet::kFormatSet, kMainChannel, format);
    if (read == RecordRead::kDropped) return false;
    if (read == RecordRead::kEnd) break;
    spots.push_back({position, std::move(format.name), TypeGroup(format.problem_type)});
  }
  return Step(ctx, [&] { return CloseFile(files, kMainChannel); });
}

// Copies the records from channel 1 to channel 2 in the order of spots.
bool CopyInOrder(Context& ctx, const std::vector<RecordSpot>& spots) {
  Files& files = ctx.con.files;
  WorksheetFormat format;
  for (const RecordSpot& spot : spots) {
    // A record that follows the last one copied is read on without a seek.
    if (FilePosition(files, kMainChannel) != spot.position &&
        !Step(ctx, [&] { return SeekFile(files, kMainChannel, spot.position); })) {
      return false;
    }
    if (ReadNextFormat(ctx, ErrorBoxSet::kFormatSet, kMainChannel, format) != RecordRead::kRecord) {
      return false;
    }
    if (!Step(ctx, [&] { return WriteFormatRecord(files, kCopyChannel, format); })) return false;
  }
  return true;
}

void BlankMessageRow(Screen& screen) {
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 1);
  BlankRun(screen, 50);
}

void Sort(Context& ctx, SortKey key) {
  Screen& screen = ctx.con.screen;
  // The places listed must still be the records' places when they are copied.
  FileLock lock;
  if (!LockDataFile(ctx, lock, kFormatFileName)) return;
  std::vector<RecordSpot> spots;
  if (!ListRecords(ctx, spots) || spots.size() <= 1) return;
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 31);
  Print(screen, "Sorting in progress");
  Present(ctx.con);

  if (key == SortKey::kName) {
    if (std::is_sorted(spots.begin(), spots.end(), NameBefore)) {
      BlankMessageRow(screen);
      return;
    }
    std::stable_sort(spots.begin(), spots.end(), NameBefore);
  } else {
    std::stable_sort(spots.begin(), spots.end(), GroupBefore);
  }
  // An abandoned rewrite leaves the data file as it was; the flag tells the
  // caller, and there is nothing more to do here either way.
  (void)RewriteFormatFile(ctx, [&](Context& c) { return CopyInOrder(c, spots); });
  BlankMessageRow(screen);
}

void DrawSortChoices(Screen& screen) {
  SetColour(screen, kBlack, kCyan);
  Locate(screen, 16, 68);
  Print(screen, "Sort by");
  for (const auto& [row, letter, rest] : {std::tuple{17, "N", "ame"}, std::tuple{18, "T", "ype"}}) {
    Locate(screen, row, 69);
    SetColour(screen, kRed, kCyan);
    Print(screen, letter);
    SetColour(screen, kBlack, kCyan);
    Print(screen, rest);
  }
}

// Asks the kind of sort; nothing after Esc.
std::optional<SortKey> ChooseSortKey(Console& con) {
  Screen& screen = con.screen;
  Locate(screen, 25, 1, false);
  ShowHintText(screen, kCyan, kBlue,
               {28, std::string("<N> or <T> to select sort"), 12, std::string("<Esc> to exit"), 2});
  const Key choice = PollForKey(con, {Key{'N'}, Key{'T'}, kKeyEsc}, kChoiceFilter,
                                [&] { DrawSortChoices(screen); });
  ShowHintText(screen, kBlack, kBlue, {80});
  if (choice == kKeyEsc) return std::nullopt;
  return choice == Key{'N'} ? SortKey::kName : SortKey::kType;
}

// Marks the chosen kind and asks to go on; false after N.
bool ConfirmSort(Console& con, SortKey key) {
  Screen& screen = con.screen;
  const std::string word = key == SortKey::kName ? "Name" : "Type";
  SetColour(screen, kLightGrey, kRed);
  Locate(screen, key == SortKey::kName ? 17 : 18, 69);
  Print(screen, word);

  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 22);
  Print(screen, "List will be sorted by <" + word + "> Y/N ?");
  const Key answer = PollForKey(con, {kKeyYes, kKeyNo}, kChoiceFilter);
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 1);
  BlankRun(screen, 80);
  return answer == kKeyYes;
}

}  // namespace

SortEnd SortFormats(Context& ctx) {
  Screen& screen = ctx.con.screen;
  constexpr Rect kWindow{.top = 15, .left = 67, .width = 9, .rows_below = 4};
  DrawWindow(screen, kWindow, kBlue, kCyan);
  const std::optional<SortKey> key = ChooseSortKey(ctx.con);
  if (key && ConfirmSort(ctx.con, *key)) Sort(ctx, *key);
  ClearRegion(screen, WithShadow(kWindow));
  // Every step closed what it opened; this only covers a dropped statement.
  (void)CloseAll(ctx.con.files);
  return key ? SortEnd::kDone : SortEnd::kChoiceLeft;
}

}  // namespace tally
