#include "platform/core/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Every step here is a plain IEEE double operation (add, multiply, divide,
// square root, floor), which rounds the same way on every machine. The build
// compiles this file with contraction of multiply-adds turned off, so a
// compiler cannot fuse two of them on one machine and not on another.

namespace platform::trig {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPiLow = 1.2246467991473532e-16;  // pi - kPi
constexpr double kPiOver2 = 1.5707963267948966;
constexpr double kPiOver2Low = 6.123233995736766e-17;  // pi/2 - kPiOver2
constexpr double kPiOver4 = 0.7853981633974483;
constexpr double kTwoOverPi = 0.6366197723675814;

// pi/2 in three pieces for angles below 2^28: the first two have 25
// significant bits each, so a whole number of quarter turns below 2^28 times
// either is exact, and the third is the rest of pi/2 rounded to a double.
constexpr double kPiOver2Part1 = 1.5707963109016418;
constexpr double kPiOver2Part2 = 1.5893254712295857e-08;
constexpr double kPiOver2Part3 = 6.123233995736766e-17;
constexpr float kReduceInPiecesBelow = 268435456.0f;  // 2^28

// The binary digits of 2/pi, 32 to a word, most significant first: a larger
// angle is reduced with the few words its exponent picks out of them.
constexpr uint32_t kTwoOverPiBits[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
};

// atan(k/8) for k = 0..8, each as the nearest double and what it misses by.
constexpr double kAtanOfEighths[9] = {
    0.0,
    0.12435499454676144,
    0.24497866312686414,
    0.35877067027057225,
    0.4636476090008061,
    0.5585993153435624,
    0.6435011087932844,
    0.7188299996216245,
    0.7853981633974483,
};
constexpr double kAtanOfEighthsLow[9] = {
    0.0,
    -3.1253241424539383e-18,
    1.0698755618734451e-17,
    -2.4623815582638635e-17,
    2.2698777452961687e-17,
    -5.4556305485916264e-18,
    1.5834785051444286e-17,
    -2.1478388444456983e-17,
    3.061616997868383e-17,
};

// An angle as a whole number of quarter turns (only the last two bits kept)
// and what is left, within about pi/4 either side of zero.
struct QuarterTurns {
  int quarter = 0;
  double rest = 0.0;
};

uint32_t FloatBits(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// 32 bits of 2/pi starting `offset` bits after the binary point.
uint32_t TwoOverPiWord(int offset) {
  const int word = offset / 32;
  const int shift = offset % 32;
  if (shift == 0) return kTwoOverPiBits[word];
  return (kTwoOverPiBits[word] << shift) | (kTwoOverPiBits[word + 1] >> (32 - shift));
}

QuarterTurns ReduceInPieces(double x) {
  const double n = std::floor(x * kTwoOverPi + 0.5);
  const double rest = ((x - n * kPiOver2Part1) - n * kPiOver2Part2) - n * kPiOver2Part3;
  return {static_cast<int>(static_cast<int64_t>(n) & 3), rest};
}

// For |x| >= 2^28: x is a 24-bit whole number m times 2^e, and x * 2/pi
// modulo 4 needs only the 96 digits of 2/pi from just above 2^-e on (the
// earlier ones give multiples of four quarter turns). Their product with m,
// modulo 2^96, is x * 2/pi modulo 4 with 94 binary places.
QuarterTurns ReduceLarge(float x) {
  const uint32_t bits = FloatBits(x);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 150;
  const uint64_t mantissa = (bits & 0x7FFFFF) | 0x800000;
  const int offset = exponent - 2;  // digits before this one give multiples of 4
  const uint64_t low = mantissa * TwoOverPiWord(offset + 64);
  const uint64_t middle = mantissa * TwoOverPiWord(offset + 32) + (low >> 32);
  const uint64_t high = mantissa * TwoOverPiWord(offset) + (middle >> 32);
  int quarter = static_cast<int>((high >> 30) & 3);
  const uint64_t fraction_high = ((high & 0x3FFFFFFF) << 32) | (middle & 0xFFFFFFFF);
  double fraction = static_cast<double>(fraction_high) * 0x1p-62 +
                    static_cast<double>(low & 0xFFFFFFFF) * 0x1p-94;
  if (fraction >= 0.5) {
    fraction -= 1.0;
    quarter = (quarter + 1) & 3;
  }
  double rest = fraction * kPiOver2;
  if (x < 0) {
    rest = -rest;
    quarter = (4 - quarter) & 3;
  }
  return {quarter, rest};
}

QuarterTurns Reduce(float x) {
  const float size = std::fabs(x);
  if (size <= static_cast<float>(kPiOver4)) return {0, static_cast<double>(x)};
  if (size < kReduceInPiecesBelow) return ReduceInPieces(static_cast<double>(x));
  return ReduceLarge(x);
}

// (-1)^(n/2) / n!, the coefficients of the sine's and cosine's series, and
// (-1)^(n/2) / n, the arc tangent's: tables the compiler fills.
struct SeriesTerms {
  double factorial[20] = {};
  double odd[16] = {};
  constexpr SeriesTerms() {
    double f = 1.0;
    for (int n = 0; n < 20; ++n) {
      if (n > 1) f *= n;
      factorial[n] = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / f;
    }
    for (int n = 1; n < 16; n += 2) odd[n] = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
  }
};
constexpr SeriesTerms kTerms;

// sin and cos on |r| <= about pi/4 by their series, far past the precision a
// float keeps: the first term left out is below 1e-20.
double SinNearZero(double r) {
  if (r == 0.0) return r;  // keeps the sign of a zero angle
  const double r2 = r * r;
  double p = kTerms.factorial[19];
  for (int n = 17; n >= 3; n -= 2) p = p * r2 + kTerms.factorial[n];
  return r + r * r2 * p;
}

double CosNearZero(double r) {
  const double r2 = r * r;
  double p = kTerms.factorial[18];
  for (int n = 16; n >= 4; n -= 2) p = p * r2 + kTerms.factorial[n];
  // 1 - r^2/2 loses the low bits of r^2/2; they are added back.
  const double half = 0.5 * r2;
  const double head = 1.0 - half;
  return head + (((1.0 - head) - half) + r2 * r2 * p);
}

// atan of a >= 0 (infinity included): past 1 through pi/2 - atan(1/a), then
// from the nearest k/8, atan(a) = atan(k/8) + atan((a - k/8) / (1 + a k/8)),
// whose argument is at most 1/16, by its series.
double AtanOfNonNegative(double a) {
  const bool inverted = a > 1.0;
  if (inverted) a = 1.0 / a;
  const int k = static_cast<int>(a * 8.0 + 0.5);
  const double centre = k / 8.0;
  const double u = (a - centre) / (1.0 + a * centre);
  const double u2 = u * u;
  double p = kTerms.odd[15];
  for (int n = 13; n >= 3; n -= 2) p = p * u2 + kTerms.odd[n];
  const double near_centre = u + u * u2 * p;
  const double angle = kAtanOfEighths[k] + (kAtanOfEighthsLow[k] + near_centre);
  return inverted ? (kPiOver2 - angle) + kPiOver2Low : angle;
}

// sqrt(1 - x^2), without the rounding of x^2 next to 1.
double CoSide(double x) { return std::sqrt((1.0 - x) * (1.0 + x)); }

float QuietNaN() { return std::numeric_limits<float>::quiet_NaN(); }

}  // namespace

void SinCos(float radians, float& sine, float& cosine) {
  if (!std::isfinite(radians)) {
    sine = cosine = QuietNaN();
    return;
  }
  const QuarterTurns turns = Reduce(radians);
  const double s = SinNearZero(turns.rest);
  const double c = CosNearZero(turns.rest);
  switch (turns.quarter) {
    case 0: sine = static_cast<float>(s), cosine = static_cast<float>(c); break;
    case 1: sine = static_cast<float>(c), cosine = static_cast<float>(-s); break;
    case 2: sine = static_cast<float>(-s), cosine = static_cast<float>(-c); break;
    default: sine = static_cast<float>(-c), cosine = static_cast<float>(s); break;
  }
}

float Sin(float radians) {
  if (!std::isfinite(radians)) return QuietNaN();
  const QuarterTurns turns = Reduce(radians);
  const double r = turns.rest;
  switch (turns.quarter) {
    case 0: return static_cast<float>(SinNearZero(r));
    case 1: return static_cast<float>(CosNearZero(r));
    case 2: return static_cast<float>(-SinNearZero(r));
    default: return static_cast<float>(-CosNearZero(r));
  }
}

float Cos(float radians) {
  if (!std::isfinite(radians)) return QuietNaN();
  const QuarterTurns turns = Reduce(radians);
  const double r = turns.rest;
  switch (turns.quarter) {
    case 0: return static_cast<float>(CosNearZero(r));
    case 1: return static_cast<float>(-SinNearZero(r));
    case 2: return static_cast<float>(-CosNearZero(r));
    default: return static_cast<float>(SinNearZero(r));
  }
}

float Tan(float radians) {
  if (!std::isfinite(radians)) return QuietNaN();
  const QuarterTurns turns = Reduce(radians);
  const double s = SinNearZero(turns.rest);
  const double c = CosNearZero(turns.rest);
  return static_cast<float>(turns.quarter % 2 == 0 ? s / c : -c / s);
}

float Atan(float x) {
  if (std::isnan(x)) return x;
  const double d = x;
  return static_cast<float>(std::copysign(AtanOfNonNegative(std::fabs(d)), d));
}

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool left = std::signbit(x);  // -0 counts as left of the origin
  if (y == 0.0f) return left ? std::copysign(static_cast<float>(kPi), y) : y;
  if (x == 0.0f) return std::copysign(static_cast<float>(kPiOver2), y);
  if (std::isinf(x)) {
    const double angle = std::isinf(y) ? (left ? 3.0 * kPiOver4 : kPiOver4) : (left ? kPi : 0.0);
    return std::copysign(static_cast<float>(angle), y);
  }
  if (std::isinf(y)) return std::copysign(static_cast<float>(kPiOver2), y);
  const double slope = std::fabs(static_cast<double>(y) / static_cast<double>(x));
  double angle = AtanOfNonNegative(slope);
  if (left) angle = (kPi - angle) + kPiLow;
  return std::copysign(static_cast<float>(angle), y);
}

float Asin(float x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) > 1.0f) return QuietNaN();
  const double d = x;
  const double side = CoSide(d);
  const double angle = side == 0.0 ? kPiOver2 : AtanOfNonNegative(std::fabs(d) / side);
  return static_cast<float>(std::copysign(angle, d));
}

float Acos(float x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) > 1.0f) return QuietNaN();
  const double d = x;
  const double angle = AtanOfNonNegative(CoSide(d) / std::fabs(d));
  return static_cast<float>(d < 0.0 ? (kPi - angle) + kPiLow : angle);
}

glm::quat AngleAxis(float radians, const glm::vec3& axis) {
  float sine = 0.0f, cosine = 0.0f;
  SinCos(radians * 0.5f, sine, cosine);
  return glm::quat(cosine, axis * sine);
}

glm::mat4 Rotate(const glm::mat4& m, float radians, const glm::vec3& axis) {
  return m * glm::mat4_cast(AngleAxis(radians, glm::normalize(axis)));
}

}  // namespace platform::trig
