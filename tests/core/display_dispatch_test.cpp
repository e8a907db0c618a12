// The order of the display routes and the rules that send a file to one.
#include "core/display_dispatch.h"
#include "core/movie_content.h"
#include "support/qt_printers.h"
#include "settings/options_model.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace soramine::core;

namespace {

// Answers every offer with a preset result and records it, so a test can tell which routes
// showFile asked and in what order. A test sets result on the routes it cares about, calls
// showFile, then reads calls or the shared log. With decodesFirst set, the route makes its own
// decision before it resets the viewer; otherwise the base class settles that order.
class Route : public DisplayRoute {
public:
    explicit Route(RouteResult r) : result(r) {}
    RouteResult accept(const QString &) override
    {
        // Counted before the result is known, so offers that end in Declined or Refused count as
        // well.
        ++calls;
        if (log)
            *log << name;
        return result;
    }
    // Like the plug-in route: it has the picture before it lets the viewer go.
    RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer) override
    {
        // The base class's order applies here. The viewer test below expects it to log "reset"
        // before the name of the picture route.
        if (!decodesFirst)
            return DisplayRoute::acceptKeepingShown(path, resetViewer);
        // accept() writes the name to the log, so calling it before resetViewer() is what puts
        // "plugin" ahead of "reset" in the expected orders.
        const RouteResult r = accept(path);
        // On Declined or Refused the reset is left to showFile. Resetting here in those cases too
        // would log "reset" twice where the tests expect it once.
        if (r == RouteResult::Shown)
            resetViewer();
        return r;
    }
    // Public so that a test can change the answer between two showFile calls; DisplayRoutes holds
    // pointers, so the change takes effect at once.
    RouteResult result;
    int calls = 0;
    bool decodesFirst = false;
    QString name;
    // Not owned, and null means nothing is logged. The table tests point it at a list local to one
    // loop pass, so it has to be set again in each pass before showFile runs.
    QStringList *log = nullptr;
};

TEST(DisplayExtension, TakesTheTextAfterTheLastDotOfTheWholePath)
{
    EXPECT_EQ(displayExtension(QStringLiteral("/p/A.GIF")), QStringLiteral("gif"));
    // The last dot sits in the folder's name, so the cut gives "d/name" and not an empty
    // extension.
    EXPECT_EQ(displayExtension(QStringLiteral("/p.d/name")), QStringLiteral("d/name"));
    // Without a dot the whole path comes back in lower case.
    EXPECT_EQ(displayExtension(QStringLiteral("/p/NAME")), QStringLiteral("/p/name"));
    for (const char *e : {"ra", "rm", "ram", "rmj", "rmm", "rmx", "rp"})
        EXPECT_TRUE(isRealPlayerExtension(QString::fromLatin1(e))) << e;
    EXPECT_FALSE(isRealPlayerExtension(QStringLiteral("rmvb")));
    // A result with a slash in it, as the cut above yields, must not match the list of extensions.
    EXPECT_FALSE(isRealPlayerExtension(QStringLiteral("d/name")));
}

// Offers real files in a temporary folder to four scripted routes. All of them start as Declined,
// so a test names just the routes that should take the file, and gtest builds a new fixture per
// test, so the call counts start at 0. The options keep the model's defaults until a test changes
// them.
class DispatchTest : public ::testing::Test {
protected:
    // The file holds binary bytes unless told otherwise, so it may be a movie.
    QString make(const QString &name,
                 QByteArrayView content = QByteArrayView("\0\0\0\x18"
                                                         "ftypmp42",
                                                         12))
    {
        // The default content starts with a NUL byte, so its length is given as 12 (4 bytes and
        // the 8 of "ftypmp42"); measured as a C string it would be empty.
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), content.size());
        // Leaving the function destroys f, which flushes and closes it, so the caller hands
        // showFile a complete file. An existing file of the same name has been truncated by the
        // open.
        return path;
    }
    // The animation route is not among these four; the test that needs it sets that member on its
    // own copy.
    DisplayRoutes routes() { return DisplayRoutes{&plugin, &picture, &real, &media}; }

    QTemporaryDir dir;
    soramine::settings::OptionsModel options;
    Route plugin{RouteResult::Declined};
    Route picture{RouteResult::Declined};
    Route real{RouteResult::Declined};
    Route media{RouteResult::Declined};
};

