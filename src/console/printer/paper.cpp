#include "console/printer/paper.hpp"

#include <paper.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tally {
namespace {

// The common papers lead the list a refusal shows.
constexpr std::string_view kFirstNames[] = {"letter", "a4", "legal"};

// libpaper's table lives for the whole run; paperinit only prepares it.
struct PaperLibrary {
  PaperLibrary() { paperinit(); }
  ~PaperLibrary() { paperdone(); }
};

void UsePaperLibrary() { static PaperLibrary library; }

std::optional<PaperSize> Accepted(const paper* found) {
  if (found == nullptr) return std::nullopt;
  PaperSize size{papername(found), std::round(paperpswidth(found)),
                 std::round(paperpsheight(found))};
  if (!GridFits(size.width, size.height)) return std::nullopt;
  return size;
}

}  // namespace

std::optional<PaperSize> AcceptedPaper(std::string_view name) {
  UsePaperLibrary();
  // An empty name would be taken as the first paper of the table.
  if (name.empty()) return std::nullopt;
  return Accepted(paperinfo(std::string(name).c_str()));
}

std::vector<std::string> AcceptedPaperNames() {
  UsePaperLibrary();
  std::vector<std::string> names;
  auto add = [&](const paper* p) {
    std::optional<PaperSize> size = Accepted(p);
    if (size && std::find(names.begin(), names.end(), size->name) == names.end()) {
      names.push_back(size->name);
    }
  };
  for (std::string_view name : kFirstNames) add(paperinfo(std::string(name).c_str()));
  for (const paper* p = paperfirst(); p != nullptr; p = papernext(p)) add(p);
  return names;
}

std::string SystemPaperName() {
  UsePaperLibrary();
  std::unique_ptr<char, decltype(&std::free)> name(systempapername(), &std::free);
  return name ? std::string(name.get()) : std::string();
}

}  // namespace tally
