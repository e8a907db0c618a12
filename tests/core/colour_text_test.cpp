// The background colour option's text form.
#include "core/colour_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine::core;

namespace {

TEST(ColorToHex, WritesRedGreenBlue)
{
    EXPECT_EQ(colorToHex(0x0000FF), QStringLiteral("FF0000")); // pure red
    EXPECT_EQ(colorToHex(0x0A0B0C), QStringLiteral("0C0B0A")); // red 0C, green 0B, blue 0A
    EXPECT_EQ(colorToHex(0x000000), QStringLiteral("000000"));
    EXPECT_EQ(colorToHex(0xFFFFFF), QStringLiteral("FFFFFF"));
    EXPECT_EQ(colorToHex(0x010000), QStringLiteral("000001")); // blue 01: padding on the left
}

TEST(HexToColor, AcceptsExactlySixHexDigits)
{
    const struct {
        const char *text;
        bool valid;
        quint32 colour;
    } cases[] = {
        {"00ff00", true, 0x00FF00},                      // green
        {"FF0000", true, 0x0000FF},                      // red
        {"0c0B0a", true, 0x0A0B0C}, {"12345", false, 0}, // five characters
        {"GGGGGG", false, 0},                            // not hexadecimal
        {"1234567", false, 0},      {"", false, 0},       {" 12345", false, 0},
        {"-12345", false, 0},       {"&H1234", false, 0}, {"１２３４５６", false, 0}, // full-width digits
    };
    for (const auto &c : cases) {
        const auto r = hexToColor(QString::fromUtf8(c.text));
        EXPECT_EQ(r.has_value(), c.valid) << c.text;
        if (c.valid && r) {
            EXPECT_EQ(*r, c.colour) << c.text;
            EXPECT_EQ(colorToHex(*r).toLower(), QString::fromUtf8(c.text).toLower()) << c.text;
        }
    }
}

} // namespace