TEST_F(DispatchTest, PluginRouteOnlyWithItsOptionAndFirst)
{
    const QString p = make(QStringLiteral("a.jpg"));
    // Both routes would show the file and both give DisplayKind::Picture, so the call counts are
    // what tells them apart.
    plugin.result = RouteResult::Shown;
    picture.result = RouteResult::Shown;
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Picture);
    EXPECT_EQ(plugin.calls, 0);
    options.setChecked(soramine::opt::chkUseSusiePlugin, true);
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Picture);
    EXPECT_EQ(plugin.calls, 1);
    // Still 1 from the first showFile: in the second one the plug-in route took the file before
    // the picture route's turn.
    EXPECT_EQ(picture.calls, 1);
}

TEST_F(DispatchTest, GifOnlyThroughAPlugin)
{
    // The mixed case checks that the GIF rule compares the lower-case extension.
    const QString p = make(QStringLiteral("anim.GiF"));
    picture.result = RouteResult::Shown;
    media.result = RouteResult::Shown;
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing);
    // A result of Nothing could also come from routes that declined; the zero sum shows that
    // neither was offered the GIF.
    EXPECT_EQ(picture.calls + media.calls, 0);
    options.setChecked(soramine::opt::chkUseSusiePlugin, true);
    plugin.result = RouteResult::Shown;
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Picture);
}

TEST_F(DispatchTest, RealMediaGoesToTheRealPlayerFirstWhenEnabled)
{
    const QString p = make(QStringLiteral("clip.rm"));
    real.result = RouteResult::Shown;
    media.result = RouteResult::Shown;
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::RealPlayerMovie);
    options.setChecked(soramine::opt::chkMp_PlayRealAudio, false);
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::MediaPlayerMovie);
    // The count stays at 1 from the first showFile, so with the option off the RealPlayer route is
    // skipped, not asked and overruled.
    EXPECT_EQ(real.calls, 1);
}

TEST_F(DispatchTest, RealPlayerDeclineFallsThroughButRefusalEnds)
{
    const QString p = make(QStringLiteral("clip.ra"));
    media.result = RouteResult::Shown;
    real.result = RouteResult::Declined; // did not open in time
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::MediaPlayerMovie);
    real.result = RouteResult::Refused; // opened, but has no picture
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing);
    // The one call came from the Declined round. After Refused the file stops at the RealPlayer
    // route, although the media route would have shown it.
    EXPECT_EQ(media.calls, 1);
}

TEST_F(DispatchTest, APictureTheLoaderRefusesGoesToNoMovieRoute)
{
    const QString p = make(QStringLiteral("broken.rm"));
    real.result = RouteResult::Shown;
    media.result = RouteResult::Shown;
    picture.result = RouteResult::Declined; // not a picture: the movie routes follow
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::RealPlayerMovie);
    picture.result = RouteResult::Refused; // a broken picture
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing);
    options.setChecked(soramine::opt::chkMp_PlayRealAudio, false);
    EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing);
    // Of the three showFile calls, the first alone got past the picture route; Refused ended the
    // other two before the movie options mattered.
    EXPECT_EQ(real.calls, 1);
    EXPECT_EQ(media.calls, 0);
}

TEST_F(DispatchTest, AllMovieOptionsOffLeavesOnlyPictures)
{
    const QString movie = make(QStringLiteral("m.mp4"));
    media.result = RouteResult::Shown;
    options.setChecked(soramine::opt::chkMp_PlayMovie, false);
    options.setChecked(soramine::opt::chkMp_PlayRealAudio, false);
    EXPECT_EQ(showFile(movie, routes(), options), DisplayKind::Nothing);
    EXPECT_EQ(media.calls, 0);
}

// An empty marker file or a note in the folder is offered to the picture
// routes but never to a movie route, whose first open loads libmpv.
TEST_F(DispatchTest, AFileThatPlainlyIsNotAMovieGoesToNoMovieRoute)
{
    real.result = RouteResult::Shown;
    media.result = RouteResult::Shown;
    // The three names differ in what could mislead a test by name: ".done" is empty, "notes.rm"
    // has a RealPlayer extension but holds text, and "memo" has no extension and holds bytes
    // outside ASCII.
    for (const auto &[name, content] :
         {std::pair{".done", QByteArrayView()}, std::pair{"notes.rm", QByteArrayView("seen\n")},
          std::pair{"memo", QByteArrayView("\xe3\x83\xa1\xe3\x83\xa2\r\n")}}) {
        const QString p = make(QString::fromLatin1(name), content);
        EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing) << name;
    }
    // Checked before the play list below is offered, since that file goes through the picture
    // route too and would make it 4.
    EXPECT_EQ(picture.calls, 3);
    EXPECT_EQ(real.calls + media.calls, 0);
    // A play list is text too, and goes on to the movie routes.
    EXPECT_EQ(showFile(make(QStringLiteral("list"), "#EXTM3U\nm.mp4\n"), routes(), options),
              DisplayKind::MediaPlayerMovie);
}

