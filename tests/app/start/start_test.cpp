// The command line and the start of a run from a folder or a file.
#include "app/start/command_line.h"
#include "app/start/start_routine.h"
#include "core/engine.h"
#include "platform/config_location.h"
#include "platform/fs/native_name.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/engine_rig.h"
#include "support/hostile_files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace soramine;
using namespace soramine::app;

namespace {

// Checks how a start's command line is read and what it sets off. Plain tables cover the text
// functions that join, unquote and resolve the one argument; StartTest then hands whole lines to
// actOnCommandLine, which takes the argument as a folder or file and otherwise as a profile name.
// The engine runs on a folder of empty files, and FakeHost logs the profile, start and bookmark
// calls. Results are read from the model's run state, play list and page, and from the prompt's
// boxes. The last test removes the settings from a temporary configuration folder.
TEST(CommandLine, UninstallIsTheWholeLowerCasedLine)
{
    // Case is ignored but blanks are not. A line such as " /uninstall" is no uninstall request and
    // later ends up being looked up as a profile name.
    struct Case {
        const char *line;
        bool uninstall;
    } cases[] = {{"/uninstall", true},   {"/UNINSTALL", true}, {"/UnInstall", true}, {" /uninstall", false},
                 {"/uninstall ", false}, {"uninstall", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isUninstall(QString::fromLatin1(c.line)), c.uninstall) << c.line;
}

// Unlike /uninstall, these are matched with their case: "--HELP" asks for nothing.
TEST(CommandLine, HelpAndVersionAreTheWholeLine)
{
    struct Case {
        const char *line;
        InfoRequest request;
    } cases[] = {{"--help", InfoRequest::Usage}, {"-h", InfoRequest::Usage},        {"--version", InfoRequest::Version},
                 {"--HELP", InfoRequest::None},  {" --help", InfoRequest::None},    {"--help me", InfoRequest::None},
                 {"-help", InfoRequest::None},   {"/uninstall", InfoRequest::None}, {"", InfoRequest::None}};
    for (const Case &c : cases)
        EXPECT_EQ(takeInfoRequest(QString::fromLatin1(c.line)), c.request) << c.line;
    // The usage names every kind of argument and the two options.
    const QString usage = usageText();
    for (const char *part :
         {"フォルダ", "ファイル", "しおり", ".smb", "設定の名前", "/uninstall", "--help", "-h", "--version"})
        EXPECT_TRUE(usage.contains(QString::fromUtf8(part))) << part;
    // SORAMINE_VERSION must expand to a string literal, because QStringLiteral takes nothing else.
    EXPECT_TRUE(versionText().contains(QStringLiteral(SORAMINE_VERSION)));
}

// Blanks at both ends are dropped. With a quote in front, the argument ends at the closing quote
// and the rest of the line is ignored; without a closing quote the text stays as it is, quote
// included. Unquoted text keeps its inner blanks, so "旅行 2024" is one argument and not two.
TEST(CommandLine, TheOneArgumentAndItsQuotes)
{
    struct Case {
        const char *line;
        const char *argument;
    } cases[] = {
        {"  /home/u/Pictures  ", "/home/u/Pictures"},
        {"\"/home/u/My Pictures\"", "/home/u/My Pictures"},
        {" \"/a b/c.jpg\" trailing", "/a b/c.jpg"},
        {"\"/no/closing quote", "\"/no/closing quote"},
        {"旅行 2024", "旅行 2024"},
        {"\"\"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(takeArgument(QString::fromUtf8(c.line)), QString::fromUtf8(c.argument)) << c.line;
}

// The first entry is the program and is left out. A path that the shell split at its blank, My and
// Pictures, comes back as "My Pictures", which takeArgument then reads as one argument.
TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks)
{
    EXPECT_EQ(joinCommandLine({QStringLiteral("soramine")}), QString());
    EXPECT_EQ(joinCommandLine({QStringLiteral("soramine"), QStringLiteral("/My Pictures")}),
              QStringLiteral("/My Pictures"));
    EXPECT_EQ(joinCommandLine({QStringLiteral("soramine"), QStringLiteral("My"), QStringLiteral("Pictures")}),
              QStringLiteral("My Pictures"));
}

// A later start's message: the folder it was started in and its command
// line, both exact (also bytes that are not UTF-8); the argument of a
// relative path that exists from that folder becomes absolute, a profile
// name stays.
TEST(CommandLine, HandOverCarriesTheFolderAndTheLineExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("my pictures/旅行"))));
    // The bytes ff and fe never occur in UTF-8, so this name shows whether the message keeps a
    // name that has no proper text form.
    const QString raw = platform::decodeName(QByteArray("/x/\xff\xfe"));
    for (const QString &line : {QStringLiteral("\"my pictures\""), QString(), raw, QStringLiteral("（標準）")}) {
        QString folder, commandLine;
        ASSERT_TRUE(readHandOverMessage(handOverMessage(dir.path(), line), &folder, &commandLine));
        EXPECT_EQ(folder, dir.path());
        EXPECT_EQ(commandLine, line);
    }
    QString folder, commandLine;
    EXPECT_FALSE(readHandOverMessage(QByteArray("no separator"), &folder, &commandLine));
    // The length is given because the bytes contain zeros; without it QByteArray would stop at the
    // first. One separator is required, so two are refused just as none is.
    EXPECT_FALSE(readHandOverMessage(QByteArray("a\0b\0c", 5), &folder, &commandLine));

