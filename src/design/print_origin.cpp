#include "design/print_origin.hpp"

#include <stdexcept>

namespace tally {
namespace {

// clang-format off
constexpr PrintOriginRow kOriginRows[] = {
    // origin              answer window  prompt window        boxes
    {PrintOrigin::kCreate, {16, 2},       kCreatePromptWindow, ErrorBoxSet::kDesignSet},
    {PrintOrigin::kRecall, {18, 33},      kRecallPromptWindow, ErrorBoxSet::kRecallPrintSet},
};
// clang-format on

}  // namespace

const PrintOriginRow& OriginRow(PrintOrigin origin) {
  for (const PrintOriginRow& row : kOriginRows) {
    if (row.origin == origin) return row;
  }
  throw std::out_of_range("no such print origin");
}

}  // namespace tally
