// The trash as the freedesktop.org trash standard has it, in a private
// $XDG_DATA_HOME: names, encodings, collisions, and failures that leave the
// file where it was.
#include "input/file_functions/file_function_texts.h"
#include "input/file_functions/file_operations.h"
#include "input/file_functions/trash.h"
#include "platform/fs/native_name.h"
#include "support/temp_tree.h"
#include "platform/prompt.h"
#include "support/write_faults.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;
using namespace soramine::input;
using soramine::testing::contents;
using soramine::testing::entries;

namespace {

// Uses lstat, so a link would give its own mode and not that of its target. The file type is
// masked out.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QByteArray line(const QByteArray &info, const QByteArray &key)
{
    for (const QByteArray &l : info.split('\n'))
        if (l.startsWith(key + '='))
            return l.mid(key.size() + 1);
    return QByteArray("<none>");
}

// Gives each test a home trash of its own by pointing XDG_DATA_HOME into a temporary folder, and
// an empty current folder to notice paths that were wrongly taken as relative. Both settings
// belong to the whole process, so TearDown has to put them back.
class Trash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        // Kept beside the value, because a variable that is unset and one that is set to nothing
        // both read as empty, and restoring has to tell them apart.
        m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // The folder share is not created here, so the first use of the trash must make it along
        // with everything below it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + QStringLiteral("/share")));
        // Nothing may appear in the current folder, whatever happens.
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(current.path());
    }
    // The listing is checked first, and the current folder is left before the members are
    // destroyed, since that folder is removed with them.
    void TearDown() override
    {
        EXPECT_EQ(entries(current.path()), QStringList());
        QDir::setCurrent(m_oldCurrent);
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // Built from the fixture's folder and not from the variable, so it still names this trash in
    // tests that change XDG_DATA_HOME.
    QString trash() const { return data.path() + QStringLiteral("/share/Trash"); }

    QTemporaryDir data;
    QTemporaryDir current;
    soramine::testing::TempTree tree;

private:
    QByteArray m_oldData;
    bool m_hadData = false;
    QString m_oldCurrent;
};