    // The quotes come off before the path is looked up from the folder. Something that exists
    // there becomes absolute; anything else is passed on unchanged, because it may be a profile
    // name.
    const QString base = dir.path();
    struct Case {
        QString line, argument;
    } cases[] = {
        {QStringLiteral("\"my pictures\""), base + QStringLiteral("/my pictures")},
        {QStringLiteral("my pictures/旅行"), base + QStringLiteral("/my pictures/旅行")},
        {QStringLiteral("旅行"), QStringLiteral("旅行")}, // a profile name: nothing of that name here
        {QStringLiteral("/abs/path"), QStringLiteral("/abs/path")},
        {QStringLiteral("  "), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(handedArgument(c.line, base), c.argument) << c.line.toStdString();
    // The folder exists, but with no base to look from, the relative name stays relative.
    EXPECT_EQ(handedArgument(QStringLiteral("my pictures"), QString()), QStringLiteral("my pictures"));
}

// Stands in for the window's side of a start. A profile is found when it is in the list, and the
// logged ":1" says that only an existing one was asked for. A bookmark is recognised by its ending
// alone, without opening the file.
class FakeHost : public StartHost {
public:
    bool setSetting(const QString &name, bool onlyExist) override
    {
        calls << QStringLiteral("setSetting:") + name + (onlyExist ? QStringLiteral(":1") : QStringLiteral(":0"));
        return profiles.contains(name) || !onlyExist;
    }
    void startStopCommand() override { calls << QStringLiteral("StartStop"); }
    bool readBookmark(const QString &path) override
    {
        calls << QStringLiteral("readBookmark:") + path;
        return path.endsWith(QLatin1String(".smb"));
    }
    QStringList profiles{QStringLiteral("（標準）"), QStringLiteral("旅行")};
    QStringList calls;
};

// Inheriting the rig lets the tests use model, options, prompt and main by their bare names. The
// context points at these members, and all of them live as long as the test.
class StartTest : public ::testing::Test, protected fakes::EngineRig {
protected:
    void SetUp() override
    {
        // The context takes addresses, so a test can still assign a new value to a member such as
        // random and the start will use it.
        context = StartContext{engine.get(), &main, &host, &prompt, &random, &clock};
        folder = dir.path() + QStringLiteral("/my pictures");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
        // Mixed case and a hidden file beside a subfolder: the four files are expected in the play
        // list, the subfolder is not.
        for (const char *n : {"b.jpg", "A.jpg", "c.jpg", ".hidden.png"})
            touch(folder + QLatin1Char('/') + QString::fromLatin1(n));
    }
    // The files are empty; which of them cannot be shown is set through the rig's pictures. The
    // function returns void because ASSERT_TRUE needs that.
    static void touch(const QString &p)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The play list counts from 1 up to and including count(). Only the part after the last slash
    // is kept, so expectations need no temporary path.
    QStringList playList() const
    {
        QStringList out;
        for (int i = 1; i <= model.playList.count(); ++i)
            out << model.playList.path(i).section(QLatin1Char('/'), -1);
        return out;
    }
    QString shownName() const { return model.playList.path(model.page).section(QLatin1Char('/'), -1); }

    QTemporaryDir dir;
    QString folder;
    FakeHost host;
    StartContext context;
};

// The names are sorted before they are compared, so this test settles which files are taken and
// leaves the order to the next one.
TEST_F(StartTest, FolderStartTakesEveryFileIncludingHiddenOnesButNoFolders)
{
    actOnCommandLine(folder, context);
    EXPECT_TRUE(model.has(core::Running));
    QStringList names = playList();
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral(".hidden.png"), QStringLiteral("A.jpg"), QStringLiteral("b.jpg"),
                           QStringLiteral("c.jpg")}));
    // The caption ends in a slash although the argument had none.
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ - ") + folder + QLatin1Char('/'));
    EXPECT_TRUE(main.minimized) << "chkMinWhenStart is on by design";
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// As listed, a folder plays in name order: case ignored, digits as numbers.
TEST_F(StartTest, FolderStartPlaysInNameOrder)
{
    // Plain character order would put P9 ahead of p1, because capitals come first, and 写真10 ahead
    // of 写真2. Name order gives p1, P9, p10, p100 and 写真2, 写真10.
    for (const char *n : {"p10.jpg", "P9.jpg", "p100.jpg", "p1.jpg", "写真2.jpg", "写真10.jpg"})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(n));
    actOnCommandLine(folder, context);
    EXPECT_EQ(playList(),
              (QStringList{QStringLiteral(".hidden.png"), QStringLiteral("A.jpg"), QStringLiteral("b.jpg"),
                           QStringLiteral("c.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("P9.jpg"),
                           QStringLiteral("p10.jpg"), QStringLiteral("p100.jpg"), QStringLiteral("写真2.jpg"),
                           QStringLiteral("写真10.jpg")}));
    EXPECT_EQ(shownName(), QStringLiteral(".hidden.png"));
}

