// 32-bit Windows plug-ins through the host under Wine, with test plug-ins
// built here by the cross compiler: information texts (also Shift_JIS ones),
// decoding 8-bit palette and 24-bit pictures of odd widths (row padding),
// a picture whose name the plug-in's code page cannot say, a crash and a
// hang costing only that file, Windows and native plug-ins in one list, and
// the state without Wine (run as its own test with SORAMINE_WINE pointing
// at nothing).
#include "support/plugin_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>

using namespace soramine;
using namespace soramine::plugins;
using soramine::testing::spi;

namespace {

QString winSpi(const char *name) { return soramine::testing::spiIn(SORAMINE_TEST_WINSPI_DIR, name); }

bool withoutWine()
{
    const char *wine = std::getenv("SORAMINE_WINE");
    return wine && QFile::exists(QFile::decodeName(wine)) == false;
}

// A picture in the tests' format: "SWPX", width, height, bits, [colours, RGB...], rows top-down.
QByteArray swpx(int width, int height, int bits, const QList<QRgb> &palette, const QByteArray &rows)
{
    QByteArray out("SWPX");
    out += char(width & 0xff);
    out += char(width >> 8);
    out += char(height & 0xff);
    out += char(height >> 8);
    out += char(bits);
    if (bits == 8) {
        out += char(palette.size());
        for (QRgb c : palette) {
            out += char(qRed(c));
            out += char(qGreen(c));
            out += char(qBlue(c));
        }
    }
    return out + rows;
}

class WineTest : public soramine::testing::KitTest {
protected:
    static void SetUpTestSuite()
    {
        // One prefix for the whole build: it is made once (seconds), then reused.
        setenv("SORAMINE_WINE_PREFIX", SORAMINE_TEST_WINE_PREFIX, 1);
        loadKit(kTimeoutMs);
    }
    void SetUp() override
    {
        KitTest::SetUp();
        if (HasFatalFailure())
            return;
        if (withoutWine()
            != (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                == "WithoutWineAWindowsPluginIsNoPlugin"))
            GTEST_SKIP() << "for the other run";
        // 8 bits, 5 wide (rows of 5 bytes padded to 8), 3 high.
        eight = write(QStringLiteral("eight.swp"),
                      swpx(5, 3, 8, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                           QByteArray("\x00\x01\x02\x00\x01"
                                      "\x01\x01\x01\x01\x01"
                                      "\x02\x02\x02\x02\x00",
                                      15)));
        // 24 bits, 3 wide (rows of 9 bytes padded to 12), 2 high.
        QByteArray rows;
        for (int i = 0; i < 6; ++i)
            rows += QByteArray::fromRawData("\x10\x20\x30\xff\x00\x80", 6).mid((i % 2) * 3, 3);
        truecolour = write(QStringLiteral("true.swp"), swpx(3, 2, 24, {}, rows));
    }
    void expectEight()
    {
        ASSERT_EQ(shown.size(), QSize(5, 3));
        EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 255, 0));
        EXPECT_EQ(shown.pixel(2, 0), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(4, 0), qRgb(0, 255, 0));
        EXPECT_EQ(shown.pixel(3, 1), qRgb(0, 255, 0));
        EXPECT_EQ(shown.pixel(0, 2), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(4, 2), qRgb(255, 0, 0)) << "the bottom row came first";
    }

    static constexpr int kTimeoutMs = 4000;
    QString eight;
    QString truecolour;
};

} // namespace

TEST_F(WineTest, InformationTextsAlsoInShiftJis)
{
    EXPECT_TRUE(susie.IsPlugin(winSpi("good")));
    EXPECT_EQ(susie.GetPluginAPIVersion(winSpi("good")), QStringLiteral("00IN"));
    EXPECT_EQ(susie.ShowAbout(winSpi("good")), QStringLiteral("SWPX test plug-in 1.0"));
    EXPECT_EQ(susie.ShowAbout(winSpi("japanese")), QStringLiteral("日本語のテスト用プラグイン 1.0"));
    QStringList extensions, types;
    ASSERT_EQ(susie.GetPluginCorrespondExtension(winSpi("japanese"), extensions, types), 1);
    EXPECT_EQ(extensions, QStringList{QStringLiteral("*.swp")});
    EXPECT_EQ(types, QStringList{QStringLiteral("ソラミネ試験画像")});
    EXPECT_EQ(susie.ShowConfigurationDlg(winSpi("good"), 0, 0), -1) << "no ConfigurationDlg";
}

TEST_F(WineTest, DecodesPalettedAndTrueColourPicturesWithRowPadding)
{
    list = {winSpi("good")};
    EXPECT_EQ(susie.GetSupportPlugin(eight), winSpi("good"));
    EXPECT_EQ(susie.GetSupportPlugin(write(QStringLiteral("other.swp"), "not a picture")), QString());
    ASSERT_TRUE(susie.LoadPicture(eight));
    EXPECT_EQ(shownPath, eight);
    expectEight();
    ASSERT_TRUE(susie.LoadPicture(truecolour));
    ASSERT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0xff, 0x00, 0x80));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0xff, 0x00, 0x80));
    EXPECT_FALSE(susie.LoadPicture(write(QStringLiteral("cut.swp"), swpx(5, 3, 24, {}, "short"))));
}

