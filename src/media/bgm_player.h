#pragma once
// The background music: starting it with a run (play count, starting entry
// or marker), pausing and resuming it with the run, remembering the entry
// that was playing, and the BGM commands.
#include "core/ports.h"

#include <QString>

#include <functional>

namespace soramine::settings {
class OptionsModel;
class SettingsStore;
} // namespace soramine::settings

namespace soramine::media {

class MediaPlayer;

class BgmController : public core::BgmPort {
public:
    BgmController(MediaPlayer &player, settings::OptionsModel &options);

    MediaPlayer &player() const { return m_player; }

    // BgmPort
    void start() override;
    void pause() override;
    void resume() override;
    void close() override;
    void rememberEntry() override;

    // The BGM commands.
    void playOrPause();
    void stop();
    void back();
    void forward();
    // The BGM page: play txtBGM now; put the audio CD into txtBGM; a file
    // dropped on txtBGM.
    void testPlay();
    void playCd();
    void dropFiles(const QStringList &paths);
    // cmdBGM: chooses the music file; the dialog starts in the folder kept
    // under "InitDir"/"BGM_Open", which then becomes the chosen file's folder.
    // A cancelled dialog (empty path) changes nothing.
    using FileChooser = std::function<QString(const QString &title, const QString &folder, const QString &filter)>;
    void chooseFile(settings::SettingsStore &store, const FileChooser &choose);

private:
    MediaPlayer &m_player;
    settings::OptionsModel &m_options;
};

} // namespace soramine::media