TEST_F(Trash, JapaneseNameWithBlanksAndPercentIsEncodedInTheInfo)
{
    const QString file = tree.bytes(QStringLiteral("旅 行/写真 100%.jpg"), "picture");
    // The date in the info has whole seconds. A file trashed at 12:00:05.9 is recorded as
    // 12:00:05, which would be earlier than a start of 12:00:05.8; the second taken off allows for
    // that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const TrashOutcome out = moveToTrash(file);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // Only the Path inside the info is encoded. The file in the trash and its info file keep the
    // name as it is.
    EXPECT_EQ(QFile::decodeName(out.trashed), trash() + QStringLiteral("/files/写真 100%.jpg"));
    EXPECT_EQ(contents(QFile::decodeName(out.trashed)), "picture");
    EXPECT_EQ(QFile::decodeName(out.info), trash() + QStringLiteral("/info/写真 100%.jpg.trashinfo"));

    const QByteArray info = contents(QFile::decodeName(out.info));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
    const QByteArray path = line(info, "Path");
    // The slashes stay, a blank becomes %20, the percent sign %25, and each Japanese character
    // three encoded bytes of UTF-8: 旅 is E6 97 85.
    EXPECT_TRUE(path.endsWith("/%E6%97%85%20%E8%A1%8C/%E5%86%99%E7%9C%9F%20100%25.jpg")) << path.toStdString();
    // Decoding must give back the exact bytes of the old path, because the file is restored by
    // them.
    EXPECT_EQ(QByteArray::fromPercentEncoding(path), QFile::encodeName(file));
    const QDateTime deleted =
        QDateTime::fromString(QString::fromLatin1(line(info, "DeletionDate")), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    ASSERT_TRUE(deleted.isValid()) << info.toStdString();
    EXPECT_GE(deleted, before);
    EXPECT_LE(deleted, QDateTime::currentDateTime().addSecs(1));

    // The folders are the user's alone.
    for (const QString &f : {trash(), trash() + QStringLiteral("/files"), trash() + QStringLiteral("/info")})
        EXPECT_EQ(modeOf(f), 0700u) << f.toStdString();
    EXPECT_EQ(modeOf(QFile::decodeName(out.info)), 0600u);
}

// A name in the trash is taken as soon as its info file exists. The three files of one name must
// end up as three entries, and the entry begun by another program must stay untouched.
TEST_F(Trash, SameNamesGetUniqueEntriesAndOtherProgramsInfoIsRespected)
{
    const QString first = tree.bytes(QStringLiteral("a/same.jpg"), "first");
    const QString second = tree.bytes(QStringLiteral("b/same.jpg"), "second");
    const QString third = tree.bytes(QStringLiteral("c/same.jpg"), "third");
    ASSERT_TRUE(moveToTrash(first).ok);
    // Another program has taken the next name's info but not yet its file.
    {
        // Stands for a program that is between its two steps: the info is written and the file has
        // not yet been moved in.
        QFile f(trash() + QStringLiteral("/info/same.2.jpg.trashinfo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Trash Info]\n");
    }
    const TrashOutcome two = moveToTrash(second);
    ASSERT_TRUE(two.ok);
    // same.jpg is in use and same.2.jpg is reserved by the info made above, so the count goes on
    // to 3. The number goes before the extension.
    EXPECT_EQ(QFile::decodeName(two.trashed), trash() + QStringLiteral("/files/same.3.jpg"));
    const TrashOutcome three = moveToTrash(third);
    ASSERT_TRUE(three.ok);
    EXPECT_EQ(QFile::decodeName(three.trashed), trash() + QStringLiteral("/files/same.4.jpg"));

    EXPECT_EQ(contents(trash() + QStringLiteral("/files/same.jpg")), "first");
    EXPECT_EQ(contents(trash() + QStringLiteral("/files/same.3.jpg")), "second");
    // The info keeps the old path, c/same.jpg, and not the new name same.4.jpg; without it the
    // file could not be restored under its own name.
    EXPECT_EQ(QByteArray::fromPercentEncoding(line(contents(QFile::decodeName(three.info)), "Path")),
              QFile::encodeName(third));
    EXPECT_EQ(contents(trash() + QStringLiteral("/info/same.2.jpg.trashinfo")), "[Trash Info]\n");
}

// In each case something stands in the way of the home trash. The user has said Yes, so the
// failure must be shown, and the file must be neither deleted for good nor put elsewhere.
TEST_F(Trash, NoTrashToBeHadFailsVisiblyAndTheFileStays)
{
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "keep me");
    const QString plain = tree.bytes(QStringLiteral("plain"), "a file");
    struct Case {
        const char *name;
        std::function<void()> prepare;
    };
    // The folders d1, d2 and d3 in these cases must match each case's place in the table, counted
    // from 0, because the loop sets XDG_DATA_HOME by a counter. A case put in between would shift
    // them. The first case sets the variable itself and makes no folder of its own.
    const Case cases[] = {
        {"data folder below a file",
         [&] { qputenv("XDG_DATA_HOME", QFile::encodeName(plain + QStringLiteral("/share"))); }},
        {"trash is a file", [&] { tree.bytes(QStringLiteral("d1/share/Trash"), "x"); }},
        {"files is a file", [&] { tree.bytes(QStringLiteral("d2/share/Trash/files"), "x"); }},
        {"trash is a link",
         [&] {
             tree.folder(QStringLiteral("elsewhere"));
             tree.folder(QStringLiteral("d3/share"));
             // Trash is a link to a real, writable folder, so moving through it would work. It
             // must be refused all the same.
             tree.link(tree.path(QStringLiteral("elsewhere")), QStringLiteral("d3/share/Trash"));
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before prepare runs, so that the first case can replace it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tree.path(QStringLiteral("d%1/share").arg(n++))));
        c.prepare();
        prompt.clear();
        prompt.answer(platform::PromptAnswer::Yes);
        EXPECT_FALSE(ops.deleteFile(file));
        // The question comes first, then the error: the trash is tried only after the Yes.
        ASSERT_EQ(prompt.boxes().size(), 2);
        EXPECT_EQ(prompt.boxes().at(0).text, kConfirmTrash.arg(file));
        // An empty reason gives the fixed beginning of the text; the reason differs from case to
        // case.
        EXPECT_TRUE(prompt.boxes().at(1).text.startsWith(kTrashFailed.arg(file, QString())))
            << prompt.texts().join('|').toStdString();
        EXPECT_EQ(prompt.boxes().at(1).icon, platform::PromptIcon::Error);
        EXPECT_EQ(contents(file), "keep me");
    }
    // Nothing was created behind the link, not even the folders files and info.
    EXPECT_EQ(entries(tree.path(QStringLiteral("elsewhere"))), QStringList());
}

TEST_F(Trash, GoneFileOrFullDiskFailsVisiblyAndLosesNothing)
{
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString gone = tree.path(QStringLiteral("gone.jpg"));
    // No answer is prepared, since a missing file must be reported without asking.
    EXPECT_FALSE(ops.deleteFile(gone));
    EXPECT_EQ(prompt.texts(), QStringList{kTrashSourceMissing.arg(gone)}) << "no question for a file that is gone";
    EXPECT_EQ(prompt.boxes().value(0).icon, platform::PromptIcon::Error);

    // The trash's own record cannot be written on a full disk: the file stays
    // where it was, and no record of it is left behind.
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "keep me");
    prompt.clear();
    prompt.answer(platform::PromptAnswer::Yes);
    // Starts as true, so the check below passes only if deleteFile really returned false.
    bool done = true;
    {
        // The limit lasts as long as this block. The result is checked after it, where the test
        // can write its messages again.
        fakes::FileSizeLimit full(8);
        done = ops.deleteFile(file);
    }
    EXPECT_FALSE(done);
    ASSERT_EQ(prompt.boxes().size(), 2);
    EXPECT_TRUE(prompt.boxes().at(1).text.startsWith(kTrashFailed.arg(file, QString())))
        << prompt.texts().join('|').toStdString();
    EXPECT_EQ(contents(file), "keep me");
    EXPECT_EQ(entries(trash() + QStringLiteral("/files")), QStringList());
    // An info file without its file would show up in a trash viewer as an entry that cannot be
    // restored.
    EXPECT_EQ(entries(trash() + QStringLiteral("/info")), QStringList());
}

