/*
 * Converts packed 0x00BBGGRR colours to RGB and HSL in 0..1, measures WCAG luminance and contrast,
 * and picks the theme in force. The dark-theme rules change only a colour's HSL lightness,
 * round-tripping Color → Rgb → Hsl and back, so hue and saturation survive. DarkCategoryColors
 * first mirrors light backgrounds and dark text. When the text is still too faint on its
 * background, Search bisects lightness against a contrast predicate, raising the text first and
 * then lowering the background. No state is kept between calls.
 */
#include "core/Theme.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

struct Rgb {
    double r, g, b; // 0 to 1
};

struct Hsl {
    double h, s, l; // hue 0 to 6 (sixths of the circle), saturation and lightness 0 to 1
};

Rgb ToRgb(Color c) {
    // The low byte is red and the top byte is masked away; 0x8A4D00 gives r 0, g about 0.302, b
    // about 0.541.
    const auto u = static_cast<uint32_t>(c);
    return {(u & 0xFF) / 255.0, ((u >> 8) & 0xFF) / 255.0, ((u >> 16) & 0xFF) / 255.0};
}

Color FromRgb(const Rgb& c) {
    auto channel = [](double v) {
        // Clamping before rounding keeps each channel in 0..255, so HSL sums that drift slightly
        // past 0 or 1 cannot spill into a neighbouring byte.
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    return static_cast<Color>(channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16));
}

Hsl ToHsl(const Rgb& c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const double l = (hi + lo) / 2, d = hi - lo;
    // A grey has no hue. Returning early also keeps d and the lightness term out of the divisions
    // below.
    if (d == 0) return {0, 0, l};
    const double s = d / (1 - std::fabs(2 * l - 1));
    double h;
    // The hue's sector comes from the largest channel. Adding 6 before fmod keeps hues in the red
    // sector within [0,6): pure red gives fmod(0 + 6, 6) = 0.
    if (hi == c.r)
        h = std::fmod((c.g - c.b) / d + 6, 6.0);
    else if (hi == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    return {h, std::min(s, 1.0), l};
}

Rgb FromHsl(const Hsl& c) {
    const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    const double x = chroma * (1 - std::fabs(std::fmod(c.h, 2.0) - 1));
    const double m = c.l - chroma / 2;
    Rgb r{0, 0, 0};
    // The integer part of the hue, modulo 6, picks which channel gets chroma and which gets x.
    switch (static_cast<int>(c.h) % 6) {
    case 0:
        r = {chroma, x, 0};
        break;
    case 1:
        r = {x, chroma, 0};
        break;
    case 2:
        r = {0, chroma, x};
        break;
    case 3:
        r = {0, x, chroma};
        break;
    case 4:
        r = {x, 0, chroma};
        break;
    default:
        r = {chroma, 0, x};
        break;
    }
    return {r.r + m, r.g + m, r.b + m};
}

double Lightness(Color c) {
    return ToHsl(ToRgb(c)).l;
}

Color WithLightness(Color c, double l) {
    Hsl hsl = ToHsl(ToRgb(c));
    hsl.l = l;
    return FromRgb(FromHsl(hsl));
}

Color Mirrored(Color c) {
    // Light grey 0xC0C0C0 has lightness 192/255 ≈ 0.753. Mirrored, that is 0.247, which comes back
    // as 0x3F3F3F.
    return WithLightness(c, 1 - Lightness(c));
}

double Linear(double v) {
    // Undoes the sRGB transfer curve, as WCAG's relative luminance requires.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

constexpr Color kWhite = 0xFFFFFF;

// The lightness between from and to (to passes, from fails) nearest to from at which `passes`
// holds for the colour made with it. passes must hold at `to`.
template <class Passes> Color Search(Color c, double from, double to, Passes passes) {
    // Twenty-four halvings shrink the interval to 2^-24 of its width, far finer than one 1/255
    // channel step. Moving only the end whose test matches keeps "to passes" true, so the returned
    // colour passes.
    for (int i = 0; i < 24; ++i) {
        const double mid = (from + to) / 2;
        (passes(WithLightness(c, mid)) ? to : from) = mid;
    }
    return WithLightness(c, to);
}

} // namespace

ThemePreference ThemePreferenceFromValue(int32_t value) {
    switch (value) {
    case 1:
        return ThemePreference::Light;
    case 2:
        return ThemePreference::Dark;
    default:
        return ThemePreference::System;
    }
}

ThemeKind ThemeInForce(ThemePreference preference, bool appsUseLightTheme, bool highContrast) {
    if (highContrast) return ThemeKind::Contrast;
    switch (preference) {
    case ThemePreference::Light:
        return ThemeKind::Light;
    case ThemePreference::Dark:
        return ThemeKind::Dark;
    case ThemePreference::System:
        break;
    }
    return appsUseLightTheme ? ThemeKind::Light : ThemeKind::Dark;
}

double RelativeLuminance(Color color) {
    const Rgb c = ToRgb(color);
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Color a, Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 offsets keep black's zero luminance out of the division. White on black gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color DarkBackground(Color back, Color themeBack) {
    // Dropping the top byte lets a stored white with extra high bits still count as white.
    back &= 0xFFFFFF;
    if (back == kWhite) return themeBack;
    // A lightness of exactly 0.5 stays as it is.
    return Lightness(back) > 0.5 ? Mirrored(back) : back;
}

ColorPair DarkCategoryColors(ColorPair stored, Color themeText, Color themeBack) {
    // Masking comes before the black test, for the same reason as in DarkBackground.
    const Color fore = stored.fore & 0xFFFFFF;
    ColorPair shown{fore == 0               ? themeText
                    : Lightness(fore) < 0.5 ? Mirrored(fore)
                                            : fore,
                    DarkBackground(stored.back, themeBack)};
    // Builds a predicate bound to one background. It serves both as the direct test and as
    // Search's "passes", which needs white text to pass first (checked just below).
    auto legibleOn = [](Color back) {
        return [back](Color text) { return ContrastRatio(text, back) >= kLegibleContrast; };
    };
    if (legibleOn(shown.back)(shown.fore)) return shown;
    if (legibleOn(shown.back)(WithLightness(shown.fore, 1))) {
        shown.fore = Search(shown.fore, Lightness(shown.fore), 1, legibleOn(shown.back));
        return shown;
    }
    // Even white falls short (a light background): the text stays and the background darkens;
    // a text too dark even for black becomes white on black.
    const Color text = shown.fore;
    auto backServes = [text](Color back) { return ContrastRatio(text, back) >= kLegibleContrast; };
    if (backServes(WithLightness(shown.back, 0))) {
        shown.back = Search(shown.back, Lightness(shown.back), 0, backServes);
        return shown;
    }
    return {kWhite, WithLightness(shown.back, 0)};
}

Color FadeToward(Color color, Color target) {
    const Rgb a = ToRgb(color), b = ToRgb(target);
    // Averages each channel. Black faded toward 0x202020 gives 0x101010.
    return FromRgb({(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
}

} // namespace core
