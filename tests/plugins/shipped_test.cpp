// The plug-ins we ship, through the kit as the program uses them: each
// decodes its format upright at its own size, the GIF plug-in takes the
// first frame with transparency on the background colour, and broken files
// are refused without taking the plug-in host down.
#include "support/plugin_kit.h"
#include "support/qt_printers.h"

#include <gif_lib.h>
#include <libheif/heif.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::plugins;
using soramine::testing::shipped;

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance of 48, a red of 207 to
// 255 still passes for kRed, while red and blue differ by 255 in two channels, so a lossy codec's
// small errors pass but swapped halves do not.
bool near(QRgb a, QRgb b, int tolerance = 48)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);

// Adds to the kit fixture the shipped plug-ins, the outside encoders and a two-coloured test
// picture. The members dir, list, susie and shown come from the base; the helpers here read shown,
// so a picture has to be loaded before they are called.
class ShippedTest : public soramine::testing::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // A fatal assertion in the base only returns from the base's own SetUp, so it has to be
        // asked for here before the state it prepares is used.
        if (HasFatalFailure())
            return;
        // A plug-in that was not built is left out, so list may hold fewer than three entries.
        // Tests that need a certain one check for its file themselves.
        for (const char *name : {"gif", "heif", "jxl"})
            if (QFileInfo::exists(shipped(name)))
                list << shipped(name);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Runs a tool of the test machine; false when it is not there or fails.
    bool run(const QString &program, const QStringList &arguments)
    {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
        QProcess p;
        p.start(program, arguments);
        // Waits up to 60 seconds; a time-out counts as a failure, and the QProcess kills the tool
        // when it goes out of scope. The exit code means something only after a normal exit, so
        // that is checked first.
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // A 64 x 48 PNG, red on the left half, blue on the right.
    QString halves()
    {
        const QString png = path(QStringLiteral("halves.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(kRed);
        for (int y = 0; y < 48; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixel(x, y, kBlue);
        // An EXPECT, because the fatal ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(image.save(png));
        return png;
    }
    // Samples one pixel in each half at mid height, both at least 24 columns from the seam at x =
    // 32, so that colour bleeding of lossy formats at the edge does not matter. The size is
    // asserted first, since the pixels may lie outside a smaller picture. A failure here ends only
    // this helper, not the calling test.
    void expectHalves(const char *what)
    {
        ASSERT_EQ(shown.size(), QSize(64, 48)) << what;
        EXPECT_TRUE(near(shown.pixel(8, 24), kRed)) << what << " " << std::hex << shown.pixel(8, 24);
        EXPECT_TRUE(near(shown.pixel(56, 24), kBlue)) << what << " " << std::hex << shown.pixel(56, 24);
    }
};

} // namespace

TEST_F(ShippedTest, EachAnswersWithItsPatterns)
{
    // Each string is one entry as the plug-in reports it, and an entry may hold several patterns
    // joined by semicolons. The HEIF plug-in thus has to return 2 pairs, not 4.
    const struct {
        const char *name;
        QStringList patterns;
    } cases[] = {
        {"gif", {QStringLiteral("*.gif")}},
        {"heif", {QStringLiteral("*.heic;*.heif;*.hif"), QStringLiteral("*.avif")}},
        {"jxl", {QStringLiteral("*.jxl")}},
    };
    for (const auto &c : cases) {
        if (!QFileInfo::exists(shipped(c.name)))
            continue;
        EXPECT_EQ(susie.GetPluginAPIVersion(shipped(c.name)), QStringLiteral("00IN")) << c.name;
        QStringList patterns, types;
        const int pairs = susie.GetPluginCorrespondExtension(shipped(c.name), patterns, types);
        EXPECT_EQ(pairs, c.patterns.size()) << c.name;
        EXPECT_EQ(patterns, c.patterns) << c.name;
        for (const QString &t : types)
            EXPECT_FALSE(t.isEmpty()) << c.name;
        EXPECT_FALSE(susie.ShowAbout(shipped(c.name)).isEmpty()) << c.name;
    }
    // The loop skips plug-ins that are not there, so without this line the test would pass with
    // none built at all.
    EXPECT_TRUE(QFileInfo::exists(shipped("gif")));
}

TEST_F(ShippedTest, GifFirstFrameOnTheBackgroundColour)
{
    // A 4 x 2 screen with background index 2 (blue); the first frame, 2 x 2
    // at left 1, has index 0 transparent; a second frame would paint it all red.
    const QString gifPath = path(QStringLiteral("frames.gif"));
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(gifPath).constData(), false, &error);
    ASSERT_NE(gif, nullptr);
    // The transparency extension belongs to GIF89a. The version has to be set before the screen
    // descriptor, because the file header is written together with it.
    EGifSetGifVersion(gif, true);
    const GifColorType colours[4] = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(4, colours);
    ASSERT_EQ(EGifPutScreenDesc(gif, 4, 2, 8, 2, map), GIF_OK);
    // The last field is the transparent index, here 0. A graphics control extension applies to the
    // image that follows it, so it is put before the image descriptor, and a new one is put before
    // the second frame.
    GraphicsControlBlock gcb{0, false, 0, 0};
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 1, 0, 2, 2, false, nullptr), GIF_OK);
    GifPixelType first[2] = {0, 1}, second[2] = {1, 0};
    ASSERT_EQ(EGifPutLine(gif, first, 2), GIF_OK);
    ASSERT_EQ(EGifPutLine(gif, second, 2), GIF_OK);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    EGifGCBToExtension(&gcb, extension);
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr), GIF_OK);
    GifPixelType red[4] = {1, 1, 1, 1};
    ASSERT_EQ(EGifPutLine(gif, red, 4), GIF_OK);
    ASSERT_EQ(EGifPutLine(gif, red, 4), GIF_OK);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // The library made its own copy of the colour map for the file, so this one is still ours to
    // free.
    GifFreeMapObject(map);

    ASSERT_TRUE(susie.LoadPicture(gifPath));
    ASSERT_EQ(shown.size(), QSize(4, 2));
    // Compared exactly, as GIF keeps palette colours without loss. In the top row the frame's {0,
    // 1} lands on x = 1 and 2: index 0 lets the blue background through and index 1 is red, giving
    // blue, blue, red, blue. Columns 0 and 3 lie outside the frame and stay blue.
    const QRgb expected[2][4] = {{kBlue, kBlue, kRed, kBlue}, {kBlue, kRed, kBlue, kBlue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shown.pixel(x, y), expected[y][x]) << x << "," << y;

    // One written by another encoder.
    const QString png = halves();
    // This part is optional: without the tool it is passed over, and the hand-made file above
    // still tests the plug-in.
    if (run(QStringLiteral("convert"), {png, path(QStringLiteral("halves.gif"))})) {
        ASSERT_TRUE(susie.LoadPicture(path(QStringLiteral("halves.gif"))));
        expectHalves("gif");
    }
}

