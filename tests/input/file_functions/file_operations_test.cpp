// Copy and move over real folders: the program's questions, refusals and
// errors, the copy that never leaves a cut-off file under the real name, and
// the move across file systems.
#include "input/file_functions/file_function_texts.h"
#include "input/file_functions/file_functions.h"
#include "input/file_functions/file_operations.h"
#include "support/temp_tree.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "support/write_faults.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;
using namespace soramine::input;
using soramine::testing::contents;
using soramine::testing::entries;
using soramine::testing::writeFile;

namespace {

// The struct starts zeroed, so a path that stat cannot read shows up as size 0 and mode 0, not as
// random values. stat follows links: for a link the result describes the file it names. Use kindOf
// where the link itself matters.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The test parameter: each TEST_P body below runs once per value, as set up by
// INSTANTIATE_TEST_SUITE_P.
enum class Kind { Copy, Move };

// googletest builds a new fixture for every test and parameter, so scripted answers, the progress
// and the threshold set in one test do not reach the next. ops is built from prompt and must stay
// declared after it, because members are constructed in the order of their declaration.
class Transfer : public ::testing::TestWithParam<Kind> {
protected:
    // Returns the operation's own result. Any question it asks is answered from what the test has
    // put into prompt beforehand, and every box it shows can be read back there.
    bool run(const QString &source, const QString &destination)
    {
        return GetParam() == Kind::Copy ? ops.copyFile(source, destination) : ops.moveFile(source, destination);
    }
    // The message texts take the operation's word as an argument, so an expected text built with
    // word() fits both parameters.
    QString word() const { return GetParam() == Kind::Copy ? kWordCopy : kWordMove; }
    // Mostly used negated: after a success the source exists exactly when !moves().
    bool moves() const { return GetParam() == Kind::Move; }

    soramine::testing::TempTree tree;
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
};

// Goes the whole way from a stored setting to the file on disk: the function number picks the
// setting, the part before "|" picks the operation and the part after it names the folder. The
// folder is stored without a final slash, so the file must land inside keep and not be taken for a
// new name of keep itself.
TEST_P(Transfer, IntoAFolderWithoutTrailingSlashThroughTheStoredFunction)
{
    // The blank and the Japanese characters must survive the whole way, as the name is joined to
    // the stored folder.
    const QString file = tree.bytes(QStringLiteral("show/花 火.jpg"), "picture");
    const QString keep = tree.folder(QStringLiteral("keep"));
    settings::MemorySettingsStore store;
    // Lower-case code, no "/" at the end of the folder.
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("4"),
                   (moves() ? QStringLiteral("mv|") : QStringLiteral("cp|")) + tree.path(QStringLiteral("keep")));
    FileFunctions functions(store, ops, prompt);
    // The number 4 is the key "4" stored above.
    EXPECT_TRUE(functions.executeFunction(4, file));
    EXPECT_EQ(contents(keep + QStringLiteral("花 火.jpg")), "picture");
    EXPECT_EQ(QFile::exists(file), !moves());
    // Comparing the whole listing also catches a temporary file left beside the result.
    EXPECT_EQ(entries(keep), QStringList{QStringLiteral("花 火.jpg")});
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_P(Transfer, SameFileIsRefusedAndKept)
{
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "only copy");
    // The same file, also when reached through a link to its folder.
    tree.link(tree.root(), QStringLiteral("again"));
    // The second destination goes through the link "again", which leads back to the root. The two
    // paths differ as text although they name one file, so comparing the path strings would not
    // notice it, and a copy could destroy its own source.
    for (const QString &destination : {file, tree.path(QStringLiteral("again/a.jpg"))}) {
        prompt.clear();
        EXPECT_FALSE(run(file, destination));
        // One box only: the refusal comes instead of the overwrite question, and it names the
        // destination as it was given, not with the link resolved.
        EXPECT_EQ(prompt.texts(), QStringList{kSameFile.arg(word(), destination)});
        EXPECT_EQ(contents(file), "only copy");
    }
    // The listing is that of the start, so the refusal made no extra file and left the link in
    // place.
    EXPECT_EQ(entries(tree.root()), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("again")}));
}