// Asks twice about the same file. The No must leave everything as it was, so that the Yes can then
// trash it under its plain name.
TEST_F(Trash, ConfirmationAnsweredNoLeavesTheFile)
{
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "x");
    prompt.answer(platform::PromptAnswer::No);
    EXPECT_FALSE(ops.deleteFile(file));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes().first().buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompt.boxes().first().icon, platform::PromptIcon::Question);
    EXPECT_TRUE(QFile::exists(file));
    // Not even the trash folder is made before the user has agreed.
    EXPECT_FALSE(QFile::exists(trash()));

    prompt.answer(platform::PromptAnswer::Yes);
    EXPECT_TRUE(ops.deleteFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(entries(trash() + QStringLiteral("/files")), QStringList{QStringLiteral("a.jpg")});
}

// Compares the info with the one that gio, the command-line tool of GLib, writes for the same
// path, so that other programs can read and restore the entry.
TEST_F(Trash, InfoIsWhatGioWritesForTheSameFile)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    // Characters on which percent encoders often differ: the comma, the quotes, # and ?.
    const QString file = tree.bytes(QStringLiteral("旅 行/写真 100%,'\"#?.jpg"), "x");
    const TrashOutcome ours = moveToTrash(file);
    ASSERT_TRUE(ours.ok) << ours.error.toStdString();
    // Made again under the same path, so both infos must hold the same Path.
    tree.bytes(QStringLiteral("旅 行/写真 100%,'\"#?.jpg"), "x");

    QProcess p;
    // The child process inherits XDG_DATA_HOME and so uses this test's trash.
    p.start(gio, {QStringLiteral("trash"), file});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_FALSE(QFile::exists(file));
    const QStringList infos = entries(trash() + QStringLiteral("/info"));
    // Both entries lie in one folder, so gio has given its own another name. The loop below takes
    // the info that is not ours.
    ASSERT_EQ(infos.size(), 2) << infos.join('|').toStdString();
    QByteArray theirs;
    for (const QString &name : infos)
        if (trash() + QStringLiteral("/info/") + name != QFile::decodeName(ours.info))
            theirs = contents(trash() + QStringLiteral("/info/") + name);
    const QByteArray mine = contents(QFile::decodeName(ours.info));
    EXPECT_EQ(line(mine, "Path"), line(theirs, "Path"));
    // The two were trashed at different moments, so only the length of the dates is compared,
    // which shows the same format without depending on the second.
    EXPECT_EQ(line(mine, "DeletionDate").size(), line(theirs, "DeletionDate").size()) << theirs.toStdString();
    // The first line is the group header, which must agree as well.
    EXPECT_EQ(mine.split('\n').first(), theirs.split('\n').first());
}

