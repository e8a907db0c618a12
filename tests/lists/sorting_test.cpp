/*
 * Checks the sorting code against an independent yardstick: a plain recursive partition sort whose
 * exact result, including where equal keys land, the play list and string list sorts must
 * reproduce. Input paths go into a play list or string list, are sorted, shuffled or ordered, and
 * are read back for comparison. Play list positions count from 1 and string list positions from 0,
 * both with inclusive bounds, so a range shifts by one between them. Random inputs come from fixed
 * seeds, which makes a failing sort repeatable. The last tests cover shuffling, the list box sort
 * with its busy pointer, and the options that choose between sorting, shuffling and leaving a list
 * alone.
 */
#include "core/play_list.h"
#include "lists/sorting.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/qt_printers.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace soramine;
using namespace soramine::lists;

namespace {

core::PlayList playList(const QStringList &paths)
{
    core::PlayList list;
    for (const QString &p : paths)
        list.add(p);
    return list;
}

// Reads positions 1 to count, since a play list counts from 1; entry k of the result is position k
// + 1 of the list.
QStringList paths(const core::PlayList &list)
{
    QStringList result;
    for (int i = 1; i <= list.count(); ++i)
        result.append(list.path(i));
    return result;
}

// The partition scheme written out plainly, comparing texts one pair at a time.
void referenceSort(QStringList &v, int lo, int hi, SortOrder order)
{
    // Stops at empty ranges as well as single entries: the recursion below passes lo - 1 as the
    // upper bound when no entry sorts before the pivot.
    if (lo >= hi)
        return;
    // The middle entry becomes the pivot and waits at lo. This choice decides where equal keys
    // end, so another pivot would still sort correctly but give a different expected list.
    v.swapItemsAt(lo, (lo + hi) / 2);
    int last = lo;
    // At each step the entries lo + 1 to last sort strictly before the pivot and those from last +
    // 1 to i - 1 do not. The comparison result is matched with the order itself, so ascending has
    // to be -1 and descending 1. An equal key gives 0, matches neither, and stays where it is.
    for (int i = lo + 1; i <= hi; ++i)
        if (compareText(v[i], v[lo]) == order)
            v.swapItemsAt(++last, i);
    // Entry last is the final one that sorts before the pivot, so this swap puts the pivot in its
    // final place. It is then left out of both recursive calls, which makes every call smaller.
    // When all keys are equal, last stays at lo and each level removes one entry only.
    v.swapItemsAt(lo, last);
    referenceSort(v, lo, last - 1, order);
    referenceSort(v, last + 1, hi, order);
}

// Paths from a small pool of names in varying case, so many keys are equal.
QStringList randomPaths(int count, int distinct, unsigned seed)
{
    // A fixed seed gives the same paths on every run, so a mismatch can be reproduced.
    std::mt19937 gen(seed);
    QStringList result;
    for (int i = 0; i < count; ++i) {
        // Seven albums times the distinct names bound the number of different keys once case is
        // ignored: distinct = 5 gives at most 35 keys, so 200 paths must contain many equal ones.
        QString p = QStringLiteral("/写真/Album%1/img%2.jpg").arg(gen() % 7).arg(gen() % distinct);
        // One number is drawn per character, also for those without an upper case. Paths with
        // equal keys therefore mostly differ in spelling, which makes their relative order visible
        // in the comparison.
        for (QChar &c : p)
            if (gen() % 2)
                c = c.toUpper();
        result.append(p);
    }
    return result;
}

TEST(Sorting, ComparisonIgnoresCaseAndUsesTheJapaneseOrder)
{
    EXPECT_EQ(compareText(QStringLiteral("/p/A.jpg"), QStringLiteral("/p/a.JPG")), 0);
    EXPECT_EQ(compareText(QStringLiteral("/p/a.jpg"), QStringLiteral("/p/B.jpg")), -1);
    EXPECT_EQ(compareText(QStringLiteral("/p/b.jpg"), QStringLiteral("/p/A.jpg")), 1);
    EXPECT_EQ(compareText(QStringLiteral("あ"), QStringLiteral("い")), -1);
    // The sorts' keys hold nothing for control characters: such a text equals
    // the empty one, both ways, and the sorts agree with the comparison.
    EXPECT_EQ(compareText(QString(), QStringLiteral("\x01")), 0);
    EXPECT_EQ(compareText(QStringLiteral("\x04"), QString()), 0);
    QStringList mixed{QStringLiteral("z"), QStringLiteral("\x01"), QString(), QStringLiteral("\x04"),
                      QStringLiteral("01")};
    // The bounds are inclusive and count from 0, so 0 to 4 covers all five texts. The loop below
    // only asks that no neighbour pair is inverted; it leaves the order among the three texts that
    // compare equal open.
    quickSortStrings(mixed, 0, 4, kAscending);
    for (int i = 1; i < 5; ++i)
        EXPECT_LE(compareText(mixed[i - 1], mixed[i]), 0) << i;
}

TEST(Sorting, AscendingAndDescendingByTheWholePath)
{
    const QStringList input{QStringLiteral("C:/p/b.jpg"), QStringLiteral("C:/p/A.jpg"), QStringLiteral("C:/p/c.jpg")};
    core::PlayList list = playList(input);
    quickSortPlayList(list, 1, 3, kAscending);
    EXPECT_EQ(paths(list),
              (QStringList{QStringLiteral("C:/p/A.jpg"), QStringLiteral("C:/p/b.jpg"), QStringLiteral("C:/p/c.jpg")}));
    // Starts from the ascending result of the first sort, so all of the list has to turn round.
    quickSortPlayList(list, 1, 3, kDescending);
    EXPECT_EQ(paths(list),
              (QStringList{QStringLiteral("C:/p/c.jpg"), QStringLiteral("C:/p/b.jpg"), QStringLiteral("C:/p/A.jpg")}));

    // By file name alone b.jpg would come before z.jpg. The whole path compares "a/z.jpg" with
    // "b.jpg" after the common "C:/p/", so the file in folder a comes first.
    core::PlayList mixed = playList({QStringLiteral("C:/p/b.jpg"), QStringLiteral("C:/p/a/z.jpg")});
    quickSortPlayList(mixed, 1, 2, kAscending);
    EXPECT_EQ(mixed.path(1), QStringLiteral("C:/p/a/z.jpg")) << "the folder name decides before the file name";
}

TEST(Sorting, EqualKeysEndAsThePartitionLeavesThem)
{
    // Three equal keys: the middle one comes first.
    core::PlayList list = playList({QStringLiteral("/abc"), QStringLiteral("/ABC"), QStringLiteral("/Abc")});
    // The middle position (1 + 3) / 2 = 2 holds "/ABC", which changes places with "/abc" at
    // position 1. No key compares as smaller, so nothing else moves; the remaining range 2 to 3
    // has its middle at 2 and swaps that entry with itself.
    quickSortPlayList(list, 1, 3, kAscending);
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/ABC"), QStringLiteral("/abc"), QStringLiteral("/Abc")}));
    QStringList strings{QStringLiteral("/abc"), QStringLiteral("/ABC"), QStringLiteral("/Abc")};
    // The same trace with bounds from 0: the middle is (0 + 2) / 2 = 1. The direction makes no
    // difference, because equal keys match neither order.
    quickSortStrings(strings, 0, 2, kDescending);
    EXPECT_EQ(strings, (QStringList{QStringLiteral("/ABC"), QStringLiteral("/abc"), QStringLiteral("/Abc")}));
}

TEST(Sorting, SameOrderAsThePlainPartitionScheme)
{
    // The bounds lo and hi are play list positions counted from 1; the string sorts get them
    // reduced by one.
    struct Case {
        int count, distinct, lo, hi;
        SortOrder order;
    };
    // The row with 50 to 250 out of 300 sorts an inner range only. Since whole lists are compared,
    // it also shows that the entries outside the range stay in place.
    const Case cases[] = {
        {2, 2, 1, 2, kAscending},
        {17, 3, 1, 17, kAscending},
        {200, 5, 1, 200, kDescending},
        {500, 1000, 1, 500, kAscending},
        {300, 2, 50, 250, kAscending},
        {3000, 40, 1, 3000, kAscending},
        {40000, 3000, 1, 40000, kDescending}, // large enough for the parallel parts
        {2500, 1, 1, 2500, kAscending},       // all keys equal
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        const QStringList input = randomPaths(c.count, c.distinct, seed++);
        QStringList expected = input;
        // Shifting both bounds by one keeps the same middle entry: positions 50 and 250 give 150,
        // indexes 49 and 249 give 149, which is that same entry. Without this the equal keys would
        // end in different places.
        referenceSort(expected, c.lo - 1, c.hi - 1, c.order);
        core::PlayList list = playList(input);
        quickSortPlayList(list, c.lo, c.hi, c.order);
        EXPECT_EQ(paths(list), expected) << c.count << " paths, " << c.distinct << " distinct, " << c.lo << ".."
                                         << c.hi;
        QStringList strings = input;
        quickSortStrings(strings, c.lo - 1, c.hi - 1, c.order);
        EXPECT_EQ(strings, expected) << c.count << " strings";
    }
}

TEST(Sorting, AFolderSharedByAllPathsSortsAsTheWholePaths)
{
    // The keys are made of what follows the folder all paths share; the
    // order must be that of the whole paths, also for names whose first
    // character's weight depends on what stands before it (a long vowel
    // mark, an iteration mark, a combining mark) and for names that share
    // more than the folder.
    const QStringList fragments{QStringLiteral("ー"),   QStringLiteral("ゝ"),   QStringLiteral("\u3099"),
                                QStringLiteral("カー"), QStringLiteral("かあ"), QStringLiteral("ｶｰ"),
                                QStringLiteral("Ａ"),   QStringLiteral("a"),    QStringLiteral("B"),
                                QStringLiteral("10"),   QStringLiteral("9"),    QStringLiteral("é"),
                                QStringLiteral("e"),    QStringLiteral("-"),    QStringLiteral(" ")};
    struct Case {
        const char *what;
        QString folder;
        int count;
    };
    const Case cases[] = {
        {"one folder", QStringLiteral("/写真/アルバム/"), 400},
        {"the names share more than the folder", QStringLiteral("/p/img"), 300},
        {"no folder at all", QString(), 300},
        {"a folder ending in a long vowel mark", QStringLiteral("/データー/"), 300},
        {"many, for the parallel keys", QStringLiteral("/home/user/pictures/"), 9000},
    };
    // Seeded once for all cases, so the names of a case depend on the draws made before it.
    // Inserting a case or changing a count changes the input of those that follow.
    std::mt19937 gen(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList input;
        // Each name is one to three fragments plus ".jpg". The 15 fragments allow at most 15 + 225
        // + 3375 = 3615 names, so the case with 9000 paths is bound to contain exact duplicates.
        for (int i = 0; i < c.count; ++i) {
            QString name = c.folder;
            for (int k = 0, n = 1 + int(gen() % 3); k < n; ++k)
                name += fragments.at(int(gen() % fragments.size()));
            input.append(name + QStringLiteral(".jpg"));
        }
        for (const SortOrder order : {kAscending, kDescending}) {
            QStringList expected = input;
            referenceSort(expected, 0, int(expected.size()) - 1, order);
            core::PlayList list = playList(input);
            quickSortPlayList(list, 1, list.count(), order);
            EXPECT_EQ(paths(list), expected);
        }
    }
}

TEST(Sorting, TrivialRangesAreLeftAlone)
{
    core::PlayList one = playList({QStringLiteral("/b")});
    quickSortPlayList(one, 1, 1, kAscending);
    EXPECT_EQ(one.path(1), QStringLiteral("/b"));
    // The two entries are out of order on purpose: a sort that ignored the bounds would swap them
    // and be noticed. The first call has lo above hi, the second covers a single entry.
    core::PlayList two = playList({QStringLiteral("/b"), QStringLiteral("/a")});
    quickSortPlayList(two, 2, 1, kAscending);
    quickSortPlayList(two, 1, 1, kAscending);
    EXPECT_EQ(paths(two), (QStringList{QStringLiteral("/b"), QStringLiteral("/a")}));
    core::PlayList empty;
    // For an empty list the usual range from 1 to count becomes 1 to 0, which has to be accepted.
    quickSortPlayList(empty, 1, 0, kAscending);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Sorting, AMillionEqualKeysNeitherOverflowNorTakeQuadraticTime)
{
    const int n = 1000000;
    core::PlayList list;
    for (int i = 0; i < n; ++i)
        list.add(i % 2 ? QStringLiteral("/same.jpg") : QStringLiteral("/SAME.jpg"));
    // Taking one entry off per level, as the plain scheme does with equal keys, would need a
    // recursion a million deep and about n * n / 2 = 500,000,000,000 comparisons. This input
    // finishes only if equal keys are handled in another way.
    quickSortPlayList(list, 1, n, kAscending);
    EXPECT_EQ(list.count(), n);
    // The middle of the range comes to its front: position (1 + n) / 2, which
    // held the lower-case text.
    EXPECT_EQ(list.path(1), QStringLiteral("/same.jpg"));
    // Even i adds the upper-case text and odd i the lower-case one, half a million each. Counting
    // one spelling shows that no entry was lost or duplicated while the keys were all equal.
    int lower = 0;
    for (int i = 1; i <= n; ++i)
        lower += list.path(i) == QStringLiteral("/same.jpg");
    EXPECT_EQ(lower, n / 2) << "a permutation of the input";
}

TEST(Sorting, ShuffleIsAUniformPermutation)
{
    platform::TestClock clock;
    platform::StdRandom random;
    std::map<QString, int> seen;
    const QStringList input{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    for (int i = 0; i < 6000; ++i) {
        clock.set(static_cast<float>(i));
        core::PlayList list = playList(input);
        // Reseeding from a test clock that moves gives a new sequence each time.
        shufflePlayList(list, random, clock);
        QStringList out = paths(list);
        // Three different entries in the result mean that none was dropped or repeated.
        ASSERT_EQ(QSet<QString>(out.begin(), out.end()).size(), 3);
        ++seen[out.join(QString())];
    }
    // An order that never came up has no entry in the map and would escape the loop below, so the
    // number of orders is checked first. With 6000 shuffles and 6 orders each is expected about
    // 1000 times; the standard deviation is about 29, so the limits lie some five deviations away.
    EXPECT_EQ(seen.size(), 6u);
    for (const auto &[order, times] : seen) {
        EXPECT_GT(times, 850) << order.toStdString();
        EXPECT_LT(times, 1150) << order.toStdString();
    }
}

TEST(Sorting, ShuffleReseedsAndKeepsEveryEntry)
{
    platform::TestClock clock;
    platform::SequenceRandom zeros{{0.0}};
    core::PlayList list = playList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    shufflePlayList(list, zeros, clock);
    EXPECT_EQ(zeros.seeds, 1);
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}))
        << "drawing 0 each time takes the first remaining entry";
    // A draw just below 1 is the upper edge of the random range; all three entries must still be
    // there afterwards.
    platform::SequenceRandom high{{0.999999}};
    shufflePlayList(list, high, clock);
    EXPECT_EQ(list.count(), 3);
    core::PlayList empty;
    shufflePlayList(empty, zeros, clock);
    EXPECT_TRUE(empty.isEmpty());
}