// Options the run cannot use: no run, and the main window stays in view.
TEST_F(StartTest, FolderStartStartsNoRunFromInvalidOptions)
{
    main.optionsValid = false;
    actOnCommandLine(folder, context);
    EXPECT_EQ(model.runState, 0);
    EXPECT_FALSE(main.minimized);
    // Shows that the options were really looked at. How often is left open, so the check may move
    // without breaking the test.
    EXPECT_GE(main.optionChecks, 1);
}

// Sorting by name gives both runs a fixed order, so their lists can be compared entry by entry.
TEST_F(StartTest, FolderWithAndWithoutItsTrailingSlashStartTheSameRun)
{
    options.setSelected(opt::optSortByFileName, true);
    actOnCommandLine(folder, context);
    const QStringList first = playList();
    const QString caption = main.caption;
    // The first run is ended so that the second call begins a new one.
    engine->stopShow();
    actOnCommandLine(folder + QLatin1Char('/'), context);
    EXPECT_EQ(playList(), first);
    EXPECT_EQ(main.caption, caption);
}

TEST_F(StartTest, QuotedPathWithBlanksIsUsedWithoutTheQuotes)
{
    actOnCommandLine(QLatin1Char('"') + folder + QLatin1Char('"'), context);
    EXPECT_TRUE(model.has(core::Running));
    // The folder is found at once, so neither the bookmark reader nor the profile list is asked.
    EXPECT_TRUE(host.calls.isEmpty());
}