// The deletion time is local time: in Tokyo nine hours ahead of UTC (the
// tests' own zone is UTC, where local time and UTC cannot be told apart).
TEST_F(Trash, DeletionDateIsLocalTime)
{
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // tzset makes the C library read TZ again; changing the variable alone is not sure to reach
    // it.
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    // A scope guard, so that the zone is restored also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        ::tzset();
    });
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "x");
    // Tokyo is 9 hours ahead and has no summer time, so its clock shows UTC plus 32,400 seconds.
    // One second is taken off because the written time has no fractions.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(9 * 3600 - 1);
    const TrashOutcome out = moveToTrash(file);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(9 * 3600 + 1);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // Read as a time of no zone, compared with UTC + 9 h read the same way.
    const auto plain = [](const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")); };
    const QString written = QString::fromLatin1(line(contents(QFile::decodeName(out.info)), "DeletionDate"));
    // The dates can be compared as text: every field has a fixed width and the largest comes
    // first.
    EXPECT_GE(written, plain(before));
    EXPECT_LE(written, plain(after));
}

// A file in the trash whose info file is missing (left by another program)
// keeps its name: the new file gets the next one, and the earlier file stays
// whole.
TEST_F(Trash, AFileInTheTrashWithoutItsInfoKeepsItsName)
{
    const QString earlier = tree.bytes(QStringLiteral("old/same.jpg"), "earlier");
    ASSERT_TRUE(moveToTrash(earlier).ok);
    // Leaves files/same.jpg without its info. The info name is free again, so a check of the info
    // alone would take same.jpg and the move would replace the earlier file.
    ASSERT_TRUE(QFile::remove(trash() + QStringLiteral("/info/same.jpg.trashinfo")));
    const QString file = tree.bytes(QStringLiteral("new/same.jpg"), "new");
    const TrashOutcome out = moveToTrash(file);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(QFile::decodeName(out.trashed), trash() + QStringLiteral("/files/same.2.jpg"));
    EXPECT_EQ(contents(trash() + QStringLiteral("/files/same.jpg")), "earlier");
    EXPECT_EQ(contents(trash() + QStringLiteral("/files/same.2.jpg")), "new");
    // The info first tried under the name same.jpg must be gone again, or it would seem to belong
    // to the earlier file.
    EXPECT_EQ(entries(trash() + QStringLiteral("/info")), QStringList{QStringLiteral("same.2.jpg.trashinfo")});
    EXPECT_EQ(QByteArray::fromPercentEncoding(line(contents(QFile::decodeName(out.info)), "Path")),
              QFile::encodeName(file));
}

