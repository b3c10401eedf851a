#include "console/text/numtext.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tally {
namespace {

// The 16 significant decimal digits of |value| (trailing zeros dropped) and
// the power of ten of the first one: 0.0125 gives "125" and -2.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal SixteenDigits(double value) {
  // Infinity and NaN have no digits: only a division by zero or an overflow
  // upstream makes them, and that is a fault of the program.
  if (!std::isfinite(value)) throw std::overflow_error("number out of range");
  // to_chars ignores the locale: no LC_NUMERIC can turn the point into a comma.
  char buf[40];
  const auto [end, error] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 15);
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = text.find('e');
  Decimal d;
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), d.exponent);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Digits with `decimals` of them after the (left out) point, and whether the
// rest was half a unit or more, as the whole and fraction parts rounded half
// away from zero.
std::pair<std::string, std::string> RoundedKept(std::string kept, bool round_up, int decimals) {
  // Left-pad so that there is at least one whole digit.
  std::size_t width = static_cast<std::size_t>(decimals) + 1;
  if (kept.size() < width) kept.insert(0, width - kept.size(), '0');
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
      kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(0, "1");
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  std::size_t whole_len = kept.size() - static_cast<std::size_t>(decimals);
  std::string whole = kept.substr(0, whole_len);
  std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  return {whole, kept.substr(whole_len)};
}

// |value| with exactly `decimals` digits after the point, rounded half away
// from zero on its 16-digit decimal form, so that 2.675 rounds to 2.68 as a
// person reckons it. Returns the whole and fraction parts.
std::pair<std::string, std::string> RoundedParts(double value, int decimals) {
  Decimal d = SixteenDigits(value);
  if (value == 0) d = Decimal{"0", 0};
  // Digits kept: all whole digits plus `decimals` more.
  int keep = d.exponent + 1 + decimals;
  std::string kept;
  bool round_up = false;
  if (keep >= 0) {
    if (static_cast<std::size_t>(keep) < d.digits.size()) {
      kept = d.digits.substr(0, static_cast<std::size_t>(keep));
      round_up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    } else {
      kept = d.digits + std::string(static_cast<std::size_t>(keep) - d.digits.size(), '0');
    }
  }
  return RoundedKept(std::move(kept), round_up, decimals);
}

// |numerator| / denominator by long division to `decimals` places, the
// remainder deciding the last one: half of the denominator or more rounds up.
std::pair<std::string, std::string> RoundedFraction(std::int64_t numerator,
                                                    std::int64_t denominator, int decimals) {
  if (denominator <= 0) throw std::domain_error("fraction without a positive denominator");
  // The remainder times ten must stay within 64 bits.
  if (denominator > kLargestDenominator) throw std::overflow_error("number out of range");
  const auto divisor = static_cast<std::uint64_t>(denominator);
  const std::uint64_t magnitude = numerator < 0 ? 0 - static_cast<std::uint64_t>(numerator)
                                                : static_cast<std::uint64_t>(numerator);
  std::string kept = std::to_string(magnitude / divisor);
  std::uint64_t remainder = magnitude % divisor;
  for (int i = 0; i < decimals; ++i) {
    remainder *= 10;
    kept += static_cast<char>('0' + remainder / divisor);
    remainder %= divisor;
  }
  return RoundedKept(std::move(kept), remainder >= divisor - remainder, decimals);
}

// Where the field of "#" and "." stands in a picture, and its shape.
struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;
  int whole_positions = 0;
  int decimals = 0;
  bool point = false;
};

std::optional<Field> FindField(std::string_view picture) {
  Field field;
  field.begin = picture.find_first_of('#');
  if (field.begin == std::string_view::npos) return std::nullopt;
  // ".##" has no whole positions.
  if (field.begin > 0 && picture[field.begin - 1] == '.') --field.begin;
  std::size_t i = field.begin;
  while (i < picture.size() && picture[i] == '#') ++i, ++field.whole_positions;
  if (i < picture.size() && picture[i] == '.') {
    field.point = true;
    ++i;
    while (i < picture.size() && picture[i] == '#') ++i, ++field.decimals;
  }
  field.end = i;
  return field;
}

