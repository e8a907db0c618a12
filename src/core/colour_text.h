#pragma once
// The background colour option as text: six hexadecimal digits in the order
// red, green, blue. Colours are values 0x00BBGGRR.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace soramine::settings {
class OptionsModel;
}

namespace soramine::core {

QString colorToHex(quint32 colour);
// The colour of a six-digit hexadecimal text, or nothing when the text is
// not exactly that.
std::optional<quint32> hexToColor(const QString &text);

// txtBackColor: the viewer's background colour, or nothing while the text
// is not a colour (the last good colour stays on screen).
std::optional<quint32> backColorOf(const settings::OptionsModel &options);

} // namespace soramine::core
