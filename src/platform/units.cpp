/*
 * Converts text and doubles to narrower number types and reports bad text, overflow and division
 * by zero as a RuntimeError. Text goes through tryToDouble, and the integer conversions round
 * before they check the range.
 */
#include "units.h"

#include "errors.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace soramine::platform {

static double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        throw RuntimeError::fromNumber(ErrOverflow);
    // 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    double r = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    return r;
}

qint32 roundToInt32(double value)
{
    double r = roundHalfEven(value);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        throw RuntimeError::fromNumber(ErrOverflow);
    return static_cast<qint32>(r);
}

qint16 roundToInt16(double value)
{
    double r = roundHalfEven(value);
    // The range is checked after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and throws, while -32768.5 becomes -32768 and passes.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        throw RuntimeError::fromNumber(ErrOverflow);
    return static_cast<qint16>(r);
}

qint32 intDiv(double a, double b)
{
    qint32 x = roundToInt32(a);
    qint32 y = roundToInt32(b);
    // Tested on the rounded divisor, so 0.5 counts as zero too.
    if (y == 0)
        throw RuntimeError::fromNumber(ErrDivisionByZero);
    // The quotient would be 2147483648, one more than the type holds, and the division itself
    // undefined.
    if (x == std::numeric_limits<qint32>::min() && y == -1)
        throw RuntimeError::fromNumber(ErrOverflow);
    return x / y;
}

bool tryToDouble(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only plain decimal forms: digits, one point, an optional exponent.
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
        // isDigit also accepts the digits of other scripts; only ASCII may go on.
        if (c.unicode() > 0x7f)
            return false;
    }
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

double toDouble(const QString &text)
{
    double v = 0;
    if (!tryToDouble(text, &v))
        throw RuntimeError::fromNumber(ErrTypeMismatch);
    return v;
}

float toSingle(const QString &text)
{
    double v = toDouble(text);
    // Checked before the cast, which is undefined for a value outside the range of float.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw RuntimeError::fromNumber(ErrOverflow);
    return static_cast<float>(v);
}

qint16 toInt16(const QString &text) { return roundToInt16(toDouble(text)); }
qint32 toInt32(const QString &text) { return roundToInt32(toDouble(text)); }

QString singleToText(float value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value); // shortest form that reads back the same
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

} // namespace soramine::platform