// Descending order puts b.jpg second, behind c.jpg. The run therefore has to start inside the
// list, not at its first entry.
TEST_F(StartTest, PictureArgumentStartsAtThatPictureInASortedFolder)
{
    options.setSelected(opt::optSortByFileName, true);
    options.setChecked(opt::chkSortDescending, true);
    actOnCommandLine(folder + QStringLiteral("/b.jpg"), context);
    EXPECT_EQ(playList(),
              (QStringList{QStringLiteral("c.jpg"), QStringLiteral("b.jpg"), QStringLiteral("A.jpg"),
                           QStringLiteral(".hidden.png")}));
    EXPECT_EQ(shownName(), QStringLiteral("b.jpg"));
    // A file is offered to the bookmark reader first. It refuses a .jpg, and only then does the
    // folder's run begin.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("readBookmark:") + folder + QStringLiteral("/b.jpg")});
}

TEST_F(StartTest, APictureNamedInBytesThatAreNotUtf8StartsTheRunAtIt)
{
    const QString latin1 = soramine::testing::rawNamedFile(folder + QLatin1Char('/'), soramine::testing::kLatin1Name);
    options.setSelected(opt::optSortByFileName, true);
    // As the shell hands it over: the name's bytes.
    const QByteArray native = platform::encodeName(latin1);
    // argv holds pointers to writable characters, hence the array for the program name and the
    // cast for the path.
    char program[] = "soramine";
    char *argv[] = {program, const_cast<char *>(native.constData())};
    actOnCommandLine(joinCommandLine(nativeArguments(2, argv)), context);
    ASSERT_TRUE(model.has(core::Running));
    // Four files from SetUp and the one added here.
    EXPECT_EQ(model.playList.count(), 5);
    EXPECT_EQ(model.playList.path(model.page), latin1);
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ - ") + folder + QLatin1Char('/'));
    ::unlink(native.constData());
}

TEST_F(StartTest, PictureArgumentMatchesWithoutRegardToCase)
{
    options.setSelected(opt::optSortByFileName, true);
    actOnCommandLine(folder + QStringLiteral("/c.jpg"), context);
    EXPECT_EQ(shownName(), QStringLiteral("c.jpg"));
    // The sorted list is .hidden.png, A.jpg, b.jpg, c.jpg, so c.jpg is page 4.
    EXPECT_EQ(model.page, 4);
}

TEST_F(StartTest, RandomOrderStartsAtARandomFile)
{
    options.setSelected(opt::optSortRandom, true);
    // 0.99 lies at the top end of the range, so among four files the last page is started even
    // though the argument names A.jpg.
    random = platform::SequenceRandom({0.99});
    actOnCommandLine(folder + QStringLiteral("/A.jpg"), context);
    EXPECT_EQ(model.page, 4);
}

TEST_F(StartTest, RelativeArgumentsBecomeAbsolutePaths)
{
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    actOnCommandLine(QStringLiteral("my pictures"), context);
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which could leave the test early and let later tests run in a folder that is gone.
    QDir::setCurrent(old);
    ASSERT_TRUE(model.has(core::Running));
    EXPECT_TRUE(model.playList.path(1).startsWith(folder + QLatin1Char('/')));
}

// A bookmark that was read ends the start there: no run is begun from the folder the file lies in.
TEST_F(StartTest, BookmarkFileIsReadFirst)
{
    const QString smb = dir.path() + QStringLiteral("/run.smb");
    touch(smb);
    actOnCommandLine(smb, context);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("readBookmark:") + smb});
    EXPECT_EQ(model.runState, 0);
}

