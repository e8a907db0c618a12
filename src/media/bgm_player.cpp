/*
 * Drives a media player from the background music options. The option text names the source, and
 * start() hands it to the player, then moves to the starting entry, which rememberEntry() can
 * store for a later run. Positions are entries where the player has several, otherwise markers.
 * Choosing or dropping a file changes only the options, not the player.
 */
#include "bgm_player.h"

#include "media_player.h"
#include "platform/fs/path_functions.h"
#include "settings/option_values.h"
#include "settings/settings_store.h"

namespace soramine::media {

BgmController::BgmController(MediaPlayer &player, settings::OptionsModel &options)
    : m_player(player), m_options(options)
{
    // start() never calls play(), so playback depends on this.
    m_player.setAutoStart(true);
}

void BgmController::start()
{
    // Set ahead of the file name, since with auto start on, naming the file can begin playback.
    m_player.setPlayCount(settings::bgmPlayCount(m_options));
    m_player.setFileName(m_options.text(opt::txtBGM));
    const int n = settings::bgmStartingEntry(m_options);
    if (n <= 1)
        return;
    // A number beyond what the source offers is ignored: entry 5 of 3 leaves the position alone.
    if (m_player.hasMultipleEntries() && m_player.entryCount() >= n)
        m_player.selectEntry(n);
    else if (m_player.canSeekToMarkers() && m_player.markerCount() >= n)
        m_player.setCurrentMarker(n);
}

void BgmController::pause()
{
    if (m_player.playState() == MediaPlayState::Playing)
        m_player.pause();
}

void BgmController::resume()
{
    const MediaPlayState s = m_player.playState();
    if (s == MediaPlayState::Stopped || s == MediaPlayState::Paused)
        m_player.play();
}

void BgmController::close() { m_player.setFileName(QString()); }

void BgmController::rememberEntry()
{
    if (!m_options.isChecked(opt::chkBGM_RememberLastEntry))
        return;
    const QString source = m_options.text(opt::txtBGM);
    // Stores a position only if the player still holds the source named in the options. This has
    // to run before close(), which clears that file name.
    if (source.isEmpty() || m_player.fileName() != source)
        return;
    if (m_player.hasMultipleEntries())
        m_options.setText(opt::txtBGM_StartingEntry, QString::number(m_player.currentEntry()));
    else if (m_player.canSeekToMarkers())
        m_options.setText(opt::txtBGM_StartingEntry, QString::number(m_player.currentMarker()));
}

void BgmController::playOrPause()
{
    switch (m_player.playState()) {
    case MediaPlayState::Stopped:
    case MediaPlayState::Paused: m_player.play(); break;
    case MediaPlayState::Playing: m_player.pause(); break;
    }
}

void BgmController::stop()
{
    const MediaPlayState s = m_player.playState();
    if (s == MediaPlayState::Paused || s == MediaPlayState::Playing)
        m_player.stop();
}

void BgmController::back()
{
    if (m_player.hasMultipleEntries()) {
        m_player.previousEntry();
    } else if (m_player.canSeekToMarkers()) {
        int marker = m_player.currentMarker() - 1;
        // Wraps around: with 8 markers, going back from 1 gives 0 and so selects 8.
        if (marker < 1)
            marker = m_player.markerCount();
        m_player.setCurrentMarker(marker);
    }
}

void BgmController::forward()
{
    if (m_player.hasMultipleEntries()) {
        m_player.nextEntry();
    } else if (m_player.markerCount() > 0) {
        int marker = m_player.currentMarker() + 1;
        // The opposite wrap: from marker 8 of 8, 9 becomes 1.
        if (marker > m_player.markerCount())
            marker = 1;
        m_player.setCurrentMarker(marker);
    }
}

void BgmController::chooseFile(settings::SettingsStore &store, const FileChooser &choose)
{
    const QString path = choose(QStringLiteral("音楽ファイルを開く"), store.read(settings::key::InitDirBgmOpen),
                                QStringLiteral("All Files(*.*)|*.*"));
    // An empty path means nothing was chosen; the option and the remembered folder both stay.
    if (path.isEmpty())
        return;
    m_options.setText(opt::txtBGM, path);
    store.write(settings::key::InitDirBgmOpen, platform::getFolderName(path));
}

// Opens the source directly, without applying the play count or starting entry.
void BgmController::testPlay() { m_player.open(m_options.text(opt::txtBGM)); }

void BgmController::playCd() { m_options.setText(opt::txtBGM, QStringLiteral("CDAUDIO:")); }

void BgmController::dropFiles(const QStringList &paths)
{
    // The first non-empty path wins and the rest are ignored.
    for (const QString &p : paths)
        if (!p.isEmpty()) {
            m_options.setText(opt::txtBGM, p);
            return;
        }
}

} // namespace soramine::media
