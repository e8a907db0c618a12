// The program's players: the renderer stored in the settings file is the one
// the viewer's players draw with once the settings are loaded, and the movie
// page's buttons open the players' own dialogs over the main window.
#include "clips.h"
#include "support/qt_application.h"

#include "app/application.h"
#include "media/media_player.h"
#include "media/movie_playback.h"
#include "media/mpv_session.h"
#include "media/player_dialogs.h"
#include "media/real_player.h"
#include "media/video_renderer.h"
#include "platform/config_location.h"
#include "platform/prompt.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace soramine;
using media::VideoRenderer;

namespace {

// A failed ASSERT_TRUE leaves this helper only, not the test that called it: the failure is
// recorded and the caller goes on.
void writeSettings(const QByteArray &text)
{
    // QFile::open can make the file but not its folder, so the folder has to be there first;
    // mkpath also succeeds when it already exists.
    QDir().mkpath(platform::settingsFolder());
    QFile f(platform::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The destructor of f flushes and closes the file on return, so the application that loads
    // next reads the whole text.
    f.write(text);
}

TEST(ApplicationPlayers, TheStoredRendererIsAppliedWhenTheSettingsLoad)
{
    // The last case stores no renderer and expects software. OpenGL comes first, so the second
    // case also shows a stored value replacing the preference left by the case before it.
    const struct {
        QByteArray stored;
        VideoRenderer preferred;
    } cases[] = {
        {"[Player]\nVideoRenderer=OpenGL\n; end\n", VideoRenderer::OpenGl},
        {"[Player]\nVideoRenderer=Software\n; end\n", VideoRenderer::Software},
        {"[Main]\nTab=0\n; end\n", VideoRenderer::Software},
    };
    for (const auto &c : cases) {
        writeSettings(c.stored);
        platform::ScriptedPrompt prompt;
        // A new application for each case, since load() is what applies the file. The prompt is
        // declared first and so is destroyed after the application that was given it.
        app::Application application(prompt);
        application.load();
        // The preference and the renderer in use are checked apart: with OpenGL stored on a
        // machine that cannot make a context, the preference stays OpenGl while both players draw
        // with Software.
        EXPECT_EQ(media::preferredVideoRenderer(), c.preferred) << c.stored.constData();
        // OpenGL where the platform can make a context, else software.
        const VideoRenderer expected = c.preferred == VideoRenderer::OpenGl && media::probeOpenGl().available
            ? VideoRenderer::OpenGl
            : VideoRenderer::Software;
        EXPECT_EQ(application.moviePlayback().mediaPlayer().renderer(), expected) << c.stored.constData();
        EXPECT_EQ(application.moviePlayback().realPlayer().renderer(), expected) << c.stored.constData();
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char(' ')).toStdString();
    }
    // The preference is not part of the application object, so it would carry over into later
    // tests of the same process.
    media::setPreferredVideoRenderer(VideoRenderer::Software);
    QFile::remove(platform::settingsFilePath());
}

// The players make their mpv cores on first use: a loaded program holds
// none, and what the settings gave the players before reaches the core.
TEST(ApplicationPlayers, ThePlayersTakeTheirStoredSettingsWhenTheSettingsLoad)
{
    writeSettings("[Player]\nMediaPlayerVolume=35\nMediaPlayerMute=True\nMediaPlayerHardwareDecoding=False\n"
                  "RealPlayerVolume=60\n; end\n");
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    media::MediaPlayer &mp = application.moviePlayback().mediaPlayer();
    EXPECT_EQ(mp.volume(), 35);
    EXPECT_TRUE(mp.isMuted());
    EXPECT_FALSE(mp.hardwareDecoding());
    EXPECT_EQ(application.moviePlayback().realPlayer().volume(), 60);
    EXPECT_FALSE(application.moviePlayback().realPlayer().isMuted());
    // The count is asked of the class, not of one player: 0 covers both players, and the 1 after
    // the open below shows that the RealPlayer still has no core.
    EXPECT_EQ(media::MpvSession::liveCores(), 0) << "a player made its mpv core before it was used";

    mp.setFileName(soramine::testing::Clips::get().path(QStringLiteral("h264.mp4")));
    EXPECT_EQ(mp.openState(), media::MediaOpenState::Open);
    EXPECT_EQ(media::MpvSession::liveCores(), 1);
    // Read back from the core now.
    EXPECT_EQ(mp.volume(), 35);
    EXPECT_TRUE(mp.isMuted());
    EXPECT_FALSE(mp.hardwareDecoding());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char(' ')).toStdString();
    QFile::remove(platform::settingsFilePath());
}

TEST(ApplicationPlayers, TheMoviePageButtonsOpenThePlayersDialogs)
{
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    ui::MainWindow &main = application.mainWindow();
    const struct {
        const char *button;
        const char *title;
    } cases[] = {
        {"cmdMp_Option", "メディアプレーヤーのオプション"},
        {"cmdMp_Version", "メディアプレーヤーについて"},
        {"cmdMp_RealOption", "RealPlayer の設定"},
        {"cmdMp_RealVersion", "RealPlayer について"},
    };
    for (const auto &c : cases) {
        QPushButton *button = main.optionPages()->button(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        QString title;
        QWidget *owner = nullptr;
        // click() returns once the modal dialog has closed, so the closure is queued beforehand
        // and runs in the dialog's own event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr) << c.button;
            // Both values are copied out before reject(), because the dialog may no longer exist
            // when click() returns.
            title = dialog->windowTitle();
            owner = dialog->parentWidget();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        button->click();
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.button;
        EXPECT_EQ(owner, &main) << c.button;
    }
}

} // namespace
