// The palettes meet WCAG 2.1 AA: every foreground and background pair the
// themes put together is measured, and the dark theme is built from the same
// tokens while the colours page rules name pass through unchanged.

#include "platform/ui/Palette.h"

#include <ostream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

std::string Show(Color c) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.2f})", c.r, c.g, c.b, c.a);
}

struct KnownRatio {
    const char* what;
    Color a, b;
    float ratio;
};

void PrintTo(const KnownRatio& k, std::ostream* os) {
    *os << k.what;
}

class ContrastRatioOf : public testing::TestWithParam<KnownRatio> {};

TEST_P(ContrastRatioOf, MatchesTheWcagFormulaInEitherOrder) {
    const KnownRatio& k = GetParam();
    EXPECT_NEAR(ContrastRatio(k.a, k.b), k.ratio, 0.01f);
    EXPECT_NEAR(ContrastRatio(k.b, k.a), k.ratio, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContrastRatioOf,
    testing::Values(KnownRatio{"black on white", {0, 0, 0, 1}, Colors::White, 21},
                    KnownRatio{"a colour on itself", Colors::Primary, Colors::Primary, 1},
                    // The accent that page rules name, too light for white labels.
                    KnownRatio{"white on the named accent", Colors::White, Colors::Accent, 3.81f},
                    KnownRatio{"white on the darker accent", Colors::White, Colors::Primary, 5.20f},
                    // Below the 0.04045 knee the channel is linear.
                    KnownRatio{"a near-black grey on black", {0.03f, 0.03f, 0.03f, 1}, {0, 0, 0, 1}, 1.046f}));

struct Theme {
    const char* name;
    const Palette* palette;
};

void PrintTo(const Theme& t, std::ostream* os) {
    *os << t.name;
}

class PaletteOf : public testing::TestWithParam<Theme> {};

TEST_P(PaletteOf, EveryPairPassesAA) {
    const Palette& p = *GetParam().palette;
    const auto pairs = p.Pairs();
    ASSERT_FALSE(pairs.empty());
    for (const Palette::Pair& pair : pairs) {
        ASSERT_EQ(pair.foreground.a, 1) << pair.name << ": ratios are for opaque colours";
        ASSERT_EQ(pair.background.a, 1) << pair.name;
        EXPECT_GE(ContrastRatio(pair.foreground, pair.background), pair.minimum)
            << pair.name << ": " << Show(pair.foreground) << " on " << Show(pair.background);
    }
}

TEST_P(PaletteOf, ColoursThatAreNoTokensPassThrough) {
    const Palette& p = *GetParam().palette;
    // The accent, the greys and the status colours of page rules are drawn as given.
    for (const Color c :
         {Colors::Accent, Colors::Grey, Color{0.31f, 0.31f, 0.31f, 1}, Color{0.2f, 0.7f, 0.3f, 1}, Colors::Clear}) {
        EXPECT_EQ(p.Fill(c), c) << Show(c);
        EXPECT_EQ(p.Ink(c), c) << Show(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, PaletteOf,
                         testing::Values(Theme{"light", &Palette::Light()}, Theme{"dark", &Palette::Dark()}));

TEST(Palette, TheLightThemeDrawsTheSceneAsItIs) {
    const Palette& p = Palette::Light();
    for (const Color c : {Colors::Background, Colors::Surface, Colors::Primary, Colors::Tonal, Colors::Danger})
        EXPECT_EQ(p.Fill(c), c) << Show(c);
    for (const Color c : {Colors::Text, Colors::DarkGrey, Colors::Muted, Colors::Primary, Colors::OnPrimary})
        EXPECT_EQ(p.Ink(c), c) << Show(c);
}

TEST(Palette, TheDarkThemeSwapsEachTokenForItsCounterpart) {
    const Palette& p = Palette::Dark();
    EXPECT_EQ(p.Fill(Colors::Background), p.background);
    EXPECT_EQ(p.Fill(Colors::Surface), p.surface);
    EXPECT_EQ(p.Fill(Colors::Tonal), p.tonal);
    EXPECT_EQ(p.Ink(Colors::Text), p.text);
    EXPECT_EQ(p.Ink(Colors::DarkGrey), p.textSecondary);
    EXPECT_EQ(p.Ink(Colors::Muted), p.textMuted);
    EXPECT_EQ(p.Ink(Colors::Primary), p.primaryText);
    // White is the surface as a fill, but a label on a filled button stays white.
    EXPECT_NE(p.Fill(Colors::White), Colors::White);
    EXPECT_EQ(p.Ink(Colors::White), Colors::White);
    // Dark really is dark: light text on dark surfaces.
    EXPECT_LT(RelativeLuminance(p.background), RelativeLuminance(p.text));
    EXPECT_LT(RelativeLuminance(p.surface), 0.05f);
}

}  // namespace
