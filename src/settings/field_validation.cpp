/*
 * Checks numeric option fields against one table, in two stages. While typing, fieldAcceptsKey()
 * judges single characters; for the finished text, fieldNumber() converts it and applies the range
 * and the zero and whole-number rules. validateField() builds on fieldNumber(), so the message and
 * the number cannot disagree. A field without a table entry accepts every key and gets no message,
 * but yields no number either.
 */
#include "field_validation.h"
#include "settings/option_keys.h"

#include "platform/units.h"

#include <cmath>
#include <limits>

namespace soramine::settings {

namespace {

enum class Keys { Any, Digits, DigitsAndMinus };

// The limits are inclusive. refuseZero takes 0 out of a range that otherwise contains it, and
// first and second are the two lines of the message.
struct FieldRule {
    TextKey name;
    Keys keys;
    double min;
    double max;
    bool refuseZero;
    bool wholeNumber;
    const char *first;
    const char *second;
};

constexpr double kSingleMax = 1.401298E+38; // as written in the field's message
// The largest finite double: used as a range from -kAny to kAny it still refuses the infinities.
constexpr double kAny = std::numeric_limits<double>::max();

const FieldRule kRules[] = {
    {opt::txtMinutes, Keys::Any, 0, kSingleMax, false, false, "更新間隔の指定が正しくありません。",
     "0 以上の単精度浮動小数点数で指定して下さい。"},
    {opt::txtZoomImage, Keys::Any, 0, 10000, true, false, "画像倍率の指定が正しくありません。",
     "0～10000の整数で指定して下さい。"},
    {opt::txtMaxWidth, Keys::Digits, 1, 32767, false, true, "横幅の最大値の指定が正しくありません。",
     "1～ 32767の整数で指定して下さい。"},
    {opt::txtMaxHeight, Keys::Digits, 1, 32767, false, true, "高さの最大値の指定が正しくありません。",
     "1～ 32767の整数で指定して下さい。"},
    {opt::txtFixX, Keys::DigitsAndMinus, -32768, 32767, false, true, "X座標の指定が正しくありません。",
     "-32768～ 32767の整数で指定して下さい。"},
    {opt::txtFixY, Keys::DigitsAndMinus, -32768, 32767, false, true, "Y座標の指定が正しくありません。",
     "-32768～ 32767の整数で指定して下さい。"},
    {opt::txtBGM_PlayCount, Keys::Digits, 0, 32767, false, true, "再生回数の指定が正しくありません。",
     "0 ～ 32767の整数を指定して下さい。"},
    {opt::txtBGM_StartingEntry, Keys::Digits, 1, 32767, false, true, "曲の番号の指定が正しくありません。",
     "1 ～ 32767の整数を指定して下さい。"},
    {opt::txtMp_FastForward, Keys::Any, -kAny, kAny, false, false, "早送りの早さの指定が正しくありません。",
     "倍精度浮動小数点数で指定して下さい。"},
    {opt::txtMp_FastReverse, Keys::Any, -kAny, kAny, false, false, "巻き戻しの早さの指定が正しくありません。",
     "倍精度浮動小数点数で指定して下さい。"},
};

const FieldRule *ruleOf(const QString &field)
{
    // The first match wins, so a second entry for the same field would have no effect.
    for (const FieldRule &r : kRules)
        if (r.name == field)
            return &r;
    return nullptr;
}

} // namespace

bool isValidatedField(const QString &field) { return ruleOf(field) != nullptr; }

bool fieldAcceptsKey(const QString &field, QChar key)
{
    // Tested before the rule, since the digit filters below would refuse it.
    if (key == QLatin1Char('\b'))
        return true;
    const FieldRule *r = ruleOf(field);
    if (!r || r->keys == Keys::Any)
        return true;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // The filter sees the character but not its position, so it cannot tell "-5" from "5-";
    // judging the whole text is left to fieldNumber().
    return r->keys == Keys::DigitsAndMinus && key == QLatin1Char('-');
}

std::optional<double> fieldNumber(const QString &field, const QString &text)
{
    const FieldRule *r = ruleOf(field);
    double v = 0;
    // The order matters: v is compared only after the conversion has succeeded.
    if (!r || !platform::tryToDouble(text, &v) || v < r->min || v > r->max || (r->refuseZero && v == 0))
        return std::nullopt;
    // Whole-number fields: a pasted fraction is refused too, the key filter
    // keeps typed input whole.
    if (r->wholeNumber && v != std::floor(v))
        return std::nullopt;
    return v;
}

QString validateField(const QString &field, const QString &text)
{
    const FieldRule *r = ruleOf(field);
    // An empty answer means "no objection", which covers both a valid text and a field without a
    // rule.
    if (!r || fieldNumber(field, text))
        return QString();
    return QString::fromUtf8(r->first) + QLatin1Char('\n') + QString::fromUtf8(r->second);
}

} // namespace soramine::settings
