/*
 * Each validator returns an empty string, which CLI11 takes as acceptance, or a line saying what
 * was expected and what was found. The number checks share ParseAll for the strict reading, then
 * test the range themselves. The parsed value is dropped here, since CLI11 converts the text into
 * the option's own variable afterwards.
 */
#include "app/cli/cli_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "platform/core/portable.h"

namespace farmapp {

namespace {

// Default stream formatting keeps bounds short: 1000.0 shows as "1000" and 1e6 as "1e+06", where
// std::to_string would add six decimals.
std::string Shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Found(const std::string& text) { return ", found \"" + text + "\""; }

// The whole text must be the number: "60fps" and " 60" are not 60.
template <class T>
bool ParseAll(const std::string& text, T& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = platform::portable::FromChars(first, last, value);
  return !text.empty() && error == std::errc() && end == last;
}

}  // namespace

CLI::Validator WholeNumberAtLeast(long long least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        long long value = 0;
        // Parsing into a long long lets 3000000000 be read first and then refused by the int
        // limit.
        if (!ParseAll(text, value) || value < least || value > std::numeric_limits<int>::max()) {
          return "expected a whole number from " + std::to_string(least) + " to " +
                 std::to_string(std::numeric_limits<int>::max()) + Found(text);
        }
        return {};
      },
      "");
}

CLI::Validator FiniteNumberIn(double least, double most, bool above_least) {
  return CLI::Validator(
      [least, most, above_least](std::string& text) -> std::string {
        double value = 0.0;
        // The comparisons are negated so that a NaN, for which every ordering is false, would fail
        // them too. With above_least and a least of 0, "0" is refused and "0.5" passes.
        if (!ParseAll(text, value) || !std::isfinite(value) || (above_least ? !(value > least) : !(value >= least)) ||
            !(value <= most)) {
          return std::string("expected a number ") + (above_least ? "above " : "from ") + Shown(least) + " to " +
                 Shown(most) + Found(text);
        }
        return {};
      },
      "");
}

CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t value = 0;
        // Digits only: from_chars would take "-1" for an unsigned number's wrap.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        // ParseAll is still needed after the digit test, for digit strings too large for 64 bits.
        if (!digits || !ParseAll(text, value)) {
          return "expected a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) +
                 Found(text);
        }
        return {};
      },
      "");
}

CLI::Validator NonEmptyPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string { return text.empty() ? "expected a path, found \"\"" : ""; }, "");
}

}  // namespace farmapp