// Runs the same transfer twice over an existing file, first answered No and then Yes. The second
// run depends on the first having changed nothing.
TEST_P(Transfer, OverwriteIsAskedWithNoAsDefault)
{
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "new");
    const QString existing = tree.bytes(QStringLiteral("keep/a.jpg"), "old");

    // No (also the default answer): both files stay as they were.
    prompt.answer(platform::PromptAnswer::No);
    EXPECT_FALSE(run(file, existing));
    // An ASSERT, because first() on an empty list is not allowed and the checks after it read that
    // box.
    ASSERT_EQ(prompt.boxes().size(), 1);
    const platform::PromptBox box = prompt.boxes().first();
    EXPECT_EQ(box.text, kConfirmOverwrite.arg(existing));
    EXPECT_EQ(box.buttons, platform::PromptButtons::YesNo);
    // With No as the default, a key pressed by habit does not replace the file.
    EXPECT_EQ(box.defaultAnswer, platform::PromptAnswer::No);
    EXPECT_EQ(contents(existing), "old");
    EXPECT_EQ(contents(file), "new");

    // Yes: replaced.
    prompt.clear();
    prompt.answer(platform::PromptAnswer::Yes);
    EXPECT_TRUE(run(file, existing));
    // Still one box: after Yes there is no second question and no message of success.
    EXPECT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(contents(existing), "new");
    EXPECT_EQ(QFile::exists(file), !moves());
    EXPECT_EQ(entries(tree.path(QStringLiteral("keep"))), QStringList{QStringLiteral("a.jpg")});
}

// Each case spoils the destination in another way: its folder is missing, its folder is a plain
// file, or a folder already has the file's name. The source is the same in all three and is
// checked after each, so one case cannot hide the damage of another.
TEST_P(Transfer, BadDestinationsAreErrorsAndCreateNothing)
{
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "data");
    tree.bytes(QStringLiteral("plain"), "a file, not a folder");
    // A folder with the very name the file would get.
    tree.folder(QStringLiteral("keep/a.jpg"));
    struct Bad {
        QString destination;
        QString text;
    };
    const Bad cases[] = {
        {tree.path(QStringLiteral("missing/a.jpg")), kTargetMissing.arg(word(), tree.path(QStringLiteral("missing")))},
        {tree.path(QStringLiteral("plain/a.jpg")), kTargetNotFolder.arg(word(), tree.path(QStringLiteral("plain")))},
        {tree.path(QStringLiteral("keep/a.jpg")), kFolderInTheWay.arg(word(), tree.path(QStringLiteral("keep/a.jpg")))},
    };
    for (const Bad &bad : cases) {
        prompt.clear();
        EXPECT_FALSE(run(file, bad.destination));
        // Comparing the whole list shows that no overwrite question came first, not even for the
        // folder in the way, which does exist.
        EXPECT_EQ(prompt.texts(), QStringList{bad.text});
        // value(0) gives a default box when the list is empty, so a missing message is a failed
        // check and not a crash.
        EXPECT_EQ(prompt.boxes().value(0).icon, platform::PromptIcon::Error);
        EXPECT_EQ(contents(file), "data");
    }
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("missing"))));
    // Nothing was put inside the folder either, which is what the cp command would do with such a
    // destination.
    EXPECT_EQ(entries(tree.path(QStringLiteral("keep/a.jpg"))), QStringList());
}

// The folder exists and is a real one, so the checks on the destination let it pass and the error
// must come from creating the file.
TEST_P(Transfer, UnwritableDestinationIsAnErrorAndTheSourceStays)
{
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "data");
    QString folder;
    // Root is not held back by permission bits, so a folder of mode 0555 would not stop it. For
    // root the test takes a folder whose file system refuses new files.
    if (::geteuid() == 0) {
        folder = QStringLiteral("/proc/"); // not even root creates files here
    } else {
        folder = tree.folder(QStringLiteral("locked"));
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    }
    EXPECT_FALSE(run(file, folder + QStringLiteral("a.jpg")));
    ASSERT_EQ(prompt.boxes().size(), 1);
    // Filling the reason with an empty string gives the fixed beginning of the text. The reason
    // itself comes from the system and may differ between the two folders, so only the beginning
    // is compared.
    EXPECT_TRUE(prompt.texts().first().startsWith(kCopyFailed.arg(word(), folder + QStringLiteral("a.jpg"), QString())))
        << prompt.texts().first().toStdString();
    EXPECT_EQ(contents(file), "data");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("a.jpg")));
    // /proc has entries of its own, so the listing is compared only for the folder made here.
    if (::geteuid() != 0) {
        EXPECT_EQ(entries(folder), QStringList());
    }
}