// A relative XDG_DATA_HOME is ignored, as the base-directory standard says:
// the home trash is then under $HOME/.local/share.
TEST_F(Trash, ARelativeDataHomeIsIgnored)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = tree.folder(QStringLiteral("home"));
    // folder gives its path with a slash at the end, and HOME usually has none, so it is cut off.
    qputenv("HOME", QFile::encodeName(home).chopped(1));
    // Restores HOME alone; the fixture's TearDown takes care of XDG_DATA_HOME.
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    qputenv("XDG_DATA_HOME", "share");
    // home still ends in a slash here, so ".local" is added without one.
    EXPECT_EQ(QFile::decodeName(homeTrashFolder()), home + QStringLiteral(".local/share/Trash"));
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "x");
    const TrashOutcome out = moveToTrash(file);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(QFile::decodeName(out.trashed), home + QStringLiteral(".local/share/Trash/files/a.jpg"));
    // (The fixture checks that nothing appeared in the current folder.)
}

// A name of 255 bytes cannot have its info file "NAME.trashinfo" beside it:
// it gets a shorter name in the trash (its extension kept, never cut inside
// a character), and the info keeps the whole name to restore it by.
TEST_F(Trash, ALongNameGetsAShorterNameInTheTrash)
{
    // File names on the usual Linux file systems hold at most 255 bytes, and ".trashinfo" takes
    // 10, which leaves 245 for the entry. The lengths count bytes, not characters: 83 characters
    // of 3 bytes and ".jpg" make 253. In the last case everything after the dot is 254 bytes with
    // it, too long to keep whole, so no extension is expected.
    const struct {
        const char *what;
        QString name;
        QString extension;
    } cases[] = {
        {"255 ASCII bytes", QString(251, u'a') + QStringLiteral(".jpg"), QStringLiteral(".jpg")},
        {"Japanese of 253 bytes", QString(83, u'写') + QStringLiteral(".jpg"), QStringLiteral(".jpg")},
        {"no extension", QString(255, u'b'), QString()},
        {"a dot near the start", QStringLiteral("a.") + QString(253, u'c'), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.name.toUtf8().size(), 255);
        QStringList trashed;
        // The same name twice: the second gets a name of its own, short enough too.
        for (const char *folder : {"one/", "two/"}) {
            // The folder's name is also written into the file, so the two files of one name can be
            // told apart by their contents.
            const QString file = tree.bytes(QLatin1String(folder) + c.name, folder);
            const TrashOutcome out = moveToTrash(file);
            ASSERT_TRUE(out.ok) << out.error.toStdString();
            // Only the name after the last slash counts towards the limit, not the whole path.
            const QByteArray entry = out.trashed.mid(out.trashed.lastIndexOf('/') + 1);
            // The 10 bytes are ".trashinfo", which must still fit behind the entry's name.
            EXPECT_LE(entry.size() + 10, 255) << entry.constData();
            EXPECT_TRUE(QString::fromUtf8(entry).endsWith(c.extension)) << entry.constData();
            // fromUtf8 puts a replacement character where bytes are not valid, which shows a cut
            // inside a character. Of 245 bytes ".jpg" takes 4, and the 241 left are 80 characters
            // of 3 bytes and 1 byte over, so cutting by bytes alone would split one.
            EXPECT_FALSE(QString::fromUtf8(entry).contains(QChar::ReplacementCharacter)) << entry.constData();
            EXPECT_EQ(out.info, trash().toUtf8() + "/info/" + entry + ".trashinfo");
            EXPECT_EQ(QByteArray::fromPercentEncoding(line(contents(QFile::decodeName(out.info)), "Path")),
                      QFile::encodeName(file));
            EXPECT_EQ(contents(QFile::decodeName(out.trashed)), folder);
            trashed << QFile::decodeName(out.trashed);
        }
        // Both names are shortened from the same text, so the second must differ within the same
        // limit.
        EXPECT_NE(trashed.value(0), trashed.value(1));
        EXPECT_EQ(contents(trashed.value(0)), "one/") << "the earlier file stays whole";
    }
}

