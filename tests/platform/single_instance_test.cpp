// The hand-over between a later start and the running program: the running
// one listens on a socket of mode 0600 and takes messages only from its own
// user; a later start of another user is refused, also when the socket has
// been opened to everyone.
#include "platform/single_instance.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(dir.isValid());
        // Others may reach the socket's folder, so that only the socket's own
        // mode and the peer check stand between them and the program.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        socket = dir.filePath(QStringLiteral("soramine.socket"));
        // A copy another user may run wherever the build tree is.
        helperPath = dir.filePath(QStringLiteral("hand_over_helper"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HAND_OVER_HELPER), helperPath));
        ::chmod(QFile::encodeName(helperPath).constData(), 0755);
    }
    // Runs the helper (as `user`, a uid; -1: as this one) with the event
    // loop running, so that the program's side answers meanwhile.
    int handOverFrom(int user, const QByteArray &message)
    {
        QProcess helper;
        QStringList arguments{helperPath, socket, QString::fromLatin1(message)};
        if (user >= 0)
            arguments = QStringList{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                                    QStringLiteral("--clear-groups")}
                + arguments;
        helper.start(user >= 0 ? QStringLiteral("setpriv") : helperPath, user >= 0 ? arguments : arguments.mid(1));
        if (!helper.waitForStarted())
            return -1;
        while (helper.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            helper.waitForFinished(10);
        }
        QCoreApplication::processEvents();
        return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    }

    QTemporaryDir dir;
    QString socket;
    QString helperPath;
};

TEST_F(HandOverTest, TheUsersOwnLaterStartIsHeardOthersAreRefused)
{
    platform::SingleInstance running(dir.filePath(QStringLiteral("lock")), socket);
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listening());
    QByteArrayList heard;
    QObject::connect(&running, &platform::SingleInstance::received, [&](const QByteArray &m) { heard << m; });

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(handOverFrom(-1, "/pictures/folder"), 0);
    EXPECT_EQ(heard, QByteArrayList{"/pictures/folder"});

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user can be tried only as root";
    heard.clear();
    const struct {
        const char *what;
        mode_t mode;
    } others[] = {
        {"the socket as it is made", 0600},
        {"the socket opened to everyone: the peer's user is checked", 0666},
    };
    for (const auto &c : others) {
        ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), c.mode), 0);
        EXPECT_EQ(handOverFrom(65534, "/elsewhere"), 1) << c.what;
        EXPECT_TRUE(heard.isEmpty()) << c.what;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0600), 0);
    EXPECT_EQ(handOverFrom(-1, ""), 0) << "an empty message (no argument) is one too";
    EXPECT_EQ(heard, QByteArrayList{QByteArray()});
}

// A program that is ending answers nothing: the later start is told so.
TEST_F(HandOverTest, AProgramThatIsEndingGivesNoAnswer)
{
    platform::SingleInstance running(dir.filePath(QStringLiteral("lock")), socket);
    ASSERT_TRUE(running.acquire());
    bool ending = false;
    running.setWilling([&ending] { return !ending; });
    QByteArrayList heard;
    QObject::connect(&running, &platform::SingleInstance::received, [&](const QByteArray &m) { heard << m; });
    EXPECT_EQ(handOverFrom(-1, "first"), 0);
    ending = true;
    EXPECT_EQ(handOverFrom(-1, "too late"), 1);
    EXPECT_EQ(heard, QByteArrayList{"first"});
}

TEST_F(HandOverTest, NobodyListeningMeansNoAnswer)
{
    EXPECT_EQ(handOverFrom(-1, "x"), 1) << "no socket";
    {
        platform::SingleInstance gone(dir.filePath(QStringLiteral("lock")), socket);
        ASSERT_TRUE(gone.acquire());
    }
    EXPECT_FALSE(QFile::exists(socket)) << "the program removes its socket as it ends";
    EXPECT_EQ(handOverFrom(-1, "x"), 1);
}

// A socket left by a program that died is replaced; anything else at the
// path is not the program's and stays (the program then runs alone).
TEST_F(HandOverTest, ALeftSocketIsReplacedAnythingElseStays)
{
    {
        QProcess leaver; // binds the path and dies without removing it
        leaver.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import socket,sys; s=socket.socket(socket.AF_UNIX); "
                                     "s.bind(sys.argv[1])"),
                      socket});
        ASSERT_TRUE(leaver.waitForFinished());
        ASSERT_TRUE(QFile::exists(socket));
    }
    {
        platform::SingleInstance running(dir.filePath(QStringLiteral("lock")), socket);
        ASSERT_TRUE(running.acquire());
        EXPECT_TRUE(running.listening());
        EXPECT_EQ(handOverFrom(-1, "again"), 0);
    }

    QFile other(socket);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("the user's");
    other.close();
    platform::SingleInstance running(dir.filePath(QStringLiteral("lock")), socket);
    EXPECT_TRUE(running.acquire()) << "the program still runs";
    EXPECT_FALSE(running.listening());
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("the user's"));
}

} // namespace
