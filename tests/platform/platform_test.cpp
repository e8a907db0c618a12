// Units and number rules, the error box, the prompt scripts, the lock and
// the settings location.
#include "platform/config_location.h"
#include "platform/errors.h"
#include "platform/heap_memory.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "platform/single_instance.h"
#include "platform/units.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace soramine;

namespace {

struct RoundCase {
    double value;
    qint32 expected;
};

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, RoundsHalvesToEven) { EXPECT_EQ(platform::roundToInt32(GetParam().value), GetParam().expected); }

// Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2 and -0.5 gives 0. The values
// just beside a half, 2.4999 and 2.5001, show that anything else goes to the nearest number.
INSTANTIATE_TEST_SUITE_P(Values, RoundTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-2.6, -3}));

TEST(Units, RangesOverflow)
{
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 lies
    // between 32767 and the even 32768 and overflows.
    EXPECT_EQ(platform::roundToInt16(32767.4), 32767);
    EXPECT_EQ(platform::roundToInt16(-32768.5), -32768); // halves to even
    EXPECT_THROW(platform::roundToInt16(32767.5), platform::RuntimeError);
    // The sum is 2147483648.5, which rounds to 2147483648, one more than 32 bits can hold.
    EXPECT_THROW(platform::roundToInt32(2147483647.5 + 1), platform::RuntimeError);
    try {
        platform::roundToInt16(40000);
        // Reached when nothing was thrown; without it, a missing error would let the test pass.
        FAIL();
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number, platform::ErrOverflow);
    }
}

TEST(Units, IntegerDivisionRoundsItsOperandsAndCutsTowardZero)
{
    EXPECT_EQ(platform::intDiv(7, 2), 3);
    // -3.5 is cut to -3; rounding down would give -4.
    EXPECT_EQ(platform::intDiv(-7, 2), -3);
    EXPECT_EQ(platform::intDiv(7.5, 2), 4);   // 8 \ 2
    // Both operands are halves and go to the even side before the division, so 6 by 2 gives 3.
    // Dividing first would give 2.6 and then 2.
    EXPECT_EQ(platform::intDiv(6.5, 2.5), 3); // 6 \ 2
    EXPECT_EQ(platform::intDiv(4500, 15), 300);
    EXPECT_THROW(platform::intDiv(1, 0.4), platform::RuntimeError); // the divisor rounds to 0
}

TEST(Units, TwipsAndPixels)
{
    EXPECT_EQ(platform::kTwipsPerPixel, 15);
    EXPECT_EQ(platform::twipsToPixels(3000), 200);
    // 22.5 / 15 is 1.5 and 37.5 / 15 is 2.5. Both become 2, so the conversion to pixels follows
    // the same rule for halves as the rounding functions.
    EXPECT_EQ(platform::twipsToPixels(22.5), 2); // 1.5 rounds to 2
    EXPECT_EQ(platform::twipsToPixels(37.5), 2); // 2.5 rounds to 2
    EXPECT_DOUBLE_EQ(platform::pixelsToTwips(200), 3000);
}

TEST(Units, NumbersFromText)
{
    EXPECT_FLOAT_EQ(platform::toSingle(QStringLiteral("10")), 10.0f);
    EXPECT_FLOAT_EQ(platform::toSingle(QStringLiteral(" 0.5 ")), 0.5f);
    EXPECT_FLOAT_EQ(platform::toSingle(QStringLiteral("-2")), -2.0f);
    EXPECT_FLOAT_EQ(platform::toSingle(QStringLiteral("1e1")), 10.0f);
    // Text that is empty or blank, or has letters, a comma, a unit or a hexadecimal prefix, is
    // refused. 1e99 is a well-formed number but too large for a single.
    for (const char *bad : {"", " ", "abc", "1,5", "10s", "0x10", "1e99"}) {
        try {
            platform::toSingle(QString::fromLatin1(bad));
            // Notes the failure and goes on, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const platform::RuntimeError &e) {
            // Either error number will do: the check does not tie a text to one of the two.
            EXPECT_TRUE(e.number == platform::ErrTypeMismatch || e.number == platform::ErrOverflow) << bad;
        }
    }
    // The text is read as a number and then rounded, so 2.5 gives 2; 40000 can be read but does
    // not fit 16 bits.
    EXPECT_EQ(platform::toInt16(QStringLiteral("2.5")), 2);
    EXPECT_THROW(platform::toInt16(QStringLiteral("40000")), platform::RuntimeError);
    EXPECT_EQ(platform::singleToText(4500.0f), QStringLiteral("4500"));
    // 0.1f is not exactly 0.1, and printed with the digits of a double it would show the
    // difference. The text has to keep to single precision.
    EXPECT_EQ(platform::singleToText(0.1f), QStringLiteral("0.1"));
}