// A source in a folder the user may not write: a copy is made, a move is
// refused before anything changes (the old destination stays whole). Run
// as a user who is not root.
TEST_P(Transfer, ASourceThatCannotBeRemovedIsNotMoved)
{
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "data");
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString existing = tree.bytes(QStringLiteral("keep/a.jpg"), "old");
    // The destination's folder and the old file are opened to everyone, so that another user could
    // replace the file. That leaves the source's folder as the one obstacle.
    ASSERT_EQ(::chmod(QFile::encodeName(keep).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0666), 0);
    // Removing a name needs write permission on its folder, not on the file. Mode 0555 still lets
    // the file be found and read, so a copy can succeed where a move cannot.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path(QStringLiteral("show"))).constData(), 0555), 0);
    // The user's own file (a file of another's may not be linked at all).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    }
    prompt.answer(platform::PromptAnswer::Yes);
    // Both results are kept outside the block, so that the checks run after the AsNobody object is
    // gone and the folder's mode is restored.
    bool done = false;
    bool applies = false;
    {
        fakes::AsNobody nobody;
        applies = nobody.permissionsApply();
        if (applies)
            done = run(file, existing);
    }
    ::chmod(QFile::encodeName(tree.path(QStringLiteral("show"))).constData(), 0755);
    if (!applies)
        GTEST_SKIP() << "cannot run as a user who is not root";
    EXPECT_EQ(done, !moves()) << prompt.texts().join(u'|').toStdString();
    // A move that put the new file in place first and then failed to remove the source would leave
    // "data" here.
    EXPECT_EQ(contents(existing), moves() ? "old" : "data");
    EXPECT_EQ(contents(file), "data");
    EXPECT_EQ(entries(keep), QStringList{QStringLiteral("a.jpg")});
    // A copy shows the overwrite question alone; a refused move shows the question and then the
    // error, which is why the error is read at index 1.
    ASSERT_EQ(prompt.boxes().size(), moves() ? 2 : 1);
    if (moves()) {
        EXPECT_TRUE(prompt.texts().at(1).startsWith(kCopyFailed.arg(word(), existing, QString())))
            << prompt.texts().at(1).toStdString();
    }
}

