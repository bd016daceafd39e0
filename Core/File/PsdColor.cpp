/*
 * Converts HSL, CMYK, XYZ and Lab colours to packed ARGB, and blend keys to mode numbers.
 * PsdColorToArgb scales the 16-bit components of a colour record and picks the converter by space
 * number. Lab passes through XYZ and linear RGB before the gamma curve. Results of the converters
 * go through Clamp255, so colours outside the range saturate instead of wrapping into a
 * neighbouring channel.
 */
#include "Core/File/PsdColor.h"

#include <cmath>

#include "Core/File/PsdDocument.h"
#include "Core/File/PsdInternal.h"

namespace file {

namespace {

// Casting a double that does not fit the integer type is undefined, so both limits are tested
// first.
std::uint32_t Clamp255(double v) {
    if (!(v >= 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    return std::uint32_t(v);  // truncated
}

// A trapezoid over the hue circle: rising from p to q up to 60 degrees, q up to 180, falling to p
// at 240. fmod keeps the sign, hence the added turn for negative hues.
double HueChannel(double h, double p, double q) {
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    double v;
    if (h < 60)
        v = p + (q - p) * h / 60.0;
    else if (h < 180)
        v = q;
    else if (h < 240)
        v = p + (q - p) * (240.0 - h) / 60.0;
    else
        v = p;
    return v * 255.0;
}

}  // namespace

std::uint32_t PsdHslToArgb(double hue, double s, double l) {
    if (s == 0) {
        std::uint32_t v = Clamp255(l * 255.0);
        return 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    // q is the highest and p the lowest channel. For l = 0.5, s = 1 they are 1 and 0, and hue 0
    // gives pure red.
    double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    std::uint32_t r = Clamp255(HueChannel(hue + 120, p, q));
    std::uint32_t g = Clamp255(HueChannel(hue, p, q));
    std::uint32_t b = Clamp255(HueChannel(hue - 120, p, q));
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::uint32_t PsdCmykToArgb(double c, double m, double y, double k) {
    // Equals (1 - x) * (1 - k): half ink under half black leaves 0.25, stored as 63.
    auto channel = [&](double x) { return Clamp255((1.0 - ((1.0 - k) * x + k)) * 255.0); };
    return 0xFF000000u | (channel(c) << 16) | (channel(m) << 8) | channel(y);
}

std::uint32_t PsdXyzToArgb(std::uint32_t alpha, double x, double y, double z) {
    x /= 100.0;
    y /= 100.0;
    z /= 100.0;
    double rgb[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                     0.0557 * x - 0.2040 * y + 1.0570 * z};
    std::uint32_t out[3];
    for (int i = 0; i < 3; ++i) {
        double v = rgb[i];
        v = v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
        // Scaling by 256 with truncation gives equal bands, so 0.5 becomes 128; 1.0 reaches 256
        // and is clamped.
        out[i] = Clamp255(v * 256.0);
    }
    return (alpha << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

std::uint32_t PsdLabToArgb(std::uint32_t alpha, double l, double a, double b) {
    double fy = (l + 16.0) / 116.0;
    double fx = a / 500.0 + fy;
    double fz = fy - b / 200.0;
    // Inverts the Lab curve, a cube with a straight piece near black.
    auto f = [](double t) {
        double t3 = t * t * t;
        return t3 > 0.008856 ? t3 : (t - 16.0 / 116.0) / 7.787;
    };
    return PsdXyzToArgb(alpha, 95.047 * f(fx), 100.0 * f(fy), 108.883 * f(fz));
}

std::int32_t PsdColorToArgb(std::int32_t space, const std::int16_t c[4], std::uint32_t* out) {
    switch (space) {
        case 0:
            *out = 0xFF000000u | (std::uint32_t(std::uint8_t(c[0])) << 16) |
                   (std::uint32_t(std::uint8_t(c[1])) << 8) | std::uint8_t(c[2]);
            return PSD_OK;
        case 1:
            *out = PsdHslToArgb(std::uint16_t(c[0]), c[1] / 100.0, c[2] / 100.0);
            return PSD_OK;
        case 2:
            *out = PsdCmykToArgb(std::uint16_t(c[0]) / 100.0, std::uint16_t(c[1]) / 100.0,
                                 std::uint16_t(c[2]) / 100.0, std::uint16_t(c[3]) / 100.0);
            return PSD_OK;
        case 7:
            *out = PsdLabToArgb(255, c[0], c[1], std::uint16_t(c[2]));
            return PSD_OK;
        // The colour is written even though the call fails, so *out is set on all paths.
        default:
            *out = 0x00FFFFFFu;
            return PSD_ERR_COLOR_SPACE;
    }
}

// These numbers match the ones PsdReadBlendModeItem assigns to descriptor names; change both
// together.
std::int32_t PsdBlendModeFromKey(std::uint32_t key) {
    struct Entry {
        std::uint32_t key;
        std::int32_t number;
    };
    static constexpr Entry kModes[] = {
        {PsdKey("pass"), 23}, {PsdKey("diss"), 1},  {PsdKey("dark"), 2},  {PsdKey("mul "), 3},
        {PsdKey("idiv"), 4},  {PsdKey("lbrn"), 5},  {PsdKey("lite"), 6},  {PsdKey("scrn"), 7},
        {PsdKey("div "), 8},  {PsdKey("lddg"), 9},  {PsdKey("over"), 10}, {PsdKey("sLit"), 11},
        {PsdKey("hLit"), 12}, {PsdKey("vLit"), 13}, {PsdKey("lLit"), 14}, {PsdKey("pLit"), 15},
        {PsdKey("hMix"), 16}, {PsdKey("diff"), 17}, {PsdKey("smud"), 18}, {PsdKey("hue "), 19},
        {PsdKey("sat "), 20}, {PsdKey("colr"), 21}, {PsdKey("lum "), 22},
    };
    for (const Entry& e : kModes)
        if (e.key == key) return e.number;
    return 0;
}

}  // namespace file
