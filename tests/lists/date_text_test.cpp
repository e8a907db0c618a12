#include "lists/date_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine::lists;

namespace {

TEST(DateText, JapaneseForms)
{
    struct Case {
        const char *text;
        QDate date;
        QTime time;
    };
    const Case valid[] = {
        {"00/1/1 0:00:00", {2000, 1, 1}, {0, 0, 0}},   {"01/12/31 23:59:59", {2001, 12, 31}, {23, 59, 59}},
        {"29/2/28 1:02:03", {2029, 2, 28}, {1, 2, 3}}, {"30/1/1", {1930, 1, 1}, {0, 0}},
        {"99/12/31 8:45", {1999, 12, 31}, {8, 45}},    {"2001/4/13 8:45:00", {2001, 4, 13}, {8, 45}},
        {"1850-01-02", {1850, 1, 2}, {0, 0}},          {"  01/4/13 8:45:00  ", {2001, 4, 13}, {8, 45}},
        {"8:45:00", {1899, 12, 30}, {8, 45}},          {"00/2/29", {2000, 2, 29}, {0, 0}},
    };
    for (const Case &c : valid) {
        QDateTime got;
        ASSERT_TRUE(parseDateText(QString::fromUtf8(c.text), &got)) << c.text;
        EXPECT_EQ(got, QDateTime(c.date, c.time, Qt::LocalTime)) << c.text;
    }
    for (const char *bad : {"", "   ", "01/13/1", "01/2/30", "01/1/1 24:00:00", "01/1/1 1:60", "abc", "01/1", "001/1/1",
                            "01/1/1 8:45:00 x", "01/1/18:45", ",2", ",", "1,2", "01/1/1 ,2"}) {
        QDateTime untouched(QDate(2020, 1, 1), QTime(0, 0));
        EXPECT_FALSE(parseDateText(QString::fromUtf8(bad), &untouched)) << bad;
        EXPECT_EQ(untouched.date(), QDate(2020, 1, 1));
    }
    EXPECT_EQ(dateText(QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59))), QStringLiteral("2001/12/31 23:59:59"));
}

} // namespace