// A home trash that is a link is refused for the files of its file system,
// also when it leads to another file system: the file stays, the user is
// told why, and no other trash (the one at the top of the system disk) is
// used in its place.
TEST_F(Trash, AHomeTrashLinkedToAnotherFileSystemIsRefusedAndSaysWhy)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "keep me");
    // Makes share but not Trash, because the link has to take that name.
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/share")));
    ASSERT_EQ(::symlink(QFile::encodeName(shm.path()).constData(), QFile::encodeName(trash()).constData()), 0);
    // The folder that would be used if the program turned to the trash at the top of the file's
    // own file system.
    const QString topTrash =
        QFile::decodeName(mountTop(QFile::encodeName(file))) + QStringLiteral("/.Trash-%1").arg(::geteuid());
    // Read before the operation. A trash that was already there belongs to the user of the machine
    // and must not be removed by the clean-up below.
    const bool topTrashExisted = QFileInfo::exists(topTrash);
    const auto cleanUp = qScopeGuard([&] {
        if (!topTrashExisted)
            QDir(topTrash).removeRecursively();
    });

    prompt.answer(platform::PromptAnswer::Yes);
    EXPECT_FALSE(ops.deleteFile(file));
    ASSERT_EQ(prompt.boxes().size(), 2);
    // The whole text is compared here, reason included: the user has to learn that the folder is a
    // link.
    EXPECT_EQ(prompt.boxes().at(1).text, kTrashFailed.arg(file, kTrashFolderIsLink.arg(trash())));
    EXPECT_EQ(contents(file), "keep me");
    // The folder behind the link stays empty, so nothing was written through it.
    EXPECT_EQ(entries(shm.path()), QStringList());
    EXPECT_EQ(QFileInfo::exists(topTrash), topTrashExisted) << topTrash.toStdString();
}