TEST_F(ShippedTest, TodaysFormatsAtTheirOwnSize)
{
    if (!QFileInfo::exists(shipped("heif")) || !QFileInfo::exists(shipped("jxl")))
        GTEST_SKIP() << "built without the HEIF or JPEG XL plug-in";
    const QString png = halves();
    for (const char *extension : {"heic", "avif"}) {
        const QString file = path(QStringLiteral("halves.") + QLatin1String(extension));
        // Once both plug-ins are built, the encoders are required: a missing tool fails the test
        // instead of skipping it.
        ASSERT_TRUE(run(QStringLiteral("convert"), {png, file})) << extension;
        // Checks that the file is matched to the expected plug-in before its picture is judged.
        ASSERT_EQ(susie.GetSupportPlugin(file), shipped("heif")) << extension;
        ASSERT_TRUE(susie.LoadPicture(file)) << extension;
        expectHalves(extension);
    }
    const QString jxl = path(QStringLiteral("halves.jxl"));
    ASSERT_TRUE(run(QStringLiteral("cjxl"), {png, jxl, QStringLiteral("-q"), QStringLiteral("95")}));
    ASSERT_EQ(susie.GetSupportPlugin(jxl), shipped("jxl"));
    ASSERT_TRUE(susie.LoadPicture(jxl));
    expectHalves("jxl");
}

