/*
 * Converts between 0x00BBGGRR colour values and RRGGBB text, and reads the background option
 * through the same strict parser.
 */
#include "colour_text.h"

#include "settings/options_model.h"

namespace soramine::core {

QString colorToHex(quint32 colour)
{
    const QString digits = QString::number(colour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
    // The value reads BBGGRR (or more digits); its last three pairs give red, green, blue.
    const qsizetype n = digits.size();
    // 0x336699 gives 996633; the padding above makes sure that all three pairs exist even for 0.
    return digits.mid(n - 2, 2) + digits.mid(n - 4, 2) + digits.mid(n - 6, 2);
}

std::optional<quint32> hexToColor(const QString &text)
{
    if (text.size() != 6)
        return std::nullopt;
    // toUInt alone would also take a sign, as in +1.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    const quint32 red = text.mid(0, 2).toUInt(nullptr, 16);
    const quint32 green = text.mid(2, 2).toUInt(nullptr, 16);
    const quint32 blue = text.mid(4, 2).toUInt(nullptr, 16);
    // FF8000 gives red 0xFF, green 0x80 and blue 0, packed as 0x000080FF.
    return red | (green << 8) | (blue << 16);
}

std::optional<quint32> backColorOf(const settings::OptionsModel &options)
{
    return hexToColor(options.text(opt::txtBackColor));
}

} // namespace soramine::core
