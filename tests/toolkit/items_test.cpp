/*
 * Checks the value types and text rules that items rely on when drawn: brush alpha, corner and
 * scale arithmetic, image fitting, font weight limits and the text a single-line input keeps or
 * shows. The tests use plain values and need no backend or window.
 */
#include "toolkit/core/items.h"

#include <gtest/gtest.h>

#include "toolkit/core/brush.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image.h"

namespace toolkit {
namespace {

TEST(Brush, ColourWithReplacedAlpha)
{
    Brush solid(Color::from_rgb(0x123456));
    // Half of 255 is 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(solid.with_alpha(0.5f).color(), Color::from_argb(0x80123456));
    LinearGradient g { 90, { { Color::from_rgb(0xff0000), 0 }, { Color::from_rgb(0x0000ff), 1 } } };
    Brush faded = Brush(g).with_alpha(0);
    EXPECT_TRUE(faded.is_transparent());
    ASSERT_NE(faded.gradient(), nullptr);
    EXPECT_EQ(faded.gradient()->angle, 90);
    // A gradient keeps its angle and the colours of its stops; only the alpha is replaced.
    EXPECT_EQ(faded.gradient()->stops[1].color, Color::from_argb(0x000000ff));
}

TEST(Geometry, CornerRadiiAreClampedToHalfTheShorterSide)
{
    CornerRadii r { 100, 3, -2, 10 };
    // The shorter side is 16, so the limit is 8: 100 and 10 become 8, 3 stays and the negative
    // radius becomes 0.
    EXPECT_EQ(r.clamped_to({ 40, 16 }), (CornerRadii { 8, 3, 0, 8 }));
}

TEST(Geometry, LogicalAndPhysicalConvertWithTheScale)
{
    EXPECT_EQ(to_physical(LogicalSize { 980, 590 }, 1.5f), (PhysicalSize { 1470, 885 }));
    EXPECT_EQ(to_logical(PhysicalPoint { 300, 150 }, 1.5f), (LogicalPoint { 200, 100 }));
}

TEST(Image, PngHeaderGivesTheSizeAndContainFits)
{
    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                    'R',  0,   0,   4,   0,    0,    0,    2,    0, 8, 6, 0,  0,   0 };
    ImageSource image = ImageSource::from_png(png);
    EXPECT_EQ(image.intrinsic_size(), (LogicalSize { 1024, 512 }));
    // The width limits the scale: 1024 shrinks to 100 and 512 to 50. The 50 left over is split
    // evenly, which puts the image at y = 25.
    EXPECT_EQ(fit_image(image.intrinsic_size(), { 0, 0, 100, 100 }, ImageFit::contain),
              (LogicalRect { 0, 25, 100, 50 }));
    // Data without a PNG signature gives an empty size, not an error.
    EXPECT_EQ(ImageSource::from_png(std::vector<std::uint8_t>(30, 0)).intrinsic_size(), (LogicalSize {}));
}

TEST(Font, WeightIsClampedToTheNumericRange)
{
    Text t;
    t.font_weight.set(1200);
    EXPECT_EQ(t.font().weight, 900);
    t.font_weight.set(50);
    EXPECT_EQ(t.font().weight, 100);
    EXPECT_EQ(t.font().family, "") << "empty family means the toolkit default";
}

TEST(TextInput, SingleLineTextKeepsTheFirstLineWithoutControls)
{
    const std::string nel = "\xc2\x85", line_separator = "\xe2\x80\xa8", paragraph_separator = "\xe2\x80\xa9";
    const std::string c1_csi = "\xc2\x9b", no_break_space = "\xc2\xa0", e_acute = "\xc3\xa9";
    struct Case {
        std::string text, expected;
    };
    // The text is cut at the first line break, then control characters are dropped. The no-break
    // space and the C1 control share their first UTF-8 byte, so filtering must look at whole
    // characters. Some literals are split because a hex escape would otherwise absorb a following
    // "c" or "d".
    const Case cases[] = {
        { "sk-abc123\n", "sk-abc123" }, // a key copied with its line feed
        { "one\r\ntwo", "one" },
        { "one\rtwo", "one" },
        { "a\vb", "a" },
        { "a\fb", "a" },
        { "a" + nel + "b", "a" },
        { "a" + line_separator + "b", "a" },
        { "a" + paragraph_separator + "b", "a" },
        { "\nsecond", "" }, // the first line is empty
        { "a\tb" + std::string("\x7f") + "c\x01" + "d" + e_acute, "abcd" + e_acute },
        { "a" + c1_csi + "b" + no_break_space, "ab" + no_break_space },
    };
    for (const Case& c : cases)
        EXPECT_EQ(single_line_text(c.text), c.expected) << c.text;
}

TEST(TextInput, PasswordDisplaysBullets)
{
    TextInput input;
    // Five bytes but four characters, so four bullets: counting bytes would show one too many.
    input.text.set("p\xc3\xa4ss");
    input.input_type.set(InputType::password);
    EXPECT_EQ(input.display_text(), "\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f\xe2\x97\x8f");
}

} // namespace
} // namespace toolkit
