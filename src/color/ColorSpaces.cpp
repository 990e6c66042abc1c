#include "color/ColorSpaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "color/ColorText.h"

namespace {

using Matrix = std::array<ColorTriple, 3>;

ColorTriple times(const Matrix& m, const ColorTriple& v) {
  ColorTriple out{};
  for (std::size_t row = 0; row < 3; ++row)
    out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
  return out;
}

// CSS Color 4's sample code, digit for digit.
constexpr Matrix kLinearSrgbToXyz{{
    {0.41239079926595934, 0.357584339383878, 0.1804807884018343},
    {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
    {0.01933081871559182, 0.11919477979462598, 0.9505321522496607},
}};
constexpr Matrix kXyzToLinearSrgb{{
    {3.2409699419045226, -1.537383177570094, -0.4986107602930034},
    {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
    {0.05563007969699366, -0.20397695888897652, 1.0569715142428786},
}};
constexpr Matrix kD65ToD50{{
    {1.0479298208405488, 0.022946793341019088, -0.05019222954313557},
    {0.029627815688159344, 0.990434484573249, -0.01707382502938514},
    {-0.009243058152591178, 0.015055144896577895, 0.7518742899580008},
}};
constexpr Matrix kD50ToD65{{
    {0.9554734527042182, -0.023098536874261423, 0.0632593086610217},
    {-0.028369706963208136, 1.0099954580058226, 0.021041398966943008},
    {0.012314001688319899, -0.020507696433477912, 1.3303659366080753},
}};
constexpr Matrix kXyzToLms{{
    {0.8190224432164319, 0.3619062562801221, -0.12887378261216414},
    {0.0329836671980271, 0.9292868468965546, 0.03614466816999844},
    {0.048177199566046255, 0.26423952494422764, 0.6335478258136937},
}};
constexpr Matrix kLmsToOklab{{
    {0.2104542553, 0.7936177850, -0.0040720468},
    {1.9779984951, -2.4285922050, 0.4505937099},
    {0.0259040371, 0.7827717662, -0.8086757660},
}};
constexpr Matrix kLmsToXyz{{
    {1.2268798733741557, -0.5578149965554813, 0.28139105017721583},
    {-0.04057576262431372, 1.1122868293970594, -0.07171106666151701},
    {-0.07637294974672142, -0.4214933239627914, 1.5869240244272418},
}};
constexpr Matrix kOklabToLms{{
    {0.99999999845051981432, 0.39633779217376785678, 0.21580375806075880339},
    {1.0000000088817607767, -0.1055613423236563494, -0.063854174771705903402},
    {1.0000000546724109177, -0.089484182094965759684, -1.2914855378640917399},
}};

// D50 from its four-figure CIE chromaticity, as the sample code defines it.
constexpr ColorTriple kD50White{0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
// The CIE's exact fractions for Lab's linear segment.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The linear light of each 8-bit component, worked out once: each colour's conversion would
// otherwise spend most of its time on these three powers.
const std::array<double, 256>& linearComponents() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = linearOfEncoded(i / 255.0);
    return t;
  }();
  return table;
}

ColorTriple linearSrgbOf(ColorValue color) {
  const std::array<double, 256>& linear = linearComponents();
  return {linear[redOfValue(color)], linear[greenOfValue(color)], linear[blueOfValue(color)]};
}

ColorTriple encodedOfLinearSrgb(ColorTriple c) {
  for (double& v : c) v = encodedOfLinear(v);
  return c;
}

// Hue in degrees [0, 360) of a rectangular pair, as the sample code's polar forms take it.
double hueOf(double a, double b) {
  const double hue = std::atan2(b, a) * kDegreesPerRadian;
  return hue >= 0 ? hue : hue + 360;
}

ColorTriple rectangularOf(const ColorTriple& polar) {
  const double radians = polar[2] / kDegreesPerRadian;
  return {polar[0], polar[1] * std::cos(radians), polar[1] * std::sin(radians)};
}

ColorTriple polarOf(const ColorTriple& rectangular) {
  return {rectangular[0], std::hypot(rectangular[1], rectangular[2]),
          hueOf(rectangular[1], rectangular[2])};
}

// The hue of HSL and HSV in degrees, 0 for a grey; max and min are the largest and smallest
// component.
double hexconeHue(const ColorTriple& c, double max, double min) {
  const double d = max - min;
  if (d == 0) return 0;
  double hue;
  if (max == c[0])
    hue = (c[1] - c[2]) / d + (c[1] < c[2] ? 6 : 0);
  else if (max == c[1])
    hue = (c[2] - c[0]) / d + 2;
  else
    hue = (c[0] - c[1]) / d + 4;
  return hue * 60;
}

// A hue in degrees brought into [0, 360).
double normalHue(double hue) {
  hue = std::fmod(hue, 360.0);
  return hue < 0 ? hue + 360 : hue;
}

}  // namespace

double linearOfEncoded(double encoded) {
  const double magnitude = std::fabs(encoded);
  if (magnitude < 0.04045) return encoded / 12.92;
  return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), encoded);
}

double encodedOfLinear(double linear) {
  const double magnitude = std::fabs(linear);
  if (magnitude > 0.0031308)
    return std::copysign(1.055 * std::pow(magnitude, 1 / 2.4) - 0.055, linear);
  return 12.92 * linear;
}

ColorTriple encodedSrgbOf(ColorValue color) {
  return {redOfValue(color) / 255.0, greenOfValue(color) / 255.0, blueOfValue(color) / 255.0};
}