TEST(MovieContent, TellsTextThatNamesNoMovieFromEverythingElse)
{
    struct Case {
        const char *name;
        QByteArrayView head;
        // The size of the whole file, which may exceed the head. An empty head with size 0 is an
        // empty file and plainly no movie; an empty head with size 100 could not be read, so
        // nothing is ruled out.
        qint64 size; // -1: the head's size
        // Given apart from the content because it can decide the case: bare paths are plain text,
        // but under "m3u" or "m3u8" they count as a play list.
        const char *extension;
        bool plainlyNotMovie;
    };
    const Case cases[] = {
        {"an empty file", {}, 0, "done", true},
        {"a word", "ok", -1, "done", true},
        {"UTF-8 lines with a BOM", "\xef\xbb\xbf\xe6\x97\xa5\xe8\xa8\x98\r\n\tend\f", -1, "txt", true},
        {"Shift_JIS text", "\x93\xfa\x8b\x4c\r\n", -1, "", true},
        {"text with ANSI colours", "\x1b[31mred\x1b[0m\n", -1, "ans", true},
        {"a long file whose head is text", "plain words ", 1 << 20, "log", true},
        {"MP4",
         QByteArrayView("\0\0\0\x18"
                        "ftypmp42",
                        12),
         -1, "mp4", false},
        {"Matroska", "\x1a\x45\xdf\xa3\x9f\x42\x86\x81", -1, "mkv", false},
        {"RealMedia", QByteArrayView(".RMF\0\0\0\x12", 8), -1, "rm", false},
        {"MPEG transport stream", "\x47\x40\x11\x10\x00\x42", -1, "ts", false},
        {"uncompressed frames of a flat grey", "YUV4MPEG2 W320 H240 F5:1 Ip A1:1 C420jpeg\nFRAME\n~~~~~~~~", -1, "y4m",
         false},
        {"an FFmpeg concatenation list", "ffconcat version 1.0\nfile a.mp4\n", -1, "txt", false},
        {"text cut by a DEL", "abc\x7f", -1, "", false},
        {"an M3U play list", "#EXTM3U\n/m/a.mp4\n", -1, "", false},
        {"an M3U after blank lines", "\r\n\n  #EXTINF:1,a\n", -1, "", false},
        {"a PLS play list", "[playlist]\nFile1=a.mp4\n", -1, "", false},
        {"an ASX metafile", "<asx version=\"3.0\">", -1, "", false},
        {"a RealMedia metafile", "rtsp://example.invalid/a.rm\n", -1, "ram", false},
        {"an address in a note", "see http://example.invalid/", -1, "", false},
        {"bare paths named as a play list", "a.mp4\nb.mp4\n", -1, "m3u", false},
        {"bare paths named M3U8", "a.ts\n", -1, "m3u8", false},
        {"a head that could not be read", {}, 100, "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPlainlyNotMovie(c.head, c.size < 0 ? c.head.size() : c.size, QString::fromLatin1(c.extension)),
                  c.plainlyNotMovie)
            << c.name;
}

TEST_F(DispatchTest, MissingPathsFoldersAndFifosAreNeverOffered)
{
    // Both routes would show whatever reaches them, so a path that slipped through would change
    // the kind as well as the counts.
    picture.result = RouteResult::Shown;
    media.result = RouteResult::Shown;
    const QString fifo = dir.path() + QStringLiteral("/pipe.jpg");
    // Opening a FIFO for reading blocks until a writer opens it, so an offered pipe could hang the
    // show. The test stops if the pipe cannot be made, as that path would then merely be a missing
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &p :
         {QStringLiteral("http://example.invalid/a.jpg"), dir.path() + QStringLiteral("/none.jpg"), dir.path(), fifo})
        EXPECT_EQ(showFile(p, routes(), options), DisplayKind::Nothing) << qPrintable(p);
    EXPECT_EQ(picture.calls + media.calls, 0);
}

} // namespace