// Covers the choice between the two trash folders at the top of a file system, and then the cases
// in which neither can be had. Temporary folders play the part of the top, so no real mount is
// touched.
TEST(TopdirTrash, StickyRealFolderOrTheUsersOwn)
{
    const uid_t uid = ::geteuid();
    // A folder for this user alone, made directly at the top.
    const QString own = QStringLiteral("/.Trash-%1").arg(uid);
    // A folder per user inside a .Trash that all users share. It is chosen only when .Trash is a
    // real folder with the sticky bit.
    const QString shared = QStringLiteral("/.Trash/%1").arg(uid);
    struct Case {
        const char *name;
        std::function<void(const soramine::testing::TempTree &)> prepare;
        QString expected;
    };
    const Case cases[] = {
        {"no .Trash", [](const soramine::testing::TempTree &) {}, own},
        {"sticky .Trash",
         [](const soramine::testing::TempTree &t) {
             // The mode is set with chmod because the umask would take bits away from a mode given
             // on creation. The leading 1 in 01777 is the sticky bit, which keeps users from
             // removing each other's entries.
             t.folder(QStringLiteral(".Trash"));
             ::chmod(QFile::encodeName(t.path(QStringLiteral(".Trash"))).constData(), 01777);
         },
         shared},
        {"not sticky",
         [](const soramine::testing::TempTree &t) {
             // Open to everyone but without the sticky bit, so others could remove the user's
             // files; the user's own folder is expected instead.
             t.folder(QStringLiteral(".Trash"));
             ::chmod(QFile::encodeName(t.path(QStringLiteral(".Trash"))).constData(), 0777);
         },
         own},
        {"sticky but a link",
         [](const soramine::testing::TempTree &t) {
             t.folder(QStringLiteral("real"));
             ::chmod(QFile::encodeName(t.path(QStringLiteral("real"))).constData(), 01777);
             // The target has the right mode, so a check that follows the link would accept it.
             // The link itself has to be noticed.
             t.link(t.path(QStringLiteral("real")), QStringLiteral(".Trash"));
         },
         own},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        soramine::testing::TempTree top;
        c.prepare(top);
        QString error;
        // The expected paths start with a slash, so the one at the end of the root is cut off.
        const QByteArray topdir = QFile::encodeName(top.root()).chopped(1);
        const QByteArray found = topdirTrashFolder(topdir, uid, &error);
        EXPECT_EQ(QFile::decodeName(found), QFile::decodeName(topdir) + c.expected) << error.toStdString();
        // The folder is made by the call itself, and for this user alone even inside a .Trash that
        // everyone may write to.
        EXPECT_EQ(modeOf(QFile::decodeName(found)), 0700u);
        EXPECT_EQ(modeOf(QFile::decodeName(found) + QStringLiteral("/files")), 0700u);
        // Matters for the case with the link: nothing may be made in the folder it leads to.
        EXPECT_EQ(entries(top.path(QStringLiteral("real"))), QStringList());
    }

    // Neither can be had, and the error says why: a file where the user's own
    // would go, a link there, or a folder of another user's.
    const struct {
        const char *what;
        std::function<void(const soramine::testing::TempTree &, const QString &)> make;
        QString text;
    } refused[] = {
        {"a file", [](const auto &t, const QString &name) { t.bytes(name, "x"); }, kTrashFolderNotFolder},
        {"a link", [](const auto &t, const QString &name) { t.link(t.folder(QStringLiteral("real")), name); },
         kTrashFolderIsLink},
        {"another user's folder",
         [](const auto &t, const QString &name) {
             t.folder(name);
             ASSERT_EQ(::chown(QFile::encodeName(t.path(name)).constData(), ::geteuid() + 1, ::getegid()), 0);
         },
         kTrashFolderOfAnotherUser},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        soramine::testing::TempTree top;
        const QString name = QStringLiteral(".Trash-%1").arg(uid);
        // Each case occupies the name of the user's own folder. There is no .Trash in these trees,
        // so no other choice is left.
        c.make(top, name);
        QString error;
        // An empty path means failure, and error then holds the reason to show.
        EXPECT_TRUE(topdirTrashFolder(QFile::encodeName(top.root()).chopped(1), uid, &error).isEmpty());
        QString expected = c.text.arg(top.path(name));
        // This text has a second place, filled with the number of the folder's owner.
        if (c.text == kTrashFolderOfAnotherUser)
            expected = expected.arg(uid + 1);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(entries(top.path(QStringLiteral("real"))), QStringList());
    }
}