// Names the plug-in's code page cannot say go in memory; a plug-in that
// refuses memory gets the file's 8.3 short name instead. "𠮷" is in no
// ANSI code page, Shift_JIS included, so the fallback is always taken.
// Wine makes a short name from a hash of the long one, so the folders above
// the pictures have names that are their own short names ("swXXXXXX" in the
// temporary folder): a crowded temporary folder then cannot lend one of them
// a neighbour's short name.
TEST_F(WineTest, APictureWithAJapaneseNameDecodes)
{
    QTemporaryDir plain(QDir::tempPath() + QStringLiteral("/swXXXXXX"));
    ASSERT_TRUE(plain.isValid());
    ASSERT_TRUE(QDir(plain.path()).mkdir(QStringLiteral("旅行の写真")));
    const QString names[] = {QStringLiteral("写真 ソラミネ.swp"), QStringLiteral("𠮷野家の写真.swp"),
                             QStringLiteral("旅行の写真/𠮷野の夕焼け.swp")};
    for (const char *plugin : {"good", "nomemory"}) {
        list = {winSpi(plugin)};
        for (const QString &name : names) {
            const QString path = plain.filePath(name);
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(eight, path));
            shown = QImage();
            EXPECT_EQ(susie.GetSupportPlugin(path), winSpi(plugin)) << plugin << " " << name.toStdString();
            ASSERT_TRUE(susie.LoadPicture(path)) << plugin << " " << name.toStdString();
            expectEight();
        }
        // A broken picture fails by every way in, and the next one still decodes.
        const QString cut = plain.filePath(QStringLiteral("𠮷 欠けた画像.swp"));
        QFile::remove(cut);
        ASSERT_TRUE(QFile::copy(write(QStringLiteral("cut.swp"), swpx(5, 3, 24, {}, "short")), cut));
        EXPECT_FALSE(susie.LoadPicture(cut)) << plugin;
        EXPECT_TRUE(susie.LoadPicture(plain.filePath(names[1]))) << plugin;
    }
    list = {winSpi("nomemory")};
    EXPECT_TRUE(susie.LoadPicture(eight)) << "a plain name is said as it is";
}

TEST_F(WineTest, ACrashOrAHangCostsOnlyThatFile)
{
    expectEachCostsOnlyThatFile(winSpi, {"crash", "hang"}, eight, QSize(5, 3));
}

// Threads on different hosts of the kit decode Windows plug-ins' pictures at
// once: while one waits in a plug-in that hangs, another is answered.
TEST_F(WineTest, TwoThreadsInGetPictureAtOnce)
{
    std::latch started(2);
    std::atomic<bool> hangReturned{false};
    bool hangReturnedFirst = true;
    QImage hung, good;
    std::thread hanging([&] {
        susie.useHost(1);
        EXPECT_TRUE(susie.IsPlugin(winSpi("hang"))); // its host is up
        started.arrive_and_wait();
        hung = susie.decodeWithPlugins({winSpi("hang")}, eight, 1);
        hangReturned = true;
    });
    std::thread answered([&] {
        susie.useHost(2);
        EXPECT_TRUE(susie.IsPlugin(winSpi("good")));
        started.arrive_and_wait();
        good = susie.decodeWithPlugins({winSpi("good")}, truecolour, 2);
        hangReturnedFirst = hangReturned;
    });
    answered.join();
    hanging.join();
    EXPECT_FALSE(hangReturnedFirst) << "the second thread waited for the first one's host";
    EXPECT_EQ(good.size(), QSize(3, 2));
    EXPECT_TRUE(hung.isNull());
}

TEST_F(WineTest, WindowsAndNativePluginsInOneList)
{
    const QString native = write(QStringLiteral("picture.good"), "GOOD picture");
    list = {spi("good"), winSpi("good")};
    EXPECT_EQ(susie.GetSupportPlugin(native), spi("good"));
    EXPECT_EQ(susie.GetSupportPlugin(eight), winSpi("good"));
    ASSERT_TRUE(susie.LoadPicture(native));
    EXPECT_EQ(shown.size(), QSize(3, 2));
    ASSERT_TRUE(susie.LoadPicture(eight));
    expectEight();
}

TEST_F(WineTest, WithoutWineAWindowsPluginIsNoPlugin)
{
    EXPECT_FALSE(susie.IsPlugin(winSpi("good")));
    EXPECT_EQ(susie.GetPluginAPIVersion(winSpi("good")), QString());
    list = {winSpi("good"), spi("good")};
    EXPECT_FALSE(susie.LoadPicture(eight));
    EXPECT_TRUE(susie.LoadPicture(write(QStringLiteral("picture.good"), "GOOD picture"))) << "native ones still work";
}