// The viewer keeps the last file until a route has this one to show: the
// plug-in route is offered the file first and resets the viewer only once
// it has the picture; every other route, and a file nothing shows, finds it
// reset. It is reset exactly once on every path.
TEST_F(DispatchTest, TheViewerIsResetOnceJustBeforeTheFileGoesIntoIt)
{
    struct Case {
        const char *name;
        const char *file; // nullptr: a path that does not exist
        bool pluginOption;
        RouteResult plugin, picture, media;
        // The names in the order the calls came. For "a broken picture" the plug-in declines (P),
        // the viewer is reset (R), the picture route refuses (I), and the media route is absent
        // although it would have shown the file.
        QStringList order;
        DisplayKind kind;
    };
    const QString P = QStringLiteral("plugin"), R = QStringLiteral("reset"), I = QStringLiteral("picture"),
                  M = QStringLiteral("media");
    const auto S = RouteResult::Shown, D = RouteResult::Declined, X = RouteResult::Refused;
    const Case cases[] = {
        {"the plug-in decodes it", "a.jpg", true, S, S, S, {P, R}, DisplayKind::Picture},
        {"the plug-in declines", "a.jpg", true, D, S, S, {P, R, I}, DisplayKind::Picture},
        {"without plug-ins", "a.jpg", false, S, S, S, {R, I}, DisplayKind::Picture},
        {"a broken picture", "a.jpg", true, D, X, S, {P, R, I}, DisplayKind::Nothing},
        {"a movie", "m.mp4", true, D, D, S, {P, R, I, M}, DisplayKind::MediaPlayerMovie},
        {"a GIF no plug-in takes", "a.gif", true, D, S, S, {P, R}, DisplayKind::Nothing},
        {"a missing file", nullptr, true, S, S, S, {R}, DisplayKind::Nothing},
    };
    for (const Case &c : cases) {
        QStringList log;
        plugin.result = c.plugin;
        picture.result = c.picture;
        media.result = c.media;
        plugin.decodesFirst = true;
        plugin.name = P;
        picture.name = I;
        // No expected order contains this name: none of the files has a RealPlayer extension, so
        // an offer to this route would break the comparison below.
        real.name = QStringLiteral("real");
        media.name = M;
        for (Route *route : {&plugin, &picture, &real, &media})
            route->log = &log;
        options.setChecked(soramine::opt::chkUseSusiePlugin, c.pluginOption);
        const QString path = c.file ? make(QString::fromLatin1(c.file)) : dir.filePath(QStringLiteral("none.jpg"));
        // The reset writes into the same log as the routes, which puts it in sequence with their
        // names and shows a second reset as an extra entry.
        EXPECT_EQ(showFile(path, routes(), options, [&log, &R] { log << R; }), c.kind) << c.name;
        EXPECT_EQ(log, c.order) << c.name;
    }
}

// Moving pictures come before the plug-in route while they play: a file the
// animation route shows or refuses goes no further, a still one goes on to
// the routes as ever; with the option off the route is never offered (a GIF
// then goes through the plug-in route alone).
TEST_F(DispatchTest, TheAnimationRouteGoesFirstOnlyWithItsOption)
{
    struct Case {
        const char *name;
        bool animationOption;
        RouteResult animation, plugin;
        QStringList order;
        DisplayKind kind;
    };
    const QString A = QStringLiteral("animation"), P = QStringLiteral("plugin"), R = QStringLiteral("reset");
    const auto S = RouteResult::Shown, D = RouteResult::Declined, X = RouteResult::Refused;
    const Case cases[] = {
        {"it moves", true, S, S, {A, R}, DisplayKind::Picture},
        {"a hostile animation", true, X, S, {A, R}, DisplayKind::Nothing},
        {"one frame: the plug-in shows it", true, D, S, {A, P, R}, DisplayKind::Picture},
        {"one frame, no plug-in takes it", true, D, D, {A, P, R}, DisplayKind::Nothing},
        {"the option off", false, S, S, {P, R}, DisplayKind::Picture},
    };
    // Lives outside the loop because each pass stores its address in the routes; the fixture has
    // no animation route of its own.
    Route animation{RouteResult::Declined};
    for (const Case &c : cases) {
        QStringList log;
        animation.result = c.animation;
        plugin.result = c.plugin;
        for (Route *route : {&animation, &plugin}) {
            route->decodesFirst = true;
            route->log = &log;
        }
        animation.name = A;
        plugin.name = P;
        // On in every case, so that "the option off" differs from "it moves" by the animation
        // option alone and the plug-in can take the GIF.
        options.setChecked(soramine::opt::chkUseSusiePlugin, true);
        options.setChecked(soramine::opt::chkPlayAnimation, c.animationOption);
        DisplayRoutes withAnimation = routes();
        withAnimation.animation = &animation;
        // The file holds make()'s default bytes and no GIF data. Route never reads the file, so
        // the outcome depends on the name, the options and the table's results.
        EXPECT_EQ(showFile(make(QStringLiteral("a.gif")), withAnimation, options, [&log, &R] { log << R; }), c.kind)
            << c.name;
        EXPECT_EQ(log, c.order) << c.name;
    }
}