TEST(Errors, ReportFormat)
{
    platform::ScriptedPrompt prompt;
    // Made from its number alone, this error gets its message and source filled in; the one below
    // brings its own. The box text is "Error", the number, a line break and the message, and the
    // source ends up in the title.
    platform::reportRuntimeError(prompt, platform::RuntimeError::fromNumber(platform::ErrDivisionByZero));
    platform::reportRuntimeError(
        prompt, platform::RuntimeError(4, QStringLiteral("could not open"), QStringLiteral("MediaPlayer")));
    // Stops the test here when a box is missing, since the lines below index the list.
    ASSERT_EQ(prompt.boxes().size(), 2);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("Error11\n0 で除算しました。"));
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("Error-ソラミネ"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Critical);
    EXPECT_EQ(prompt.boxes()[1].text, QStringLiteral("Error4\ncould not open"));
    EXPECT_EQ(prompt.boxes()[1].title, QStringLiteral("Error-MediaPlayer"));
}

TEST(Prompt, ScriptedAnswersThenDefaults)
{
    platform::ScriptedPrompt prompt;
    prompt.answer(platform::PromptAnswer::Ok);
    // The last field is the answer the box falls back on; Cancel is chosen here because it differs
    // from the scripted Ok.
    const platform::PromptBox ask{QStringLiteral("本当に削除してもよろしいですか？"), platform::kProgramTitle,
                                  platform::PromptIcon::Question, platform::PromptButtons::OkCancel,
                                  platform::PromptAnswer::Cancel};
    EXPECT_EQ(prompt.show(ask), platform::PromptAnswer::Ok);
    // The one scripted answer is used up, so the box's own default is given.
    EXPECT_EQ(prompt.show(ask), platform::PromptAnswer::Cancel);
    // Typed texts are queued apart from the answers to boxes.
    prompt.type(QStringLiteral("旅行"));
    EXPECT_EQ(prompt.input({QStringLiteral("名前"), platform::kProgramTitle, QString()}), QStringLiteral("旅行"));
    // No typed text is left, so the input's own default comes back, here an empty text.
    EXPECT_EQ(prompt.input({QStringLiteral("名前"), platform::kProgramTitle, QString()}), QString());
    // Boxes and inputs are recorded whether a script or a default answered them.
    EXPECT_EQ(prompt.boxes().size(), 2);
    EXPECT_EQ(prompt.inputs().size(), 2);
}

TEST(Prompt, LoggingPromptWritesOneLinePerBoxAndAnswersFromItsFile)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log")), answers = dir.filePath(QStringLiteral("answers"));
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // One line for each question, in order: the name of an answer for a box, and "text:" before
    // what is typed into an input.
    a.write("Yes\ntext:新しい設定\n");
    a.close();
    platform::LoggingPrompt prompt(log, answers);
    EXPECT_EQ(prompt.show({QStringLiteral("二行\nです"), QStringLiteral("t"), platform::PromptIcon::Question,
                           platform::PromptButtons::YesNo, platform::PromptAnswer::No}),
              platform::PromptAnswer::Yes);
    EXPECT_EQ(prompt.input({QStringLiteral("p"), QStringLiteral("t"), QString()}), QStringLiteral("新しい設定"));
    // The answers file has run out by now, so this box gets its default, which is Ok when none is
    // given.
    EXPECT_EQ(prompt.show({QStringLiteral("x"), QStringLiteral("t"), platform::PromptIcon::Exclamation}),
              platform::PromptAnswer::Ok);
    QFile l(log);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(l.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The fields are separated by tabs, with the answer last. The line break inside the first text
    // is written as a backslash and an n, so a box never takes more than one line of the log.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("box\tquestion\tt\t二行\\nです\tYes"),
                           QStringLiteral("input\tt\tp\t新しい設定"), QStringLiteral("box\texclamation\tt\tx\tOk")}));
}

TEST(SingleInstance, SecondLockIsRefusedUntilTheFirstIsReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    {
        // The inner block bounds the lock's life: first is destroyed at its end, and that releases
        // the lock for third.
        platform::SingleInstance first(path);
        ASSERT_TRUE(first.acquire());
        // Another process holding it: ask a child to try.
        QProcess child;
        // The shell checks that the lock file exists and is not empty, and reports it through its
        // exit code.
        child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("test -s '%1'").arg(path)});
        child.waitForFinished();
        EXPECT_EQ(child.exitCode(), 0) << "the lock file holds the owner";
        platform::SingleInstance second(path);
        // Refused although both objects belong to the same process: holding the lock is a matter
        // of the object, not of the process.
        EXPECT_FALSE(second.acquire());
    }
    platform::SingleInstance third(path);
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, AStaleLockOfADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    // A process that takes the lock and dies without releasing it.
    QProcess child;
    // Ends at once, so that its process id belongs to nobody by the time the lock file is written.
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    child.waitForFinished();
    // QProcess gives 0 as the id once the program has ended, and then 999999 is written instead.
    const qint64 deadPid = child.processId() ? child.processId() : 999999;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines: the owner's process id, its program name and its host. The host is this
    // machine's, because a process id can only be looked up on the machine it belongs to.
    f.write(QByteArray::number(deadPid > 0 ? deadPid : 999999) + "\nsoramine\n" + QSysInfo::machineHostName().toUtf8()
            + "\n");
    // Closing writes the buffered lines out; the lock must find them in the file when it looks for
    // its owner.
    f.close();
    platform::SingleInstance instance(path);
    EXPECT_TRUE(instance.acquire());
}