TEST_F(ShippedTest, OrientationIsApplied)
{
    if (!QFileInfo::exists(shipped("heif")) || !QFileInfo::exists(shipped("jxl")))
        GTEST_SKIP() << "built without the HEIF or JPEG XL plug-in";
    // Stored 64 x 48, red left and blue right, to be turned a quarter
    // clockwise: upright it is 48 x 64, red on top.
    const auto expectTurned = [this](const char *what) {
        // A quarter turn clockwise takes the stored pixel (x, y) to (47 - y, x), so the red one at
        // (8, 23) comes to (24, 8) and the blue one at (56, 23) to (24, 56). A decoder that
        // ignored the orientation would already fail on the size.
        ASSERT_EQ(shown.size(), QSize(48, 64)) << what;
        EXPECT_TRUE(near(shown.pixel(24, 8), kRed)) << what;
        EXPECT_TRUE(near(shown.pixel(24, 56), kBlue)) << what;
    };

    // HEIF: the rotation is a transformation of the image item.
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code, heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image *image = nullptr;
    ASSERT_EQ(heif_image_create(64, 48, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code, heif_error_Ok);
    ASSERT_EQ(heif_image_add_plane(image, heif_channel_interleaved, 64, 48, 8).code, heif_error_Ok);
    int stride = 0;
    std::uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Rows are stride bytes apart, which may be more than the 3 * 64 = 192 bytes of
            // pixels, so the row start is computed from stride and not from the width.
            std::uint8_t *p = plane + y * stride + 3 * x;
            p[0] = x < 32 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 32 ? 0 : 255;
        }
    heif_encoding_options *options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation_rotate_90_cw;
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, options, nullptr).code, heif_error_Ok);
    const QString heic = path(QStringLiteral("turned.heic"));
    ASSERT_EQ(heif_context_write_to_file(context, QFile::encodeName(heic).constData()).code, heif_error_Ok);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    ASSERT_TRUE(susie.LoadPicture(heic));
    expectTurned("heic");

    // JPEG XL: the orientation of a JPEG's EXIF block, kept by cjxl.
    const QString png = halves();
    const QString jpeg = path(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(run(QStringLiteral("convert"), {png, QStringLiteral("-quality"), QStringLiteral("95"), jpeg}));
    QFile f(jpeg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // An APP1 block "Exif" with one entry: orientation 6 (turn clockwise).
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008000101120003000000010006000000000000");
    // The length is given because the literal contains zero bytes; without it the array would end
    // after "Exif".
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // The segment length is big-endian and counts its own two bytes but not the marker. Here app1
    // is 6 + 26 = 32 bytes, so 34 is written, as 0x00 0x22.
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xff)).append(app1);
    // Offset 2 is just behind the JPEG's two-byte start marker, ahead of the segments the encoder
    // wrote.
    bytes.insert(2, segment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const QString jxl = path(QStringLiteral("turned.jxl"));
    ASSERT_TRUE(run(QStringLiteral("cjxl"), {jpeg, jxl}));
    ASSERT_TRUE(susie.LoadPicture(jxl));
    expectTurned("jxl");
}

TEST_F(ShippedTest, BrokenFilesAreRefusedWithoutACrash)
{
    const QString png = halves();
    QStringList wholes;
    if (QFileInfo::exists(shipped("gif")) && run(QStringLiteral("convert"), {png, path(QStringLiteral("w.gif"))}))
        wholes << path(QStringLiteral("w.gif"));
    if (QFileInfo::exists(shipped("heif"))) {
        for (const char *e : {"w.heic", "w.avif"})
            if (run(QStringLiteral("convert"), {png, path(QLatin1String(e))}))
                wholes << path(QLatin1String(e));
    }
    if (QFileInfo::exists(shipped("jxl")) && run(QStringLiteral("cjxl"), {png, path(QStringLiteral("w.jxl"))}))
        wholes << path(QStringLiteral("w.jxl"));
    // Each format is left out when its plug-in or encoder is missing, but with no file at all the
    // loops below would check nothing.
    ASSERT_FALSE(wholes.isEmpty());

    // The fixed seed gives the same sequence of random bytes in every run, so a failure can be
    // repeated.
    QRandomGenerator random(1234);
    QStringList broken;
    for (const QString &whole : std::as_const(wholes)) {
        QFile f(whole);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QString suffix = QFileInfo(whole).suffix();
        // An empty file, then files cut off in the first bytes, in the middle and just before the
        // last byte. left() returns the whole array if it is shorter than asked.
        QList<QByteArray> variants{QByteArray(), bytes.left(12), bytes.left(40), bytes.left(bytes.size() / 2),
                                   bytes.left(bytes.size() - 1)};
        QByteArray garbled = bytes;
        // Overwrites bytes 16, 23, 30 and so on; the first 16 stay as they were, so the start of
        // the file still looks like its format.
        for (qsizetype i = 16; i < garbled.size(); i += 7)
            garbled[i] = char(random.bounded(256));
        variants << garbled;
        // The opposite case: 32 genuine bytes followed by 4096 random ones.
        QByteArray headed = bytes.left(32);
        for (int i = 0; i < 4096; ++i)
            headed.append(char(random.bounded(256)));
        variants << headed;
        for (int i = 0; i < variants.size(); ++i) {
            // Suffix and index keep the names apart, as in brokengif-0.gif for the empty GIF; the
            // wholes all have different suffixes.
            const QString name = path(QStringLiteral("broken%1-%2.").arg(suffix).arg(i) + suffix);
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(variants.at(i));
            broken << name;
        }
    }
    const KitFunctions &kit = s_kit->functions();
    // Every plug-in gets every broken file, those of the other formats too. The kit's functions
    // are called directly because the result code is needed here, not just whether a picture came.
    for (const QString &plugin : std::as_const(list)) {
        for (const QString &file : std::as_const(broken)) {
            intptr_t handle = kit.load(QFile::encodeName(plugin).constData());
            ASSERT_NE(handle, 0);
            void *info = nullptr;
            void *bits = nullptr;
            const int result = kit.picture(handle, QFile::encodeName(file).constData(), 0, 0, &info, &bits, nullptr, 0);
            if (result == SPI_ALL_RIGHT) {
                // A garbled middle may still decode; then it is a whole picture.
                EXPECT_GT(kit.pictureSize(bits), 0u) << file.toStdString();
                // On success both blocks belong to the caller and are freed one by one, after the
                // size of bits has been read.
                kit.freePicture(info);
                kit.freePicture(bits);
            } else {
                // Any other error code counts as a proper refusal; this one is taken as the sign
                // that the plug-in died on the file.
                EXPECT_NE(result, SPI_OTHER_ERROR)
                    << QFileInfo(plugin).fileName().toStdString() << " died on " << file.toStdString();
            }
            kit.free(&handle);
        }
    }
    // And the wholes still decode after all that.
    for (const QString &whole : std::as_const(wholes))
        EXPECT_TRUE(susie.LoadPicture(whole)) << whole.toStdString();
}

