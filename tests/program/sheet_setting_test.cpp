/*
 * Checks the words of the sheet setting at two levels. The first test gives word lists straight to
 * ReadSheetOptions, which returns either the options or the first unknown word. The second goes
 * through ReadSettings with TALLYPAD_SHEET as the only setting, where the unknown word becomes a
 * one-line refusal and good words come back through SheetOptionsOf.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "printing/sheet_options.hpp"
#include "program/settings.hpp"

namespace tally {
namespace {

// The options a constant does not name keep their defaults, so each comparison also checks that no
// other option was switched on.
constexpr SheetOptions kNone{};
constexpr SheetOptions kHeader{.header = true};
constexpr SheetOptions kLabels{.labels = true};
constexpr SheetOptions kBoth{.header = true, .labels = true};

// The list of words, read: the options, or the first word that names none.
TEST(SheetOptionWordsTest, WordsReadInAnyCaseAndTheUnknownOneGivenBackAsWritten) {
  struct Case {
    const char* name;
    const char* words;
    std::variant<SheetOptions, std::string> read;
  };
  // Only blanks and tabs part the words, so "header,labels" is one unknown word. A word has to
  // match as a whole, in any case, and may be repeated. Reading stops with the first unknown one:
  // "big header small" gives "big".
  const Case cases[] = {
      {"empty", "", kNone},
      {"blanks and tabs only", " \t  \t", kNone},
      {"one word", "header", kHeader},
      {"blanks and tabs around and between", "\tlabels  \t header ", kBoth},
      {"any case", "HEADER Labels", kBoth},
      {"a word repeated", "labels LABELS labels", kLabels},
      {"an unknown word as written", "header Colour labels", std::string("Colour")},
      {"the first unknown of two", "big header small", std::string("big")},
      {"a word glued with a comma", "header,labels", std::string("header,labels")},
      {"a known word inside a longer one", "headers", std::string("headers")},
      {"the rules' words", "Exact no-carry DISTINCT",
       SheetOptions{.exact = true, .no_carry = true, .distinct = true}},
      {"carry is not no-carry", "carry", SheetOptions{.carry = true}},
      {"a rule's word misspelt", "nocarry", std::string("nocarry")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two variants are equal only if they hold the same kind of value, so options can never pass
    // for a word.
    EXPECT_EQ(ReadSheetOptions(c.words), c.read);
  }
  EXPECT_EQ(SheetOptionWords(), "header, labels, exact, no-carry, carry, distinct");
}

// TALLYPAD_SHEET as a run reads it at start: the options, or one line that
// names the word it does not know and nothing else.
TEST(SheetSettingTest, GivesTheOptionsOrRefusesTheUnknownWordByName) {
  struct Case {
    const char* name;
    std::optional<std::string> setting;  // nullopt: unset
    // nullopt means that the start is refused; `err` then holds the whole message.
    std::optional<SheetOptions> options;
    std::string err;
  };
  const std::string kWords = " (the words are header, labels, exact, no-carry, carry, distinct)\n";
  // Escape and bell are control bytes and show as "?", so the word "\x1b[2J\a" is named as
  // '?[2J?'. The last case has known words only and is refused because two of them contradict each
  // other.
  const Case cases[] = {
      {"unset", std::nullopt, kNone, ""},
      {"empty", "", kNone, ""},
      {"both words", "labels Header", kBoth, ""},
      {"an unknown word", "header xyz", std::nullopt,
       "tallypad: TALLYPAD_SHEET: unknown word 'xyz'" + kWords},
      {"words glued with a comma", "Header,Labels", std::nullopt,
       "tallypad: TALLYPAD_SHEET: unknown word 'Header,Labels'" + kWords},
      {"a word with control bytes", "labels \x1b[2J\a", std::nullopt,
       "tallypad: TALLYPAD_SHEET: unknown word '?[2J?'" + kWords},
      {"two rules that contradict", "carry header no-carry", std::nullopt,
       "tallypad: TALLYPAD_SHEET: no-carry and carry cannot both be asked for\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No home, so no settings file: the variable alone decides.
    const auto lookup = [&c](const char* variable) -> const char* {
      // An unset case gives a null pointer here, not an empty text. The text belongs to the case,
      // so the pointer stays good while the settings are read.
      if (std::string_view(variable) == kSheetVariable && c.setting) return c.setting->c_str();
      return std::string_view(variable) == "HOME" ? "/nonexistent" : nullptr;
    };
    std::ostringstream err;
    const std::optional<Settings> settings = ReadSettings(lookup, err);
    // Checked before the options, so a refusal that should not be there fails even though the
    // block below is then passed over.
    EXPECT_EQ(settings.has_value(), c.options.has_value());
    if (settings) {
      EXPECT_EQ(SheetOptionsOf(*settings), c.options);
    }
    EXPECT_EQ(err.str(), c.err);
  }
}

}  // namespace
}  // namespace tally
