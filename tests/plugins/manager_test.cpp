// The plug-in manager and the kit with its host, against plug-ins built for
// the tests: what each operation answers, which plug-in decodes a file, and
// that a plug-in that crashes, hangs or hands over a broken picture costs
// only that file.
#include "platform/fs/native_name.h"
#include "support/plugin_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;
using namespace soramine::plugins;
using soramine::testing::spi;

namespace {

// The tests drive the inherited manager `susie` and read the outcome from members they share with
// it. `list` names the plug-ins a file is offered to, top first, and a test assigns it before
// asking which one takes a file. `shown` and `shownPath` hold the last decoded picture and its
// path, and `prompt` records message boxes. A few tests go below the manager and call the kit's
// function table directly.
class ManagerTest : public soramine::testing::KitTest {
protected:
    // GoogleTest calls this once before the suite's first test, so the whole suite shares one kit
    // and one time-out.
    static void SetUpTestSuite() { loadKit(kTimeoutMs); }
    void SetUp() override
    {
        KitTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be asked for here before `dir` is used.
        if (HasFatalFailure())
            return;
        // The "good" plug-in accepts the first file and refuses the second, while "all" accepts
        // both. Tests about order rely on that difference.
        good = write("picture.good", "GOOD picture");
        other = write("other.png", "not for the good plug-in");
    }

    static constexpr int kTimeoutMs = 2000;
    QString good;
    QString other;
};

} // namespace

TEST_F(ManagerTest, KitIsUsableAndItsAbsenceIsNoKit)
{
    EXPECT_EQ(susie.GetSplayVersion(), 1);
    EXPECT_EQ(Kit::load("/nonexistent/libsoramine_spikit.so"), nullptr);
    // A library without the kit's operations is no kit either.
    EXPECT_EQ(Kit::load(spi("good").toUtf8()), nullptr);
}

TEST_F(ManagerTest, ApiVersionIsTrimmedAndUpperCasedAndEmptyForWhatCannotLoad)
{
    // The name ends like a plug-in's, so only trying to load the file can show that it is none.
    const QString text = write("notes.spi", "just text, named like a plug-in\n");
    const struct {
        QString path;
        const char *version;
    } cases[] = {
        {spi("good"), "00IN"},
        {spi("archive"), "00AM"},
        {text, ""},
        {spi("unresolved"), ""},
        {dir.filePath(QStringLiteral("missing.spi")), ""},
        {dir.path(), ""},
        {QString(), ""},
    };
    // The expected IsPlugin answer is derived from the version: "00IN" and "00AM" mean yes, an
    // empty version means no. An archive plug-in therefore counts as a plug-in here. The good one
    // really reports " 00in ", which is where the trimming and upper-casing show.
    for (const auto &c : cases) {
        EXPECT_EQ(susie.GetPluginAPIVersion(c.path), QLatin1String(c.version)) << c.path.toStdString();
        EXPECT_EQ(susie.IsPlugin(c.path), *c.version != '\0') << c.path.toStdString();
    }
}

