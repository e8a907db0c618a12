// Plug-ins are kept in their box: what a plug-in forks ends with its host,
// however the host ends; a host that crashes while its child still holds its
// pipes is noticed at once, not at the time-out; what the host writes to its
// standard output and error never reaches the program's, and only its last
// bytes are kept. Several threads decode at once, each with a host of its own.
// A plug-in that hangs or crashes while it loads or looks at a file is set
// aside for the session, at the cost of one time-out; one that fails on one
// picture is tried again on the next.
#include "fake_wine.h"
#include "plugins/manager/kit.h"
#include "plugins/manager/susie.h"
#include "platform/prompt.h"
#include "support/plugin_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace soramine;
using namespace soramine::plugins;

namespace {

// Waits (without a limit the test would notice otherwise) until done() holds; false after 20 s.
template <typename Done>
bool waitUntil(Done done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

QByteArray spi(const char *name) { return QFile::encodeName(soramine::testing::spi(name)); }

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A process that is there and not a zombie.
bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// The parent of a process, -1 when it has gone.
pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : -1;
}

pid_t childNoted(const QString &picture)
{
    QFile note(picture + QStringLiteral(".child"));
    return note.open(QIODevice::ReadOnly) ? pid_t(note.readAll().trimmed().toInt()) : pid_t(-1);
}

// A copy of the kit of its own (its own hosts, its own time-out).
struct OwnKit {
    OwnKit() : copy(QStringLiteral(SORAMINE_TEST_KIT), fakes::FakeWine::Start::Ready, true)
    {
        kit = Kit::load(QFile::encodeName(copy.kit()));
    }
    fakes::FakeWine copy;
    std::unique_ptr<Kit> kit;
};

} // namespace

TEST(KitContainment, APluginsChildEndsWithItsHostHoweverTheHostEnds)
{
    enum class End { Crashes, Hangs, IsKilled };
    struct Case {
        const char *name;
        QByteArray content;
        End end;
        int32_t failure; // how the picture call ended
    };
    // The time-out is long for the crash, so that a crash noticed only at the
    // time-out shows as one.
    const Case cases[] = {
        {"crashes while its child holds the pipes", "GOOD crash", End::Crashes, SPI_CALL_CRASHED},
        {"does not answer in time", "GOOD hang", End::Hangs, SPI_CALL_TIMED_OUT},
        {"is killed (as with the program)", "GOOD picture", End::IsKilled, SPI_CALL_ANSWERED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picture.good"));
        ASSERT_NO_FATAL_FAILURE(writeFile(file, c.content));
        const QByteArray path = QFile::encodeName(file);
        OwnKit own;
        ASSERT_NE(own.kit, nullptr);
        const KitFunctions &kit = own.kit->functions();
        kit.setTimeout(c.end == End::Hangs ? 1500 : 60000);
        intptr_t handle = kit.load(spi("forks").constData());
        ASSERT_NE(handle, 0);
        const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(kit.isSupported(handle, path.constData(), fd), 1);
        close(fd);
        const pid_t child = childNoted(file);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(alive(child));
        const pid_t host = parentOf(child);
        ASSERT_GT(host, 0);
        if (c.end == End::IsKilled) {
            kill(host, SIGKILL);
        } else {
            void *info = nullptr, *bits = nullptr;
            EXPECT_NE(kit.picture(handle, path.constData(), 0, 0, &info, &bits, nullptr, 0), SPI_ALL_RIGHT);
            EXPECT_EQ(own.kit->lastCallFailure(), c.failure);
        }
        EXPECT_TRUE(waitUntil([&] { return !alive(child); })) << "the child has ended";
        EXPECT_FALSE(alive(host));
        kit.free(&handle);
    }
}

TEST(KitContainment, TheHostsOutputStaysOutOfTheProgramsAndItsEndIsKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.good"));
    ASSERT_NO_FATAL_FAILURE(writeFile(file, "GOOD picture"));
    const QByteArray path = QFile::encodeName(file);
    OwnKit own;
    ASSERT_NE(own.kit, nullptr);
    const KitFunctions &kit = own.kit->functions();
    // The program's own standard output and error go to a file meanwhile.
    const QString caught = dir.filePath(QStringLiteral("caught"));
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved[2] = {dup(1), dup(2)};
    const int into = open(QFile::encodeName(caught).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(into, 0);
    dup2(into, 1);
    dup2(into, 2);
    intptr_t handle = kit.load(spi("noisy").constData());
    void *info = nullptr, *bits = nullptr;
    const int32_t result = handle ? kit.picture(handle, path.constData(), 0, 0, &info, &bits, nullptr, 0) : -99;
    dup2(saved[0], 1);
    dup2(saved[1], 2);
    close(saved[0]);
    close(saved[1]);
    close(into);
    EXPECT_EQ(result, SPI_ALL_RIGHT) << "8 MB of output did not hold the plug-in";
    EXPECT_EQ(own.kit->lastCallFailure(), SPI_CALL_ANSWERED);
    kit.freePicture(info);
    kit.freePicture(bits);
    kit.free(&handle);
    EXPECT_EQ(QFileInfo(caught).size(), 0) << "nothing reached the program's output";
    const QString tail = own.kit->hostOutput();
    EXPECT_TRUE(tail.endsWith(QStringLiteral("noisy: the end\n"))) << tail.right(40).toStdString();
    EXPECT_LE(tail.size(), 4096);
}

TEST(KitContainment, ThreadsOfOtherSlotsDecodeAtOnceEachInAHostOfItsOwn)
{
    // Two threads each wait inside the gated plug-in; only when both are in
    // it are the gates opened: with one host for both, the second call would
    // wait for the first, which waits for the second.
    QTemporaryDir dir;
    OwnKit own;
    ASSERT_NE(own.kit, nullptr);
    const KitFunctions &kit = own.kit->functions();
    kit.setTimeout(600000);
    const QString files[2] = {dir.filePath(QStringLiteral("a.good")), dir.filePath(QStringLiteral("b.good"))};
    for (const QString &f : files)
        ASSERT_NO_FATAL_FAILURE(writeFile(f, "GOOD picture"));
    std::atomic<int> decoded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            own.kit->setThreadHost(i + 1);
            intptr_t handle = kit.load(spi("gated").constData());
            void *info = nullptr, *bits = nullptr;
            const QByteArray path = QFile::encodeName(files[i]);
            if (handle && kit.picture(handle, path.constData(), 0, 0, &info, &bits, nullptr, 0) == SPI_ALL_RIGHT)
                ++decoded;
            kit.freePicture(info);
            kit.freePicture(bits);
            kit.free(&handle);
        });
    }
    // Both plug-ins are inside GetPicture at once.
    EXPECT_TRUE(waitUntil([&] {
        return QFile::exists(files[0] + QStringLiteral(".in")) && QFile::exists(files[1] + QStringLiteral(".in"));
    }));
    for (const QString &f : files)
        ASSERT_NO_FATAL_FAILURE(writeFile(f + QStringLiteral(".go"), ""));
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(decoded, 2);
}