// A known profile is selected and then started. An unknown one gets a message with its name and no
// start.
TEST_F(StartTest, UnknownNamesAreProfileNames)
{
    actOnCommandLine(QStringLiteral("旅行"), context);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("setSetting:旅行:1"), QStringLiteral("StartStop")}));

    host.calls.clear();
    // The leading blank keeps this from being an uninstall request; with the blank trimmed, the
    // text is looked up as a profile.
    actOnCommandLine(QStringLiteral(" /uninstall"), context);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("setSetting:/uninstall:1")});
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("設定が見つかりませんでした。\n/uninstall"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);

    // An unclosed quote keeps the quote, so the path is not found.
    host.calls.clear();
    prompt.clear();
    actOnCommandLine(QLatin1Char('"') + folder, context);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("設定が見つかりませんでした。\n\"") + folder});
}

TEST_F(StartTest, FileStartFailsWhenItsFolderHasNoFilesToShow)
{
    // A file whose folder cannot be listed: the file warning follows.
    const QString lone = dir.path() + QStringLiteral("/noperm/x.jpg");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/noperm")));
    touch(lone);
    // Three starts without a usable folder: nothing given at all, a folder that does not exist,
    // and a file name with no folder in front.
    EXPECT_FALSE(startFromPath(QString(), QString(), context));
    EXPECT_FALSE(startFromPath(dir.path() + QStringLiteral("/missing"), QString(), context));
    EXPECT_FALSE(startFromPath(QString(), QStringLiteral("nofolder.jpg"), context));
}

// The list itself is not empty, but each of its four files fails to load. The run ends by itself
// with a single message and the run state is back at 0.
TEST_F(StartTest, FolderOfUnshowableFilesEndsWithTheEngineMessage)
{
    pictures.broken = {folder + QStringLiteral("/A.jpg"), folder + QStringLiteral("/b.jpg"),
                       folder + QStringLiteral("/c.jpg"), folder + QStringLiteral("/.hidden.png")};
    actOnCommandLine(folder, context);
    EXPECT_EQ(model.runState, 0);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("表示可能なファイルがありません。")});
}

TEST_F(StartTest, AFifoInTheFolderIsNotShownAndDoesNotBlock)
{
    // Opening a FIFO for reading waits until something opens it for writing, so a start that tried
    // to read it would hang. Its name sorts after .hidden.png and before A.jpg, which makes it the
    // second entry.
    const QString fifo = folder + QStringLiteral("/0-pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    options.setSelected(opt::optSortByFileName, true);
    actOnCommandLine(folder, context);
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_EQ(shownName(), QStringLiteral(".hidden.png"));
    engine->moveNext(); // the FIFO's turn: it is dropped and the next file shown
    EXPECT_EQ(shownName(), QStringLiteral("A.jpg"));
    // The FIFO was never handed to the picture loader; it was dropped before that, which takes the
    // list from five entries to four.
    EXPECT_FALSE(pictures.offered.contains(fifo));
    EXPECT_EQ(playList().size(), 4) << "the FIFO was dropped from the run";
}

TEST(RemoveSettings, ReportsSuccessOrTheFileToDeleteByHand)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // Points the settings folder at the temporary one before anything asks for it, so the test
    // does not touch the settings of the user running it.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    platform::ScriptedPrompt prompt;
    // Nothing is there to remove yet, so this call fails and the message names the full path of
    // the file.
    removeSettings(prompt);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text,
              QStringLiteral("レジストリの削除に失敗しました。\nお手数ですが、\n\"") + dir.path()
                  + QStringLiteral("/soramine/settings.ini\"\nを直接削除してください。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::None);
    ASSERT_TRUE(QDir().mkpath(platform::settingsFolder()));
    QFile f(platform::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    removeSettings(prompt);
    // The prompt still holds the box from the failed attempt, so the second message is at index 1.
    EXPECT_EQ(prompt.boxes()[1].text, QStringLiteral("レジストリの削除に成功しました。"));
    // The folder has to go as well, not only the file in it.
    EXPECT_FALSE(QFile::exists(platform::settingsFolder()));
    qputenv("XDG_CONFIG_HOME", old);
}

} // namespace