TEST_F(ManagerTest, FolderListingKeepsLoadablePluginsOnly)
{
    QDir d(dir.path());
    ASSERT_TRUE(d.mkdir(QStringLiteral("folder")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    for (const char *name : {"good", "archive", "unresolved"})
        ASSERT_TRUE(QFile::copy(spi(name), folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".spi")));
    // More of them, made in an order unlike their names'.
    for (const char *name : {"zeta", "Beta", "_under", "alpha"})
        ASSERT_TRUE(QFile::copy(spi("good"), folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".spi")));
    QFile text(folder + QStringLiteral("/text.spi"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("text");
    text.close();
    // A loadable plug-in under another suffix has to stay out of the listing, just as the folder
    // and the FIFO have to in spite of their ".spi" names.
    ASSERT_TRUE(QFile::copy(spi("good"), folder + QStringLiteral("/good.so")));
    ASSERT_TRUE(d.mkdir(QStringLiteral("folder/sub.spi")));
    // Opening a FIFO for reading normally blocks until a writer comes, so a listing that simply
    // opened each entry would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.spi")).constData(), 0600), 0);

    // The stale entry shows that the call replaces the caller's list and does not append to it.
    QStringList files{QStringLiteral("left over")};
    const int last = susie.GetPluginFileName(folder, files); // without the trailing "/"
    // In name order, upper-cased: "_" comes after the letters.
    QStringList expected;
    // Compared in upper case, "_" (0x5F) follows "Z" (0x5A). Compared in lower case it would come
    // before "a" (0x61) and head the list.
    for (const char *name : {"alpha", "archive", "Beta", "good", "zeta", "_under"})
        expected.append(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".spi"));
    EXPECT_EQ(files, expected);
    // The answer is the index of the last entry, not a count: six plug-ins give 5, and none gives
    // -1.
    EXPECT_EQ(last, 5);
    // An empty folder and one that does not exist both answer -1, and the earlier entries are
    // cleared.
    EXPECT_EQ(susie.GetPluginFileName(dir.filePath(QStringLiteral("folder/sub.spi")), files), -1);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(susie.GetPluginFileName(dir.filePath(QStringLiteral("none")), files), -1);
}

TEST_F(ManagerTest, CorrespondExtensionsArePatternAndDescriptionPairs)
{
    QStringList extensions, types;
    // The answer is the number of pairs. One pattern may hold several extensions joined by ";", so
    // "*.test;*.tst" counts once.
    EXPECT_EQ(susie.GetPluginCorrespondExtension(spi("good"), extensions, types), 2);
    EXPECT_EQ(extensions, (QStringList{QStringLiteral("*.good"), QStringLiteral("*.test;*.tst")}));
    EXPECT_EQ(types, (QStringList{QStringLiteral("Good pictures"), QStringLiteral("Test pictures")}));
    // The lists still hold the good plug-in's pairs, so this also checks that a failed call
    // empties them.
    EXPECT_EQ(susie.GetPluginCorrespondExtension(spi("unresolved"), extensions, types), 0);
    EXPECT_TRUE(extensions.isEmpty());
}

TEST_F(ManagerTest, AboutShowsInformationOneOrNothing)
{
    // The text is both shown in a box and returned, so the two have to agree.
    EXPECT_EQ(susie.ShowAbout(spi("good")), QStringLiteral("Test plug-in good 1.0"));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes().first().title, QStringLiteral("Susie Plugin情報"));
    EXPECT_EQ(prompt.boxes().first().text, QStringLiteral("Test plug-in good 1.0"));
    EXPECT_EQ(prompt.boxes().first().buttons, platform::PromptButtons::Ok);
    // The record is emptied so that the last check covers just the three calls that must show
    // nothing.
    prompt.clear();
    EXPECT_EQ(susie.ShowAbout(spi("noabout")), QString());
    EXPECT_EQ(susie.ShowAbout(spi("unresolved")), QString());
    EXPECT_EQ(susie.ShowAbout(QString()), QString());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(ManagerTest, ConfigurationResults)
{
    // -2 stands for a plug-in that cannot be loaded, -1 for one without the dialog function, and 0
    // for success.
    EXPECT_EQ(susie.ShowConfigurationDlg(QString(), 0, 0), -2);
    EXPECT_EQ(susie.ShowConfigurationDlg(spi("unresolved"), 0, 0), -2);
    EXPECT_EQ(susie.ShowConfigurationDlg(spi("noabout"), 0, 0), -1) << "no ConfigurationDlg";
    EXPECT_EQ(susie.ShowConfigurationDlg(spi("good"), 0, 0), 0);
    // The plug-in's own -1 is passed through, so a caller cannot tell it from a missing dialog
    // function.
    EXPECT_EQ(susie.ShowConfigurationDlg(spi("good"), 1, 0), -1) << "the plug-in's own answer";
}

TEST_F(ManagerTest, FirstListedPluginThatAcceptsTheFileDecodesIt)
{
    // The first entry cannot be loaded. It has to be passed over without ending the search.
    list = {spi("unresolved"), spi("good"), spi("all")};
    EXPECT_EQ(susie.GetSupportPlugin(good), spi("good"));
    EXPECT_EQ(susie.GetSupportPlugin(other), spi("all"));
    list = {spi("all"), spi("good")};
    EXPECT_EQ(susie.GetSupportPlugin(good), spi("all"));

    // The picture's size tells who decoded it: "all" gives 1 x 1, "good" gives 3 x 2.
    ASSERT_TRUE(susie.LoadPicture(good));
    EXPECT_EQ(shown.size(), QSize(1, 1));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 0)) << "the upper one (all) decoded it";
    list = {spi("good"), spi("all")};
    ASSERT_TRUE(susie.LoadPicture(good));
    EXPECT_EQ(shownPath, good);
    // 8 bits with a palette, rows of 3 bytes padded to 4, bottom row first.
    ASSERT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 0, 0)) << "an index past the colour table";
    EXPECT_EQ(shown.pixel(2, 1), qRgb(255, 0, 0));

    list = {spi("good")};
    EXPECT_EQ(susie.GetSupportPlugin(other), QString());
    EXPECT_FALSE(susie.LoadPicture(other));
    list.clear();
    EXPECT_FALSE(susie.LoadPicture(good));
}