namespace {

// The types the package's desktop entry claims are ones the program shows:
// each picture type is read by the picture loader (Qt's readers) or by a
// shipped plug-in (the patterns it reports), a movie type by the movie route
// (libmpv); no folder.
TEST_F(ShippedTest, TheDesktopEntryClaimsOnlyWhatTheProgramShows)
{
    QFile entry(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/data/soramine.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QStringList claimed;
    // The prefix "MimeType=" is 9 characters long. The list may end in a semicolon, and the empty
    // part behind it is skipped.
    for (const QByteArray &line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            claimed = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_FALSE(claimed.isEmpty());
    // All three are needed, since the types of a missing plug-in would look claimed but not shown.
    ASSERT_EQ(list.size(), 3) << "every shipped plug-in is built here";

    const QMimeDatabase db;
    // Turns an alias into the database's main name, so that the entry and the readers may use
    // different names for one type. A name the database does not know is kept as it is.
    const auto canonical = [&db](const QString &name) {
        const QMimeType t = db.mimeTypeForName(name);
        return t.isValid() ? t.name() : name;
    };
    // A set of type names that hides the fixture's picture of the same name within this test.
    QSet<QString> shown;
    for (const QByteArray &type : QImageReader::supportedMimeTypes())
        shown << canonical(QString::fromLatin1(type));
    for (const QString &plugin : std::as_const(list)) {
        QStringList patterns, descriptions;
        ASSERT_GT(susie.GetPluginCorrespondExtension(plugin, patterns, descriptions), 0) << plugin.toStdString();
        // An entry such as "*.heic;*.heif;*.hif" is split, and each pattern becomes a sample name
        // by replacing the star: "*.heic" gives "x.heic". A name can match several types, and all
        // are added.
        for (const QString &group : std::as_const(patterns))
            for (const QString &pattern : group.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                for (const QMimeType &t : db.mimeTypesForFileName(QStringLiteral("x") + pattern.mid(1)))
                    shown << t.name();
    }
    for (const QString &type : std::as_const(claimed)) {
        EXPECT_NE(type, QStringLiteral("inode/directory")) << "folders would open in the slideshow";
        // Movie types and the program's own bookmark type are not looked up among the picture
        // types; the folder check above still applies to them.
        if (type.startsWith(QLatin1String("video/")) || type == QLatin1String("application/x-soramine-bookmark"))
            continue;
        EXPECT_TRUE(shown.contains(canonical(type))) << type.toStdString() << " is claimed but not shown";
    }
}

} // namespace
