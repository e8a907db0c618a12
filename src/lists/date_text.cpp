/*
 * Reads a text as at most two blank-separated parts, an optional date and then an optional time,
 * with next counting the parts used. The result is written only once every part has been accepted.
 */
#include "date_text.h"

#include <QRegularExpression>

namespace soramine::lists {

bool parseDateText(const QString &text, QDateTime *result)
{
    static const QRegularExpression dateForm(QStringLiteral(R"(^(\d{1,2}|\d{4})[/-](\d{1,2})[/-](\d{1,2})$)"));
    static const QRegularExpression timeForm(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$)"));
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    qsizetype next = 0;
    const QRegularExpressionMatch d = dateForm.match(parts.at(0));
    if (d.hasMatch()) {
        int year = d.captured(1).toInt();
        // The length of the text decides, not the value: "01" becomes 2001 and "30" becomes 1930,
        // while "0001" stays year 1.
        if (d.capturedLength(1) <= 2)
            year += year < 30 ? 2000 : 1900;
        date = QDate(year, d.captured(2).toInt(), d.captured(3).toInt());
        if (!date.isValid())
            return false;
        ++next;
    }
    // When the first part was no date, next is still 0 and that same part is tried as a time.
    if (next < parts.size()) {
        const QRegularExpressionMatch t = timeForm.match(parts.at(next));
        if (!t.hasMatch())
            return false;
        time = QTime(t.captured(1).toInt(), t.captured(2).toInt(), t.capturedLength(3) ? t.captured(3).toInt() : 0);
        if (!time.isValid())
            return false;
        ++next;
    }
    // Rejects a leftover part, as in "8:45 01/4/13", where the time uses the first part and the
    // date remains.
    if (next != parts.size())
        return false;
    *result = QDateTime(date, time, Qt::LocalTime);
    return true;
}

QString dateText(const QDateTime &value) { return value.toString(QStringLiteral("yyyy/M/d H:mm:ss")); }

} // namespace soramine::lists
