// The browser build reads and writes numbers through the C library; these
// pin that its results are the desktop library's, bit for bit, so a scene or
// an ad setting reads the same in both.
#include "platform/core/portable.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace platform::portable {
namespace {

// Feeds the same input to the standard library and to ReadDouble, WriteDouble or WriteFloat, and
// requires both to agree. The library's from_chars and to_chars supply the expected result while
// the test runs, so a new case is just one more entry in a value list. Reads are compared by
// error, stopping point and value, writes by their text.
struct ReadCase {
  const char* text;
};

class ReadDoubleMatchesFromChars : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDoubleMatchesFromChars, SameValueStopAndError) {
  const std::string text = GetParam().text;
  const char* first = text.data();
  const char* last = first + text.size();
  // No case reads as -7, so a value left unwritten after a reported success would stand out.
  double expected = -7.0, actual = -7.0;
  auto want = std::from_chars(first, last, expected);
  auto got = ReadDouble(first, last, actual);
  EXPECT_EQ(got.ec, want.ec) << text;
  // The stopping point matters when text follows the number: "2.5fps" stops after 3 characters,
  // and "1e+" after 1, because an exponent without digits is not part of the number.
  EXPECT_EQ(got.ptr - first, want.ptr - first) << text;
  if (want.ec == std::errc()) {
    // A NaN equals nothing, itself included, and its bits may vary, so being NaN is all that is
    // asked.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual)) << text;
    } else {
      // Comparing bytes tells -0 from 0, which == would call equal.
      EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text << " read as " << actual;
    }
  }
}

// Several entries are texts that strtod and from_chars treat differently: strtod accepts a leading
// plus or space and reads 0x10 as 16, while from_chars refuses the first two and reads 0x10 as 0,
// stopping at the x.
INSTANTIATE_TEST_SUITE_P(Numbers, ReadDoubleMatchesFromChars,
    ::testing::Values(ReadCase{"0"}, ReadCase{"-0"}, ReadCase{"12.5"}, ReadCase{"0.1"}, ReadCase{"-3e-2"},
        ReadCase{"1E+300"}, ReadCase{"1e400"}, ReadCase{"1e-400"}, ReadCase{"2.5fps"}, ReadCase{"7."},
        ReadCase{".5"}, ReadCase{"1e"}, ReadCase{"1e+"}, ReadCase{"+1"}, ReadCase{" 1"}, ReadCase{""},
        ReadCase{"-"}, ReadCase{"inf"}, ReadCase{"-Infinity"}, ReadCase{"nan"}, ReadCase{"abc"},
        ReadCase{"0x10"}, ReadCase{"123456789012345678901234567890"}, ReadCase{"4.9406564584124654e-324"}));

class WriteDoubleMatchesToChars : public ::testing::TestWithParam<double> {};

TEST_P(WriteDoubleMatchesToChars, SameShortestText) {
  const double value = GetParam();
  char want[64], got[64];
  auto expected = std::to_chars(want, want + sizeof want, value);
  auto actual = WriteDouble(got, got + sizeof got, value);
  ASSERT_EQ(actual.ec, std::errc());
  // to_chars writes no terminating null, so the text ends at the returned pointer.
  EXPECT_EQ(std::string(got, actual.ptr), std::string(want, expected.ptr));
}

// Without a format, to_chars picks the shorter of fixed and scientific notation: 100.0 gives 100,
// but 0.0001 gives 1e-04. The values fall on both sides of that choice.
INSTANTIATE_TEST_SUITE_P(Numbers, WriteDoubleMatchesToChars,
    ::testing::Values(0.0, 10.0, 2.5, 0.1, -3.75, 100.0, 1e20, 1e21, 123456.0, 1e-7, 0.0001, 1.0 / 3.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity()));

// The settings keep a float as the player typed it (0.2, not 0.20000000298023224).
class WriteFloatMatchesToChars : public ::testing::TestWithParam<float> {};

// The value must stay a float in both calls; widened to double, 0.2f would pick the double
// overload and ask for the long text.
TEST_P(WriteFloatMatchesToChars, SameShortestText) {
  const float value = GetParam();
  char want[64], got[64];
  auto expected = std::to_chars(want, want + sizeof want, value);
  auto actual = WriteFloat(got, got + sizeof got, value);
  ASSERT_EQ(actual.ec, std::errc());
  EXPECT_EQ(std::string(got, actual.ptr), std::string(want, expected.ptr));
}

INSTANTIATE_TEST_SUITE_P(Numbers, WriteFloatMatchesToChars,
                         ::testing::Values(0.0f, 0.2f, 0.25f, 0.1f, -3.75f, 0.9f, 1e20f, 123456.0f, 1e-7f, 1.0f / 3.0f,
                                           std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                           std::numeric_limits<float>::infinity()));

// 1234.5 needs six characters and the buffer has three.
TEST(WriteDouble, RefusesTooSmallABuffer) {
  char buffer[3];
  EXPECT_EQ(WriteDouble(buffer, buffer + sizeof buffer, 1234.5).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace platform::portable
