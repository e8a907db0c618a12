/*
 * Checks the order nameOrder gives to file names: numbers by value, letter case ignored, and a
 * fixed order where only case differs. The function returns indexes, which a helper turns back
 * into names to compare with the expected list.
 */
#include "platform/fs/name_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace soramine::platform;

namespace {

std::vector<std::string> ordered(const std::vector<std::string> &names)
{
    std::vector<std::string> out;
    // The callback hands out views into the caller's strings, so names must stay unchanged while
    // the order is made.
    for (int i : nameOrder(names.size(), [&](size_t k) { return std::string_view(names[k]); }))
        out.push_back(names[static_cast<size_t>(i)]);
    return out;
}

TEST(NameOrder, NamesAsPeopleReadThem)
{
    struct Case {
        const char *what;
        std::vector<std::string> given, expected;
    };
    // Plain byte order would fail here: it puts w10 and w100 before w8, and p01a.jpg before
    // p1.jpg.
    const Case cases[] = {
        {"digits as numbers", {"w100", "w8", "w10"}, {"w8", "w10", "w100"}},
        {"digits inside a name",
         {"p10.jpg", "p9.jpg", "p1.jpg", "p01a.jpg"},
         {"p1.jpg", "p01a.jpg", "p9.jpg", "p10.jpg"}},
        {"letter case ignored", {"b.jpg", "C.jpg", "a.jpg"}, {"a.jpg", "b.jpg", "C.jpg"}},
        {"case only: by bytes, whatever came first", {"a.jpg", "A.jpg"}, {"A.jpg", "a.jpg"}},
        {"case only, the other way in", {"A.jpg", "a.jpg"}, {"A.jpg", "a.jpg"}},
        {"case and digits", {"IMG10.png", "img9.png", "Img1.png"}, {"Img1.png", "img9.png", "IMG10.png"}},
        {"Japanese: kana before kanji, numbers in them",
         {"写真10.jpg", "写真2.jpg", "しゃしん.jpg", "カメラ.jpg"},
         {"カメラ.jpg", "しゃしん.jpg", "写真2.jpg", "写真10.jpg"}},
        {"bytes that are not UTF-8 keep a place", {"b", "\xff", "a"}, {"a", "b", "\xff"}},
        {"one name", {"x"}, {"x"}},
        {"none", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ordered(c.given), c.expected) << c.what;
}

// Enough names that the keys are made on several threads: the pieces join
// in order.
TEST(NameOrder, ManyNamesInOrder)
{
    std::vector<std::string> names;
    // The names go in from the highest number down, so leaving them as they came fails at once.
    for (int i = 20000; i >= 1; --i)
        names.push_back("p" + std::to_string(i) + ".jpg");
    const std::vector<std::string> got = ordered(names);
    ASSERT_EQ(got.size(), names.size());
    // Place 0 must hold p1.jpg and place 19999 p20000.jpg. The assertion stops at the first wrong
    // name instead of reporting thousands.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], "p" + std::to_string(i + 1) + ".jpg") << i;
}

} // namespace