TEST(PluginSetAside, APluginThatHangsWhileItLoadsOrLooksCostsOneTimeOutPerSession)
{
    struct Case {
        const char *first; // listed before "good"
        bool setAside;
        int decoded; // of three files
    };
    const Case cases[] = {
        {"stuckload", true, 3}, // its constructor never returns
        {"stucklook", true, 3}, // IsSupported never returns
        {"crash", false, 0},    // GetPicture crashes: every file goes to it again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("loads"));
        qputenv("SORAMINE_TEST_LOAD_LOG", QFile::encodeName(log));
        OwnKit own;
        ASSERT_NE(own.kit, nullptr);
        own.kit->functions().setTimeout(1000);
        platform::ScriptedPrompt prompt;
        const QStringList list{soramine::testing::spi(c.first), soramine::testing::spi("good")};
        Susie susie(*own.kit, list, prompt);
        QStringList reported;
        susie.setSetAsideReport([&](const QString &plugin, const QString &) { reported << plugin; });
        int decoded = 0;
        for (const char *name : {"a.good", "b.good", "c.good"}) {
            const QString file = dir.filePath(QLatin1String(name));
            ASSERT_NO_FATAL_FAILURE(writeFile(file, "GOOD picture"));
            decoded += !susie.decodeWithPlugins(list, file, 0).isNull();
        }
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(reported, c.setAside ? QStringList{list.at(0)} : QStringList()) << "one report, naming the file";
        EXPECT_EQ(susie.isSetAside(list.at(0)), c.setAside);
        EXPECT_FALSE(susie.isSetAside(list.at(1)));
        if (QByteArray(c.first) == "stuckload") {
            QFile loads(log);
            ASSERT_TRUE(loads.open(QIODevice::ReadOnly));
            EXPECT_EQ(loads.readAll(), QByteArray("load\n")) << "loaded (and waited for) once";
        }
        qunsetenv("SORAMINE_TEST_LOAD_LOG");
    }
}