// A file on another file system goes to a trash on that same one, where a rename is enough and a
// large file need not be copied.
TEST_F(Trash, FileOnAnotherFileSystemGoesToTheTrashAtItsTop)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    struct stat a {
    }, b{};
    ::stat(QFile::encodeName(shm.path()).constData(), &a);
    ::stat(QFile::encodeName(data.path()).constData(), &b);
    if (a.st_dev == b.st_dev)
        GTEST_SKIP() << "/dev/shm is on the home trash's file system";
    const QByteArray top = mountTop(QFile::encodeName(shm.path()));
    ASSERT_FALSE(top.isEmpty());
    // The trash at the top is shared with every other run of this test on
    // the machine: one at a time (a lock on the top folder), or one run
    // removes the trash another is moving its file into.
    const int lock = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    // Closing the descriptor gives up the lock, also when an ASSERT leaves the test early.
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // The trash made here is removed again when this test made it.
    const QString made = QFile::decodeName(top) + QStringLiteral("/.Trash-%1").arg(::geteuid());
    // Looked up while the lock is held; before that, the folder of another run could be taken for
    // one that was there all along.
    const bool existed = QFile::exists(made);
    // Declared after unlock and therefore run before it, so the folder is removed while the lock
    // still keeps other runs out.
    const auto cleanUp = qScopeGuard([&] {
        if (!existed)
            QDir(made).removeRecursively();
    });
    const QString file = shm.path() + QStringLiteral("/動画 1.mp4");
    {
        // An empty file is enough. The inner block closes it before it is moved.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const TrashOutcome out = moveToTrash(file);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // The beginning fits both .Trash/UID and .Trash-UID, as either may be used, depending on the
    // machine.
    EXPECT_TRUE(out.trashed.startsWith(top + "/.Trash")) << out.trashed.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // The home trash must not even be created for a file that does not go there.
    EXPECT_FALSE(QFile::exists(trash()));
    // Below the top the path is relative to it.
    const QByteArray path = line(contents(QFile::decodeName(out.info)), "Path");
    // Drops the top and the slash after it: with "/dev/shm" the top has 8 bytes, and the relative
    // path begins at byte 9. Such an entry stays right when the disk is mounted elsewhere.
    EXPECT_EQ(QByteArray::fromPercentEncoding(path), QFile::encodeName(file).mid(top.size() + 1));
    ::unlink(out.trashed.constData());
    ::unlink(out.info.constData());
}

} // namespace

namespace {

// On Linux a file name is a row of bytes and need not be valid text. The bytes FF and FE never
// occur in UTF-8, so an ordinary conversion to QString and back would lose them and the file would
// not be found.
TEST_F(Trash, NameThatIsNotUtf8IsCopiedAndTrashedByItsBytes)
{
    // The program holds such a name losslessly; the operations use its bytes.
    const QByteArray folder = QFile::encodeName(tree.folder(QStringLiteral("raw")));
    const QByteArray bytes = folder + "pic\xff\xfe.jpg";
    {
        // Made with the system call, so that the exact bytes reach the disk without passing
        // through a conversion.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "raw", 3), 3);
        ::close(fd);
    }
    const QString name = platform::decodeName(bytes);
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString keep = tree.folder(QStringLiteral("keep"));
    // The copy comes first, because trashing takes the source away.
    EXPECT_TRUE(ops.copyFile(name, keep + platform::decodeName(QByteArray("pic\xff\xfe.jpg"))));
    struct stat st {};
    // Looks for the copy by its bytes; a name changed on the way would not be found.
    EXPECT_EQ(::stat((QFile::encodeName(keep) + "pic\xff\xfe.jpg").constData(), &st), 0);

    const TrashOutcome out = moveToTrash(name);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.trashed, QFile::encodeName(trash()) + "/files/pic\xff\xfe.jpg");
    // Read with system calls, as the path is at hand in bytes. The array is then cut to the number
    // of bytes read.
    QByteArray info(4096, '\0');
    const int fd = ::open(out.info.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    info.resize(::read(fd, info.data(), size_t(info.size())));
    ::close(fd);
    // Each byte that is not text is encoded as it is, FF as %FF, so decoding the Path gives the
    // old name back.
    EXPECT_TRUE(line(info, "Path").endsWith("/raw/pic%FF%FE.jpg")) << info.toStdString();
    // A result other than 0 means that nothing is left under the old name.
    EXPECT_NE(::lstat(bytes.constData(), &st), 0);
    EXPECT_TRUE(prompt.boxes().isEmpty());
    // Qt's own removal of the temporary folders would not find these names.
    for (const QByteArray &made : {QFile::encodeName(keep) + "pic\xff\xfe.jpg", out.trashed, out.info})
        ::unlink(made.constData());
}

} // namespace