// The picture with its field holding the rounded parts of a number.
std::string FilledPicture(std::string_view picture, const Field& f, bool negative_value,
                          std::pair<std::string, std::string> parts) {
  auto [whole, fraction] = std::move(parts);
  bool negative =
      negative_value && (whole != "0" || fraction.find_first_not_of('0') != std::string::npos);
  if (whole == "0" && f.whole_positions == 0) whole.clear();
  std::string number = (negative ? "-" : "") + whole;
  std::string tail = f.point ? "." + fraction : std::string();
  std::string field;
  if (static_cast<int>(number.size()) > f.whole_positions) {
    if (number.empty() || number == "-") number += "0";
    field = "%" + number + tail;
  } else {
    field = std::string(static_cast<std::size_t>(f.whole_positions) - number.size(), ' ') + number +
            tail;
  }
  return std::string(picture.substr(0, f.begin)) + field + std::string(picture.substr(f.end));
}

// Length of the number at the start of text (after blanks), or 0 if none.
std::size_t NumberLength(std::string_view text, std::size_t start) {
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  }
  return digits ? i - start : 0;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i = 0) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

}  // namespace

std::string IntItem(long value) { return IntText(value) + " "; }

std::string IntText(long value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(0, " ");
  return text;
}

std::string NumberText(double value) {
  if (value == 0) return " 0";
  Decimal d = SixteenDigits(value);
  std::string whole, fraction;
  if (d.exponent >= 0) {
    std::size_t n = static_cast<std::size_t>(d.exponent) + 1;
    if (d.digits.size() <= n) {
      whole = d.digits + std::string(n - d.digits.size(), '0');
    } else {
      whole = d.digits.substr(0, n);
      fraction = d.digits.substr(n);
    }
  } else {
    fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  }
  std::string text = value < 0 ? "-" : " ";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

double TextToNumber(std::string_view text) {
  // Digits alone, up to 15 of them, are a whole number exact in a double: the
  // most part of what is read.
  constexpr std::size_t kExactDigits = 15;
  if (!text.empty() && text.size() <= kExactDigits &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    long whole = 0;
    for (const char digit : text) whole = whole * 10 + (digit - '0');
    return static_cast<double>(whole);
  }
  std::size_t start = SkipBlanks(text);
  std::size_t len = NumberLength(text, start);
  if (len == 0) return 0;
  std::string_view number = text.substr(start, len);
  const bool negative = number.front() == '-';
  if (number.front() == '-' || number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Too large is infinite, as strtod gives it (and shows as an overflow
    // later); too small is 0.
    const std::size_t point = number.find('.');
    const bool large = number.substr(0, point).find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

bool IsNumberText(std::string_view text) {
  std::size_t start = SkipBlanks(text);
  std::size_t len = NumberLength(text, start);
  return len > 0 && SkipBlanks(text, start + len) == text.size();
}

long RoundHalfEven(double value) {
  constexpr double kLimit = static_cast<double>(std::numeric_limits<long>::max() / 2);
  if (!(std::fabs(value) < kLimit))
    return value < 0 ? -static_cast<long>(kLimit) : static_cast<long>(kLimit);
  return static_cast<long>(std::nearbyint(value));
}

std::string FieldPicture(std::string_view picture, double value) {
  const std::optional<Field> field = FindField(picture);
  if (!field) return std::string(picture);
  return FilledPicture(picture, *field, value < 0, RoundedParts(value, field->decimals));
}

std::string FieldPicture(std::string_view picture, std::int64_t numerator,
                         std::int64_t denominator) {
  const std::optional<Field> field = FindField(picture);
  if (!field) return std::string(picture);
  return FilledPicture(picture, *field, numerator < 0,
                       RoundedFraction(numerator, denominator, field->decimals));
}

}  // namespace tally