ColorValue srgbColorValue(const ColorTriple& encoded) {
  int parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = std::isnan(encoded[i]) ? 0 : encoded[i];
    parts[i] = roundHalfEven(std::clamp(v * 255, 0.0, 255.0));
  }
  return colorValueOf(parts[0], parts[1], parts[2]);
}

ColorTriple hslOf(ColorValue color) {
  // The sample code's rgbToHsl.
  const ColorTriple c = encodedSrgbOf(color);
  const double max = std::max({c[0], c[1], c[2]});
  const double min = std::min({c[0], c[1], c[2]});
  const double light = (min + max) / 2;
  double sat = 0;
  if (max != min && light != 0 && light != 1) sat = (max - light) / std::min(light, 1 - light);
  return {hexconeHue(c, max, min), sat * 100, light * 100};
}

ColorTriple encodedSrgbOfHsl(const ColorTriple& hsl) {
  // The sample code's hslToRgb.
  const double hue = normalHue(hsl[0]);
  const double sat = hsl[1] / 100;
  const double light = hsl[2] / 100;
  const double a = sat * std::min(light, 1 - light);
  const auto f = [&](double n) {
    const double k = std::fmod(n + hue / 30, 12.0);
    return light - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return {f(0), f(8), f(4)};
}

ColorTriple hsvOf(ColorValue color) {
  const ColorTriple c = encodedSrgbOf(color);
  const double max = std::max({c[0], c[1], c[2]});
  const double min = std::min({c[0], c[1], c[2]});
  const double sat = max == 0 ? 0 : (max - min) / max;
  return {hexconeHue(c, max, min), sat * 100, max * 100};
}

ColorTriple encodedSrgbOfHsv(const ColorTriple& hsv) {
  const double hue = normalHue(hsv[0]);
  const double sat = hsv[1] / 100;
  const double value = hsv[2] / 100;
  const auto f = [&](double n) {
    const double k = std::fmod(n + hue / 60, 6.0);
    return value - value * sat * std::max(0.0, std::min({k, 4 - k, 1.0}));
  };
  return {f(5), f(3), f(1)};
}

ColorTriple xyzD65OfLinearSrgb(const ColorTriple& linear) {
  return times(kLinearSrgbToXyz, linear);
}

ColorTriple linearSrgbOfXyzD65(const ColorTriple& xyz) {
  return times(kXyzToLinearSrgb, xyz);
}

ColorTriple oklabOfXyzD65(const ColorTriple& xyz) {
  ColorTriple lms = times(kXyzToLms, xyz);
  for (double& v : lms) v = std::cbrt(v);
  return times(kLmsToOklab, lms);
}

ColorTriple xyzD65OfOklab(const ColorTriple& oklab) {
  ColorTriple lms = times(kOklabToLms, oklab);
  for (double& v : lms) v = v * v * v;
  return times(kLmsToXyz, lms);
}

ColorTriple oklabOf(ColorValue color) {
  return oklabOfXyzD65(xyzD65OfLinearSrgb(linearSrgbOf(color)));
}

ColorTriple oklchOf(ColorValue color) {
  return polarOf(oklabOf(color));
}

ColorTriple encodedSrgbOfOklab(const ColorTriple& oklab) {
  return encodedOfLinearSrgb(linearSrgbOfXyzD65(xyzD65OfOklab(oklab)));
}

ColorTriple encodedSrgbOfOklch(const ColorTriple& oklch) {
  return encodedSrgbOfOklab(rectangularOf(oklch));
}

ColorTriple labOf(ColorValue color) {
  const ColorTriple xyz = times(kD65ToD50, xyzD65OfLinearSrgb(linearSrgbOf(color)));
  ColorTriple f{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double relative = xyz[i] / kD50White[i];
    f[i] = relative > kLabEpsilon ? std::cbrt(relative) : (kLabKappa * relative + 16) / 116;
  }
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

ColorTriple encodedSrgbOfLab(const ColorTriple& lab) {
  const double f1 = (lab[0] + 16) / 116;
  const double f0 = lab[1] / 500 + f1;
  const double f2 = f1 - lab[2] / 200;
  const auto cubed = [](double f) {
    const double c = f * f * f;
    return c > kLabEpsilon ? c : (116 * f - 16) / kLabKappa;
  };
  const double y = lab[0] > kLabKappa * kLabEpsilon ? f1 * f1 * f1 : lab[0] / kLabKappa;
  const ColorTriple xyz{cubed(f0) * kD50White[0], y * kD50White[1], cubed(f2) * kD50White[2]};
  return encodedOfLinearSrgb(linearSrgbOfXyzD65(times(kD50ToD65, xyz)));
}

std::array<double, 4> cmykOf(ColorValue color) {
  const ColorTriple c = encodedSrgbOf(color);
  const double black = 1 - std::max({c[0], c[1], c[2]});
  if (black == 1) return {0, 0, 0, 100};
  const auto ink = [&](double v) { return (1 - v - black) / (1 - black) * 100; };
  return {ink(c[0]), ink(c[1]), ink(c[2]), black * 100};
}

ColorTriple encodedSrgbOfCmyk(const std::array<double, 4>& cmyk) {
  const double white = 1 - cmyk[3] / 100;
  return {(1 - cmyk[0] / 100) * white, (1 - cmyk[1] / 100) * white, (1 - cmyk[2] / 100) * white};
}
