#include "design/print_origin.hpp"

#include <stdexcept>

namespace tally {
namespace {

// clang-format off
constexpr PrintOriginRow kOriginRows[] = {
    // origin              answer window  prompt left  boxes
    {PrintOrigin::kCreate, {16, 2},       3,           ErrorBoxSet::kDesignSet},
    {PrintOrigin::kRecall, {18, 33},      50,          ErrorBoxSet::kRecallPrintSet},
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
