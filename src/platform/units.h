#pragma once
// Units and number conversions whose rules change visible results.
// Window positions and sizes are kept in twips: 15 twips per logical pixel.
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace soramine::platform {

constexpr int kTwipsPerPixel = 15;

// Round to nearest, halves to even. Throws an overflow error when the result
// leaves the 32-bit range.
qint32 roundToInt32(double value);
// The same, within the 16-bit range.
qint16 roundToInt16(double value);
// Integer division of the rounded operands, cutting toward zero; throws
// division by zero.
qint32 intDiv(double a, double b);

inline int twipsToPixels(double twips) { return static_cast<int>(roundToInt32(twips / kTwipsPerPixel)); }
inline double pixelsToTwips(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// Reads a number as the conversion to a single-precision number does:
// blanks around it allowed, a decimal point, an exponent, a sign. Anything
// else (also an empty text) throws the type-mismatch error.
float toSingle(const QString &text);
double toDouble(const QString &text);
// As toSingle but reports failure instead of throwing.
bool tryToDouble(const QString &text, double *out);
// A whole number in the 16-bit range (rounded, halves to even); throws
// type mismatch or overflow.
qint16 toInt16(const QString &text);
qint32 toInt32(const QString &text);

// Text of a single-precision number as stored (shortest form, no exponent for
// ordinary window coordinates).
QString singleToText(float value);

} // namespace soramine::platform