// Records every busy state in the order it is set, so a test sees both the number of calls and
// their sequence.
class CountingPointer : public BusyPointer {
public:
    void setBusy(bool busy) override { states.append(busy); }
    QList<bool> states;
};

TEST(Sorting, ListBoxSortIsAscendingWithTheBusyPointer)
{
    QStringList lines{QStringLiteral("/p/c.jpg"), QStringLiteral("/p/B.jpg"), QStringLiteral("/p/a.jpg"),
                      QStringLiteral("/p/b.JPG"), QStringLiteral("/p/A.jpg")};
    CountingPointer pointer;
    sortListBox(lines, &pointer);
    // Exactly two calls, on and then off: the pointer must not stay busy after the sort.
    EXPECT_EQ(pointer.states, (QList<bool>{true, false}));
    ASSERT_EQ(lines.size(), 5);
    // Each pair that differs only in case is compared as a set, because this test fixes which
    // places the pair takes but not the order within it.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.begin() + 2),
              (QSet<QString>{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/A.jpg")}));
    EXPECT_EQ(QSet<QString>(lines.begin() + 2, lines.begin() + 4),
              (QSet<QString>{QStringLiteral("/p/B.jpg"), QStringLiteral("/p/b.JPG")}));
    EXPECT_EQ(lines[4], QStringLiteral("/p/c.jpg"));
    QStringList none;
    // With no lines to sort, a null pointer is accepted for the busy pointer.
    sortListBox(none, nullptr);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Sorting, OrderingPolicy)
{
    enum Expect { Unchanged, Sorted, Shuffled };
    struct Case {
        soramine::settings::OptionButtonKey option;
        // These are check states: 0 is clear, 1 checked and 2 greyed. Each is set whatever the
        // option, so a row can show that a box has no effect under another option, as the first
        // row does.
        int descending, folderDepth, randomOnce;
        Expect expect;
    };
    const Case cases[] = {
        {opt::optNoSort, 1, 1, 1, Unchanged},
        {opt::optSortByFileName, 0, 0, 0, Sorted},
        {opt::optSortByFileName, 1, 0, 0, Sorted},
        {opt::optSortByFileName, 0, 1, 0, Unchanged}, // folder depth sorts while scanning, not at the end
        {opt::optSortByFileName, 0, 2, 0, Unchanged}, // a greyed box counts as set
        {opt::optSortRandom, 0, 0, 1, Shuffled},
        {opt::optSortRandom, 0, 0, 2, Shuffled},
        {opt::optSortRandom, 0, 0, 0, Unchanged},
    };
    const QStringList input{QStringLiteral("/b"), QStringLiteral("/c"), QStringLiteral("/a")};
    for (const Case &c : cases) {
        settings::OptionsModel options;
        options.setSelected(c.option, true);
        options.setCheckState(opt::chkSortDescending, c.descending);
        options.setCheckState(opt::chkSortFolderDepth, c.folderDepth);
        options.setCheckState(opt::chkSortRandom, c.randomOnce);
        core::PlayList list = playList(input);
        platform::TestClock clock;
        platform::SequenceRandom random{{0.9}};
        orderPlayList(list, options, random, clock);
        // Expected starts as the input, so rows marked Unchanged need no branch of their own.
        QStringList expected = input;
        if (c.expect == Sorted)
            expected = c.descending ? QStringList{QStringLiteral("/c"), QStringLiteral("/b"), QStringLiteral("/a")}
                                    : QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
        // The exact shuffled order is not fixed here. A single reseeding and a changed list show
        // that the shuffle ran, while the other branch requires that the random source was never
        // seeded.
        if (c.expect == Shuffled) {
            EXPECT_EQ(random.seeds, 1) << c.option.c_str();
            EXPECT_NE(paths(list), input) << c.option.c_str() << ": 0.9 draws the last remaining entry first";
        } else {
            EXPECT_EQ(paths(list), expected)
                << c.option.c_str() << " " << c.descending << c.folderDepth << c.randomOnce;
            EXPECT_EQ(random.seeds, 0);
        }
        // Folder depth mode needs both the file name option and a state above 0. The first row has
        // depth 1 but another option, so it has to report false.
        EXPECT_EQ(isFolderDepthMode(options),
                  c.option.name() == soramine::opt::optSortByFileName.name() && c.folderDepth > 0);
    }
}

} // namespace