TEST(SingleInstance, DefaultLockLivesInTheRuntimeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        GTEST_SKIP() << "no XDG_RUNTIME_DIR";
    EXPECT_TRUE(platform::SingleInstance::defaultLockPath().startsWith(runtime + QLatin1Char('/')));
}

TEST(ConfigLocation, FollowsXdgConfigHomeAndRemovesTheWholeFolder)
{
    QTemporaryDir dir;
    // The environment belongs to the whole process, so the value is kept here and set again at the
    // end for the tests that follow.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The paths checked below come from this value, so it has to be set before they are asked for.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(platform::settingsFolder(), dir.path() + QStringLiteral("/soramine"));
    EXPECT_EQ(platform::settingsFilePath(), dir.path() + QStringLiteral("/soramine/settings.ini"));
    EXPECT_FALSE(platform::removeSettingsArea()) << "nothing to remove";
    ASSERT_TRUE(QDir().mkpath(platform::settingsFolder()));
    QFile f(platform::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Lies beside the soramine folder in the same configuration folder, to show that the removal
    // stops at the program's own folder.
    QFile other(dir.filePath(QStringLiteral("other.ini")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_TRUE(platform::removeSettingsArea());
    EXPECT_FALSE(QFile::exists(platform::settingsFolder()));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("other.ini")))) << "nothing else is touched";
    qputenv("XDG_CONFIG_HOME", old);
}

TEST(Clock, TestClockWrapsAtMidnight)
{
    platform::TestClock clock;
    clock.set(86399.5);
    clock.advance(1.0);
    // 86399.5 + 1 is 86400.5, and taking off the 86400 seconds of a day leaves 0.5.
    EXPECT_FLOAT_EQ(clock.timeOfDay(), 0.5f);
    platform::SystemClock system;
    EXPECT_GE(system.timeOfDay(), 0.0f);
    // Midnight is 0, so 86400 itself is never a time of day.
    EXPECT_LT(system.timeOfDay(), 86400.0f);
}

TEST(Random, UniformInUnitIntervalAndReseedable)
{
    platform::StdRandom r;
    r.seed(42);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        const double v = r.next();
        ASSERT_GE(v, 0.0);
        // The upper end is excluded: a number may be 0 but not 1.
        ASSERT_LT(v, 1.0);
        first.push_back(v);
    }
    r.seed(42);
    // The same seed starts the same sequence again, after 1000 numbers have been taken.
    EXPECT_EQ(r.next(), first[0]);
}

TEST(Random, NumbersLookedAtAheadAreTheOnesTakenNext)
{
    platform::StdRandom r;
    r.seed(7);
    // Looked at out of order and more than once: the sequence is unchanged.
    const double third = r.peek(2), first = r.peek(0);
    EXPECT_EQ(r.peek(2), third);
    // Has the same seed but is never looked ahead in, so it gives the plain sequence to compare
    // with.
    platform::StdRandom plain;
    plain.seed(7);
    EXPECT_EQ(first, plain.next());
    EXPECT_EQ(r.next(), first);
    EXPECT_EQ(r.peek(1), third) << "one taken: what was two ahead is one ahead";
    // One number has been taken from each generator, so these are the second to the sixth. They
    // cover both the ones kept from looking ahead and newly drawn ones.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.next(), plain.next()) << i;

    // A new seed forgets what was looked at.
    r.peek(3);
    r.seed(7);
    plain.seed(7);
    EXPECT_EQ(r.next(), plain.next());
}

// The heap's tuning takes effect: a block of 1 MiB and more is mapped from
// the system, even after a larger block was freed (the C library's default
// would have raised its threshold to that block's size and kept the next one
// in the heap, where it stays when freed).
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(HeapMemory, BlocksOfAMebibyteAreMappedAfterALargerOneWasFreed)
{
    platform::tuneHeapForPictures();
    // The volatile pointer keeps the compiler from dropping an allocation that is never used.
    void *volatile larger = std::malloc(size_t{8} << 20);
    ASSERT_NE(larger, nullptr);
    std::free(larger);
    // hblkhd is the number of bytes in blocks mapped directly from the system, so its growth shows
    // where the next block was put.
    const size_t mappedBefore = mallinfo2().hblkhd;
    // 2 MiB lies between the 1 MiB limit and the 8 MiB block just freed: it is mapped only if
    // freeing the larger one did not raise the limit.
    void *volatile block = std::malloc(size_t{2} << 20);
    ASSERT_NE(block, nullptr);
    // Read while the block is still held, because freeing a mapped block gives it back and lowers
    // the count.
    const size_t mappedWith = mallinfo2().hblkhd;
    std::free(block);
    // At least, not exactly: a mapping also holds the allocator's header and is rounded up to
    // whole pages.
    EXPECT_GE(mappedWith - mappedBefore, size_t{2} << 20);
    platform::releaseFreeHeap(); // callable at any time
}
#endif

} // namespace