TEST_F(ManagerTest, FilesThatCannotBeOpenedExclusivelyGoToNoPlugin)
{
    list = {spi("all")};
    // Held locked by someone else (another open file description).
    const int holder = open(QFile::encodeName(good).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // A shared lock is enough to have the file refused. The lock belongs to the open file
    // description, so it conflicts even though the same process holds it.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    EXPECT_EQ(susie.GetSupportPlugin(good), QString());
    EXPECT_FALSE(susie.LoadPicture(good));
    // Closing the only descriptor releases the lock, and the same file is accepted again.
    close(holder);
    EXPECT_EQ(susie.GetSupportPlugin(good), spi("all")) << "free again";

    const QString fifo = dir.filePath(QStringLiteral("pipe.good"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(susie.GetSupportPlugin(fifo), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "a FIFO is not waited on";
    EXPECT_EQ(susie.GetSupportPlugin(dir.path()), QString());
    EXPECT_EQ(susie.GetSupportPlugin(dir.filePath(QStringLiteral("missing.good"))), QString());
}

TEST_F(ManagerTest, ABrokenPluginCostsOnlyThatFile)
{
    // 3 x 2 is the size the "good" plug-in gives for this file.
    expectEachCostsOnlyThatFile(spi, {"failing", "oversized", "nopicture", "crash", "hang"}, good, QSize(3, 2));
}

TEST_F(ManagerTest, KitResultsForBrokenPlugins)
{
    const KitFunctions &kit = s_kit->functions();
    // Takes one picture through a handle of its own and returns the kit's result code. It uses
    // EXPECT throughout because ASSERT does not compile in a function that returns a value.
    const auto picture = [&](const char *name) {
        intptr_t handle = kit.load(spi(name).toUtf8().constData());
        EXPECT_NE(handle, 0) << name;
        // Both pointers start as non-null dummies, so finding null afterwards proves that a failed
        // call clears them.
        void *info = reinterpret_cast<void *>(1);
        void *bits = reinterpret_cast<void *>(1);
        const int result = kit.picture(handle, good.toUtf8().constData(), 0, 0, &info, &bits, nullptr, 0);
        EXPECT_EQ(info, nullptr) << name;
        EXPECT_EQ(bits, nullptr) << name;
        kit.free(&handle);
        EXPECT_EQ(handle, 0);
        return result;
    };
    EXPECT_EQ(picture("nopicture"), SPI_NO_FUNCTION);
    EXPECT_EQ(picture("failing"), SPI_OUT_OF_ORDER);
    EXPECT_EQ(picture("oversized"), SPI_OUT_OF_ORDER) << "rows beyond the block it allocated";
    EXPECT_EQ(picture("crash"), SPI_OTHER_ERROR);

    // A handle of a host that is gone answers nothing; a fresh one works.
    intptr_t stale = kit.load(spi("good").toUtf8().constData());
    ASSERT_NE(stale, 0);
    EXPECT_EQ(picture("crash"), SPI_OTHER_ERROR);
    char text[64];
    EXPECT_EQ(kit.info(stale, 0, text, sizeof text), 0);
    kit.free(&stale);
    EXPECT_EQ(stale, 0);
    intptr_t fresh = kit.load(spi("good").toUtf8().constData());
    // The count leaves out the terminating zero: " 00in " is 6. With a buffer of 3, two characters
    // and the zero fit, hence 2 and " 0".
    EXPECT_EQ(kit.info(fresh, 0, text, sizeof text), 6);
    EXPECT_STREQ(text, " 00in ");
    EXPECT_EQ(kit.info(fresh, 0, text, 3), 2) << "cut to the buffer";
    EXPECT_STREQ(text, " 0");
    kit.free(&fresh);
    // Freeing a handle that is already 0 has to be harmless.
    intptr_t none = 0;
    kit.free(&none);
    EXPECT_EQ(kit.load(spi("unresolved").toUtf8().constData()), 0);
}

TEST_F(ManagerTest, ProgressCaptions)
{
    QStringList captions;
    susie.setCaptionSink([&captions](const QString &c) { captions << c; });
    const struct {
        int num, denom;
        // A zero numerator gives the start caption and an equal pair the finished one. Anything
        // between shows a percentage rounded down: 2 of 3 is 200 / 3, shown as 66.
        const char *caption;
    } cases[] = {{0, 10, "展開開始"}, {3, 10, "展開中 (30%)"}, {10, 10, "展開完了 (100%)"}, {2, 3, "展開中 (66%)"}};
    for (const auto &c : cases) {
        // The sink appends, so clearing it lets the comparison prove exactly one caption per call.
        captions.clear();
        EXPECT_EQ(susie.ProgressCallback(c.num, c.denom, 0), 0);
        EXPECT_EQ(captions, QStringList{QString::fromUtf8(c.caption)}) << c.num << "/" << c.denom;
    }
}

TEST_F(ManagerTest, PluginFoldersAreTheProgramsOwnAndTheUsers)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The environment belongs to the whole process, so the former value is kept and put back after
    // the folder checks.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString shipped = QDir(QStringLiteral(SORAMINE_SHIPPED_SPI_DIR)).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(pluginFoldersOf(*s_kit), QStringList{shipped}) << "the user's folder does not exist";
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("soramine/plugins")));
    // The shipped folder comes first, and the user's is added once it exists.
    EXPECT_EQ(pluginFoldersOf(*s_kit), (QStringList{shipped, dir.path() + QStringLiteral("/soramine/plugins/")}));
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(susie.GetSusiePluginFolder(), shipped);
    susie.setPluginFolders({});
    EXPECT_EQ(susie.GetSusiePluginFolder(), QString());
}

TEST_F(ManagerTest, TheDocumentedExampleDecodesItsFormat)
{
    const QString ppm = spi("ppm");
    EXPECT_EQ(susie.GetPluginAPIVersion(ppm), QStringLiteral("00IN"));
    // 3 x 2: red, green, blue over white, black, red; a comment in the header.
    QByteArray bytes("P6\n# made by the test\n3 2\n255\n");
    // Six pixels of three bytes make 18 bytes, top row first.
    bytes += QByteArray::fromHex("ff0000"
                                 "00ff00"
                                 "0000ff"
                                 "ffffff"
                                 "000000"
                                 "ff0000");
    const QString picture = write(QStringLiteral("small.ppm"), bytes);
    list = {spi("good"), ppm};
    ASSERT_EQ(susie.GetSupportPlugin(picture), ppm);
    ASSERT_TRUE(susie.LoadPicture(picture));
    ASSERT_EQ(shown.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                 {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shown.pixel(x, y), expected[y][x]) << x << "," << y;
    // Dropping 4 of the 18 pixel bytes leaves four whole pixels and a fragment. The header stays
    // intact, so the refusal comes from the missing pixel data.
    const QString cut = write(QStringLiteral("cut.ppm"), bytes.left(bytes.size() - 4));
    EXPECT_FALSE(susie.LoadPicture(cut));
}

TEST_F(ManagerTest, ANameThatIsNotUtf8StillGoesToThePlugin)
{
    // The bytes 0xFF and 0xFE never occur in UTF-8, so a plain UTF-8 conversion would lose the
    // name.
    const QByteArray bytes = QFile::encodeName(dir.path()) + QByteArray("/pic\xff\xfe.good");
    const int fd = open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The "::" picks the system call, since the fixture has a `write` of its own.
    ASSERT_EQ(::write(fd, "GOOD", 4), 4);
    close(fd);
    list = {spi("good")};
    // The decoded name has to lead back to the same bytes, or the manager would look for a file
    // that is not there.
    const QString path = platform::decodeName(bytes);
    EXPECT_EQ(susie.GetSupportPlugin(path), spi("good"));
    EXPECT_TRUE(susie.LoadPicture(path));
    EXPECT_EQ(shownPath, path);
}