TEST_P(Transfer, AcrossFileSystemsKeepsTimeAndPermissions)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // On one file system a move can be a plain rename, which would keep time and mode without any
    // copying, so the test would prove nothing.
    if (statOf(shm.path()).st_dev == statOf(tree.root()).st_dev)
        GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
    const QString file = shm.path() + QStringLiteral("/clip 1.mp4");
    // 3 MiB and 17 bytes, 3,145,745 in all: the length is no multiple of a usual buffer size, so
    // the last block is a short one and must be copied too.
    ASSERT_TRUE(writeFile(file, QByteArray(3 * 1024 * 1024 + 17, 'x')));
    ::chmod(QFile::encodeName(file).constData(), 0640);
    // The first entry is the access time, the second the modification time. They differ, so mixing
    // them up would show in the checks below.
    const struct timespec times[2] = {{1'000'000'000, 0}, {1'234'567'890, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);

    const QString keep = tree.folder(QStringLiteral("keep"));
    EXPECT_TRUE(run(file, keep + QStringLiteral("clip 1.mp4")));
    const struct stat copied = statOf(keep + QStringLiteral("clip 1.mp4"));
    EXPECT_EQ(copied.st_size, 3 * 1024 * 1024 + 17);
    // The mask drops the file type and keeps the permission bits. Mode 0640 is not what a new file
    // commonly gets: 0666 under a umask of 022 gives 0644.
    EXPECT_EQ(copied.st_mode & 07777, 0640u);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1'234'567'890);
    // The nanoseconds are compared as well, so a copy that sets the time in whole seconds fails.
    EXPECT_EQ(copied.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(QFile::exists(file), !moves());
    EXPECT_EQ(entries(keep), QStringList{QStringLiteral("clip 1.mp4")});
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// A progress that cancels at its first report.
class CancellingProgress : public CopyProgressPort {
public:
    // The parameters hide the members of the same names, hence the this-> in the body.
    void begin(const QString &label, qint64 total) override
    {
        this->label = label;
        this->total = total;
    }
    // True lets the copy go on, false cancels it. With cancelAt 1 the first report gives 1 < 1 and
    // cancels; with cancelAt 2 the first gives 1 < 2 and goes on, and the second gives 2 < 2 and
    // cancels.
    bool advance(qint64) override { return ++advances < cancelAt; }
    // Counted, not just noted, so that a progress ended twice after a cancel is found as well.
    void end() override { ++ends; }
    QString label;
    qint64 total = 0;
    int advances = 0;
    int cancelAt = 1;
    int ends = 0;
};

TEST_P(Transfer, CancelledCopyLeavesNothingUnderAnyName)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // Through /dev/shm the move copies too.
    const QString file = shm.path() + QStringLiteral("/big.mp4");
    // 5 MiB against the threshold of 1 MiB set below, so the progress is used and there are enough
    // bytes for more than one report.
    ASSERT_TRUE(writeFile(file, QByteArray(5 * 1024 * 1024, 'y')));
    const QString existing = tree.bytes(QStringLiteral("keep/big.mp4"), "old");
    CancellingProgress progress;
    // The first report is let through, so the cancel comes in the middle of the copy and not
    // before it has begun.
    progress.cancelAt = 2;
    ops.setProgress(&progress);
    ops.setProgressThreshold(1024 * 1024);
    prompt.answer(platform::PromptAnswer::Yes);
    EXPECT_FALSE(run(file, existing));
    EXPECT_EQ(progress.total, 5 * 1024 * 1024);
    EXPECT_EQ(progress.label, kProgressLabel.arg(QStringLiteral("big.mp4"), word()));
    // No report follows the one that was refused.
    EXPECT_EQ(progress.advances, 2);
    // A cancelled copy ends its progress too; otherwise a progress window would stay open.
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(contents(existing), "old");
    EXPECT_TRUE(QFile::exists(file));
    // The unfinished data must not stay under a temporary name either.
    EXPECT_EQ(entries(tree.path(QStringLiteral("keep"))), QStringList{QStringLiteral("big.mp4")});
    EXPECT_EQ(prompt.boxes().size(), 1); // only the overwrite question

    // Below the threshold no progress is shown.
    prompt.clear();
    // Relies on the default threshold being above the file's 5 MiB.
    ops.setProgressThreshold(LocalFileOperations::kProgressThreshold);
    prompt.answer(platform::PromptAnswer::Yes);
    EXPECT_TRUE(run(file, existing));
    // The progress is still set, and its next report would give 3 < 2 and cancel. The success
    // above and the unchanged count both show that it was not asked.
    EXPECT_EQ(progress.advances, 2);
    EXPECT_EQ(contents(existing).size(), 5 * 1024 * 1024);
}

// The folder for the destination is there, so the missing source is the one thing that can be
// reported. No overwrite question comes before it.
TEST_P(Transfer, GoneSourceIsAnErrorAndCreatesNothing)
{
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString gone = tree.path(QStringLiteral("gone.jpg"));
    EXPECT_FALSE(run(gone, keep + QStringLiteral("gone.jpg")));
    EXPECT_EQ(prompt.texts(), QStringList{kSourceMissing.arg(word(), gone)});
    EXPECT_EQ(prompt.boxes().value(0).icon, platform::PromptIcon::Error);
    EXPECT_EQ(entries(keep), QStringList());
}

// A progress that lets something happen to the source at its first report.
class MeddlingProgress : public CopyProgressPort {
public:
    void begin(const QString &, qint64) override {}
    bool advance(qint64) override
    {
        // std::exchange empties the member before the stored function is called, so it runs at one
        // report and later reports do nothing. Each case has to set it again.
        if (meddle)
            std::exchange(meddle, nullptr)();
        return true;
    }
    void end() override {}
    std::function<void()> meddle;
};

// While the copy is under way the source is removed, shortened or replaced. The table gives, for
// each case, the result, both files afterwards and the message.
TEST_P(Transfer, SourceThatChangesMidwayIsNeverLostNorHalfCopied)
{
    // Through /dev/shm the move copies too, and reports its progress.
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // Only a move needs two file systems here: a rename makes no reports, so the change would
    // never be triggered. A copy reads the data in either place.
    if (moves() && statOf(shm.path()).st_dev == statOf(tree.root()).st_dev)
        GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
    const QString file = shm.path() + QStringLiteral("/big.mp4");
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString destination = keep + QStringLiteral("big.mp4");
    const QByteArray original(4 * 1024 * 1024 + 5, 'o');
    MeddlingProgress progress;
    ops.setProgress(&progress);
    ops.setProgressThreshold(1024 * 1024);
    // The reason is a text of its own, put into the message about a source that was not removed.
    const QString replaced = kSourceNotRemoved.arg(file, kSourceReplaced.arg(word()));
    const struct {
        const char *name;
        std::function<void()> meddle;
        bool done;           // the operation reports success
        QByteArray atTarget; // what the destination holds afterwards ("<missing>": nothing)
        QByteArray atSource; // what the source holds afterwards
        QString text;        // the error box, if any
    } cases[] = {
        // Removed: it was read to its end all the same, so the copy is whole.
        {"removed", [&] { QFile::remove(file); }, true, original, "<missing>", QString()},
        // Shortened: neither the old file nor the new one; the source stays.
        {"shortened", [&] { ::truncate(QFile::encodeName(file).constData(), 1000); }, false, "<missing>",
         original.left(1000), kCopyFailed.arg(word(), destination, kSourceChanged.arg(word()))},
        // Replaced by another file: the copy is the file that was read; a
        // move leaves the new one where it is.
        {"replaced",
         [&] {
             // The new file is written under another name and renamed over the source. The name
             // then belongs to another file, while the one already open for reading keeps its
             // data; writing into the source directly would change the very file being read.
             writeFile(file + QStringLiteral(".other"), "another file");
             ::rename(QFile::encodeName(file + QStringLiteral(".other")).constData(),
                      QFile::encodeName(file).constData());
         },
         !moves(), original, "another file", moves() ? replaced : QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // The copy of the previous case has to go, or the overwrite question would be asked
        // without an answer prepared for it.
        QFile::remove(destination);
        // Needed in every round: the earlier cases leave the source missing, shortened or
        // replaced.
        ASSERT_TRUE(writeFile(file, original));
        progress.meddle = c.meddle;
        EXPECT_EQ(run(file, destination), c.done);
        EXPECT_EQ(prompt.texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        // contents gives "<missing>" for a path without a file, so one comparison covers both a
        // whole copy and none.
        EXPECT_EQ(contents(destination), c.atTarget);
        EXPECT_EQ(contents(file), c.atSource);
        EXPECT_EQ(entries(keep), c.atTarget == "<missing>" ? QStringList() : QStringList{QStringLiteral("big.mp4")})
            << "no part file left";
    }
}

// The write fails after part of the data is out. The old file under the destination's name must
// come through whole, although the user has agreed to replace it.
TEST_P(Transfer, DiskFullHalfwayLeavesTheOldFileAndNoPart)
{
    // A file-size limit stands in for a full disk: writing past it fails.
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    const QString file = shm.path() + QStringLiteral("/big.mp4");
    // Written before the limit is set, because the limit holds for every file this process writes.
    ASSERT_TRUE(writeFile(file, QByteArray(3 * 1024 * 1024, 'z')));
    const QString existing = tree.bytes(QStringLiteral("keep/big.mp4"), "old");
    prompt.answer(platform::PromptAnswer::Yes);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, as a full
    // disk does.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    struct rlimit limited = old;
    // 1 MiB against a file of 3 MiB, so the copy fails after about a third.
    limited.rlim_cur = 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked after the limit and the handler are restored, so that the
    // test's own output is not held to them.
    const bool done = run(file, existing);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(done);
    // The overwrite question, then the error.
    ASSERT_EQ(prompt.boxes().size(), 2);
    EXPECT_TRUE(prompt.boxes().at(1).text.startsWith(kCopyFailed.arg(word(), existing, QString())));
    EXPECT_EQ(contents(existing), "old");
    EXPECT_EQ(QFileInfo(file).size(), 3 * 1024 * 1024);
    EXPECT_EQ(entries(tree.path(QStringLiteral("keep"))), QStringList{QStringLiteral("big.mp4")});
}

// A prompt that lets something happen while its first question is open.
class MeddlingPrompt : public platform::ScriptedPrompt {
public:
    // The change is made before the scripted answer is returned. To the operation it looks as if
    // the source changed between the question and the Yes, so what it learned before asking is out
    // of date.
    platform::PromptAnswer show(const platform::PromptBox &box) override
    {
        // Emptied before the call, so the error box that follows the question does not make the
        // change again.
        if (meddle)
            std::exchange(meddle, nullptr)();
        return platform::ScriptedPrompt::show(box);
    }
    std::function<void()> meddle;
};

// Uses lstat, so a link is reported as a link even when it leads nowhere; QFile::exists would
// follow it. Any failure of lstat counts as "missing".
QString kindOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    return S_ISREG(st.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

// The overwrite question may stay open for long. What is put at the source's
// name meanwhile (a FIFO, a link, another file) is never moved or copied over
// the destination: the operation is refused and nothing changes. On one file
// system and across (/dev/shm).
TEST_P(Transfer, ASourceSwappedDuringTheQuestionIsRefusedAndNothingChanges)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // The fixture's ops is tied to a prompt that changes nothing, so this test builds its own
    // pair.
    MeddlingPrompt asking;
    LocalFileOperations local{asking};
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString destination = keep + QStringLiteral("a.jpg");
    // The file the swapped-in link leads to. Its text would turn up at the destination if the link
    // were followed, and would be lost if it were written through.
    const QString other = tree.bytes(QStringLiteral("elsewhere/secret.txt"), "secret");
    for (const QString &folder : {tree.folder(QStringLiteral("show")), shm.path() + QLatin1Char('/')}) {
        const QString file = folder + QStringLiteral("a.jpg");
        // The old name is unlinked first because mkfifo and symlink fail when the name exists.
        const auto replaceWith = [file](const std::function<void(const QByteArray &)> &make) {
            const QByteArray name = QFile::encodeName(file);
            ::unlink(name.constData());
            make(name);
        };
        const struct {
            const char *what;
            std::function<void()> swap;
            QString kindAfter;
        } cases[] = {
            {"a FIFO", [&] { replaceWith([](const QByteArray &n) { ::mkfifo(n.constData(), 0600); }); }, "fifo"},
            {"a link to another file",
             [&] {
                 replaceWith(
                     [&](const QByteArray &n) { ::symlink(QFile::encodeName(other).constData(), n.constData()); });
             },
             "link"},
            {"another file",
             [&] {
                 ASSERT_TRUE(writeFile(file + QStringLiteral(".other"), "another"));
                 ::rename(QFile::encodeName(file + QStringLiteral(".other")).constData(),
                          QFile::encodeName(file).constData());
             },
             "file"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, in %2").arg(QLatin1String(c.what), folder).toStdString());
            // What the last case left at the source's name is unlinked before the file is written
            // again. Opening a FIFO for writing would wait for a reader, and writing to a link
            // would change elsewhere/secret.txt.
            asking.clear();
            ::unlink(QFile::encodeName(file).constData());
            tree.bytes(QStringLiteral("keep/a.jpg"), "old");
            ASSERT_TRUE(writeFile(file, "new"));
            asking.meddle = c.swap;
            asking.answer(platform::PromptAnswer::Yes);
            EXPECT_FALSE(GetParam() == Kind::Copy ? local.copyFile(file, destination)
                                                  : local.moveFile(file, destination));
            // Index 0 is the overwrite question. value(1) gives an empty string when no error was
            // shown, so the check fails without a crash.
            EXPECT_EQ(asking.texts().value(1), kCopyFailed.arg(word(), destination, kSourceSwapped.arg(word())));
            ASSERT_EQ(kindOf(destination), QStringLiteral("file")) << "a FIFO would block the read";
            EXPECT_EQ(contents(destination), "old");
            // What was swapped in stays where it is: the operation does not remove something it
            // did not agree with the user to take.
            EXPECT_EQ(kindOf(file), c.kindAfter);
            EXPECT_EQ(contents(other), "secret");
            EXPECT_EQ(entries(keep), QStringList{QStringLiteral("a.jpg")}) << "no part file left";
        }
        ::unlink(QFile::encodeName(file).constData());
    }
}

// A link as the source: both operations put the file it names at the
// destination as a regular file (a relative link moved as a link would lead
// nowhere there); a move then removes the link, never the file it names. The
// same on one file system and across.
TEST_P(Transfer, ALinkIsTakenAsTheFileItNamesAndOnlyTheLinkIsRemoved)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/soramine-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString destination = keep + QStringLiteral("link.jpg");
    for (const QString &folder : {tree.folder(QStringLiteral("show")), shm.path() + QLatin1Char('/')}) {
        SCOPED_TRACE(folder.toStdString());
        // The second round, on the other file system, uses the same destination, so the prompt and
        // the earlier result are cleared first and no question is due.
        prompt.clear();
        QFile::remove(destination);
        QDir().mkpath(folder + QStringLiteral("pictures"));
        const QString target = folder + QStringLiteral("pictures/a.jpg");
        ASSERT_TRUE(writeFile(target, "picture"));
        const QString link = folder + QStringLiteral("link.jpg");
        // A relative link is resolved from the folder it lies in. Taken over as a link to
        // keep/link.jpg, it would look for keep/pictures/a.jpg, which does not exist.
        ASSERT_EQ(::symlink("pictures/a.jpg", QFile::encodeName(link).constData()), 0);

        EXPECT_TRUE(run(link, destination));
        EXPECT_TRUE(prompt.boxes().isEmpty()) << prompt.texts().join(u'|').toStdString();
        EXPECT_EQ(kindOf(destination), QStringLiteral("file"));
        EXPECT_EQ(contents(destination), "picture");
        EXPECT_EQ(kindOf(link), moves() ? QStringLiteral("missing") : QStringLiteral("link"));
        EXPECT_EQ(contents(target), "picture") << "the file the link names stays";
        EXPECT_EQ(entries(keep), QStringList{QStringLiteral("link.jpg")});
        QFile::remove(link);
    }
}

// Any name at the destination is asked about: a link that leads nowhere,
// and a link to another file, which "Yes" replaces as a link (the file it
// names is not written through it).
TEST_P(Transfer, ALinkAtTheDestinationIsAskedAboutAndNeverWrittenThrough)
{
    const QString file = tree.bytes(QStringLiteral("show/a.jpg"), "new");
    const QString keep = tree.folder(QStringLiteral("keep"));
    const QString destination = keep + QStringLiteral("a.jpg");
    const QString other = tree.bytes(QStringLiteral("elsewhere/b.jpg"), "someone else's");
    // The first target does not exist. A check that follows links would call the destination free
    // and skip the question; the second target is a real file that must not change.
    for (const QString &target : {tree.path(QStringLiteral("nowhere.jpg")), other}) {
        SCOPED_TRACE(target.toStdString());
        // After the first round a regular file stands here, and symlink fails on a name that is
        // taken.
        QFile::remove(destination);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(destination).constData()), 0);

        prompt.clear();
        prompt.answer(platform::PromptAnswer::No);
        EXPECT_FALSE(run(file, destination));
        EXPECT_EQ(prompt.texts(), QStringList{kConfirmOverwrite.arg(destination)});
        EXPECT_EQ(kindOf(destination), QStringLiteral("link"));
        EXPECT_EQ(contents(file), "new");

        prompt.clear();
        prompt.answer(platform::PromptAnswer::Yes);
        EXPECT_TRUE(run(file, destination));
        EXPECT_EQ(prompt.texts(), QStringList{kConfirmOverwrite.arg(destination)});
        EXPECT_EQ(kindOf(destination), QStringLiteral("file"));
        EXPECT_EQ(contents(destination), "new");
        EXPECT_EQ(contents(other), "someone else's");
        // Writing through the link that leads nowhere would have created this file.
        EXPECT_EQ(kindOf(tree.path(QStringLiteral("nowhere.jpg"))), QStringLiteral("missing"));
        if (!moves())
            continue;
        // A move has taken the source away, so the second target needs it made again.
        ASSERT_TRUE(writeFile(file, "new"));
    }
}

// The function names each instance, so a result reads Copy or Move where googletest would
// otherwise put an index.
INSTANTIATE_TEST_SUITE_P(CopyAndMove, Transfer, ::testing::Values(Kind::Copy, Kind::Move),
                         [](const auto &info) { return info.param == Kind::Copy ? "Copy" : "Move"; });

// Only a copy has to carry these over on one file system: a rename keeps the file itself, with its
// mode and times. The executable bits of 0751 would be lost by a copy that just creates a new
// file.
TEST(Copy, KeepsTheSourcesTimeAndPermissionsOnTheSameFileSystem)
{
    soramine::testing::TempTree tree;
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QString file = tree.bytes(QStringLiteral("a.sh"), "#!/bin/sh\n");
    ::chmod(QFile::encodeName(file).constData(), 0751);
    const struct timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    const QString copy = tree.folder(QStringLiteral("keep")) + QStringLiteral("a.sh");
    EXPECT_TRUE(ops.copyFile(file, copy));
    EXPECT_EQ(statOf(copy).st_mode & 07777, 0751u);
    EXPECT_EQ(statOf(copy).st_mtim.tv_sec, 1'100'000'000);
    EXPECT_EQ(contents(copy), "#!/bin/sh\n");
}

} // namespace
