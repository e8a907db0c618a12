#pragma once
// Date-time texts as the add-folder dialog reads and shows them, in the
// Japanese way: year/month/day, then hours:minutes[:seconds], as in
// "01/4/13 8:45:00". A two-digit year 00-29 is 2000-2029, 30-99 is
// 1930-1999; four-digit years are taken as written. "-" may stand for "/".
// A text with only a date is midnight; a text with only a time lies on day 0
// (1899-12-30). Blanks around the text are ignored.
#include <QDateTime>
#include <QString>

namespace soramine::lists {

// False (and `result` unchanged) when the text is no valid date-time.
bool parseDateText(const QString &text, QDateTime *result);
// The text form of a date-time: "2001/12/31 23:59:59".
QString dateText(const QDateTime &value);

} // namespace soramine::lists
