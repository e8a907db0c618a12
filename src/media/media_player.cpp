/*
 * Plays one source at a time through an mpv session and mirrors mpv's progress in two states, open
 * and play, whose changes are signalled. Setting a file name clears what is known of the old
 * source, hands the new one to mpv and answers mpv's events until it has loaded or failed or the
 * time is up. The event handlers move m_load on, read the picture size and duration, and tell a
 * real end from a replaced source by the entry id. At its end mpv drops the file while m_url
 * stays, so play() can load it again.
 */
#include "media_player.h"

#include "mpv_session.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace soramine::media {

namespace {

// Looks for the device nodes only, so a drive without a disc in it counts too.
bool hasCdDrive()
{
    for (const char *device : {"/dev/cdrom", "/dev/sr0"})
        if (QFileInfo::exists(QString::fromLatin1(device)))
            return true;
    return false;
}

} // namespace

// The whole name is compared, in any letter case: "cdaudio:" means the disc, while "CDAUDIO:1"
// goes to mpv as a path.
QString mediaSourceUrl(const QString &fileName)
{
    if (fileName.compare(QLatin1String("CDAUDIO:"), Qt::CaseInsensitive) == 0)
        return hasCdDrive() ? QStringLiteral("cdda://") : QString();
    // Paths go to mpv as they are; "file://" URLs as the local path.
    if (fileName.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(fileName).toLocalFile();
    return fileName;
}

MediaPlayer::MediaPlayer(QWidget *parent, VideoRenderer renderer)
    : PlayerComponent({QStringLiteral("メディアプレーヤー"), QStringLiteral("メディアプレーヤーのオプション"),
                       QStringLiteral("メディアプレーヤーについて"), settings::key::MediaPlayer},
                      parent, renderer)
{
    setObjectName(QStringLiteral("MediaPlayer"));
    MpvSession &s = session();
    // The host decides the shape: the picture fills whatever size it is given.
    s.setProperty("keepaspect", QStringLiteral("no"));
    // onEndFile() compares against this id, so it has to follow each entry mpv starts, including
    // the later ones of a playlist.
    connect(&s, &MpvSession::startFile, this, [this](qint64 entry) { m_entry = entry; });
    connect(&s, &MpvSession::fileLoaded, this, &MediaPlayer::onFileLoaded);
    connect(&s, &MpvSession::endFile, this, &MediaPlayer::onEndFile);
    connect(&s, &MpvSession::propertyChanged, this, &MediaPlayer::onPropertyChanged);
}

MediaPlayer::~MediaPlayer() = default;

// The new state is stored before the signal goes out, so a slot that calls playState() sees the
// new value. Setting the same state again raises nothing.
void MediaPlayer::setPlayState(MediaPlayState state)
{
    if (state == m_playState)
        return;
    const MediaPlayState old = m_playState;
    m_playState = state;
    Q_EMIT playStateChanged(static_cast<int>(old), static_cast<int>(state));
}

void MediaPlayer::setOpenState(MediaOpenState state)
{
    if (state == m_openState)
        return;
    const MediaOpenState old = m_openState;
    m_openState = state;
    Q_EMIT openStateChanged(static_cast<int>(old), static_cast<int>(state));
}

void MediaPlayer::setFileName(const QString &fileName)
{
    MpvSession &s = session();
    if (m_loaded || m_load == Load::Pending)
        s.command({QStringLiteral("stop")});
    // Everything about the old source is cleared before the state signals below. Their slots read
    // it: MoviePlayback takes the movie length from duration() when the open state changes and
    // must find 0 here.
    m_loaded = false;
    m_endPending = false;
    m_load = Load::Idle;
    m_fileName = fileName;
    m_url.clear();
    m_sourceSize = QSize(0, 0);
    m_duration = 0;
    m_seekable = false;
    setPlayState(MediaPlayState::Stopped);
    setOpenState(MediaOpenState::Closed);
    clearFrame();
    if (fileName.isEmpty())
        return;

    m_url = mediaSourceUrl(fileName);
    if (m_url.isEmpty()) {
        Q_EMIT error(-1, QStringLiteral("CD ドライブが見つかりません。"));
        return;
    }
    // Signalled before the load, so that listeners see Opening and then either Open or Closed.
    setOpenState(MediaOpenState::Opening);
    if (!load(!m_autoStart))
        return;
    // Answer mpv's events until the file has loaded or failed; the window's
    // event loop does not run meanwhile.
    s.waitFor([this] { return m_load != Load::Pending; }, m_openTimeoutMs);
}

// Hands m_url to mpv without waiting for the result; only setFileName() waits. Speed and pause are
// set first so that they hold from the first frame. A negative return code means the command
// itself was refused; failures found later arrive through onEndFile().
bool MediaPlayer::load(bool paused)
{
    MpvSession &s = session();
    applyPlayCount();
    s.setDouble("speed", m_rate);
    s.setFlag("pause", paused);
    m_load = Load::Pending;
    m_entry = -1; // until mpv starts the new source, what ends is an older one
    const int rc = s.command({QStringLiteral("loadfile"), m_url, QStringLiteral("replace")});
    if (rc < 0) {
        m_load = Load::Failed;
        setOpenState(MediaOpenState::Closed);
        Q_EMIT error(rc, MpvSession::errorString(rc));
        return false;
    }
    return true;
}

void MediaPlayer::open(const QString &fileName)
{
    // setFileName() reads m_autoStart while it runs, so the flag is forced on for the call and the
    // caller's choice is put back afterwards, also when the open failed.
    const bool autoStart = m_autoStart;
    m_autoStart = true;
    setFileName(fileName);
    m_autoStart = autoStart;
}

void MediaPlayer::readSourceFacts()
{
    MpvSession &s = session();
    // No picture for sound-only media; cover pictures and still images
    // (which the picture loader has already refused) are not taken as video.
    const bool video = !s.stringProperty("current-tracks/video/id").isEmpty()
        && !s.flagProperty("current-tracks/video/albumart") && !s.flagProperty("current-tracks/video/image");
    m_sourceSize = video ? QSize(static_cast<int>(s.intProperty("width")), static_cast<int>(s.intProperty("height")))
                         : QSize(0, 0);
    if (m_sourceSize.width() <= 0 || m_sourceSize.height() <= 0)
        m_sourceSize = QSize(0, 0);
    // Unknown, zero, negative or non-finite lengths all become 0, which callers take as "not
    // known".
    const double d = s.doubleProperty("duration");
    m_duration = std::isfinite(d) && d > 0 ? d : 0;
    m_seekable = s.flagProperty("seekable");
}

// Runs for each file mpv loads, not once per source. With a three-entry playlist the first load
// finds m_load at Pending and does the opening work; the other two only refresh the size, duration
// and seekability. m_loaded must be set before applyPlayCount(), which counts entries only for a
// loaded source.
void MediaPlayer::onFileLoaded()
{
    // An end noted for the previous entry is dropped here, because the list has gone on.
    m_loaded = true;
    m_endPending = false;
    const bool first = m_load == Load::Pending;
    m_load = Load::Loaded;
    readSourceFacts();
    if (first) {
        // A playlist's entry count is known now. mpv counts the passes down
        // itself, so this is done once per open.
        applyPlayCount();
        if (m_autoSize && !m_sourceSize.isEmpty())
            resize(m_sourceSize);
        setOpenState(MediaOpenState::Open);
        // The flag is asked of mpv rather than taken from m_autoStart, since play() may have
        // cleared the pause while the file was still opening.
        setPlayState(session().flagProperty("pause") ? MediaPlayState::Stopped : MediaPlayState::Playing);
    }
}

void MediaPlayer::onEndFile(qint64 entry, int reason, int code)
{
    // After load() has set m_entry to -1, the end of the source being replaced matches nothing and
    // is ignored.
    if (entry != m_entry)
        return;
    switch (static_cast<EndReason>(reason)) {
    case EndReason::Redirect: // a playlist or folder: its entries follow
    case EndReason::Stop:     // our own stop or replacement
    case EndReason::Quit: return;
    case EndReason::Error:
        // Leaving Pending is what ends the wait in setFileName().
        if (m_load == Load::Pending) {
            m_load = Load::Failed;
            setOpenState(MediaOpenState::Closed);
        }
        m_endPending = true;
        m_endedByError = true;
        Q_EMIT error(code, MpvSession::errorString(code));
        return;
    case EndReason::Eof:
        // Not reported yet: another entry may follow. onPropertyChanged() reports the end once mpv
        // has gone idle.
        m_endPending = true;
        m_endedByError = false;
        return;
    }
}

void MediaPlayer::onPropertyChanged(const QString &name)
{
    if (name != QLatin1String("idle-active") || !m_endPending)
        return;
    if (!session().flagProperty("idle-active"))
        return;
    // The source has played to its end (every entry and every repetition).
    m_endPending = false;
    // With m_loaded off, the next play() loads the source again instead of only clearing the
    // pause. The Stopped state is set before endOfStream, and a source that ended by an error
    // raises no endOfStream.
    m_loaded = false;
    setPlayState(MediaPlayState::Stopped);
    if (!m_endedByError)
        Q_EMIT endOfStream(0);
}

double MediaPlayer::currentPosition() const
{
    if (!m_loaded)
        return 0;
    const double p = session().doubleProperty("time-pos");
    return std::isfinite(p) && p > 0 ? p : 0;
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    if (!m_loaded || !std::isfinite(seconds))
        return;
    // Sent in plain notation with three decimals: 12.3456 becomes "12.346", and -5 becomes
    // "0.000".
    session().command(
        {QStringLiteral("seek"), QString::number(std::max(0.0, seconds), 'f', 3), QStringLiteral("absolute")});
}

void MediaPlayer::setRate(double rate)
{
    // mpv plays forwards only, between 1/100 and 100 times the normal speed.
    if (!std::isfinite(rate))
        return;
    // Zero and negative rates end up at 0.01, so rate() is above zero. The value is kept because
    // load() sets it again for each source.
    m_rate = std::clamp(rate, 0.01, 100.0);
    session().setDouble("speed", m_rate);
}

void MediaPlayer::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_sourceSize.isEmpty())
        resize(m_sourceSize);
}

void MediaPlayer::setDisplaySize(MediaDisplaySize size)
{
    m_displaySize = size;
    update();
}

// A source without a picture is rendered at the component's size in either mode.
QSize MediaPlayer::renderSize() const
{
    if (m_displaySize == MediaDisplaySize::Default && !m_sourceSize.isEmpty())
        return m_sourceSize;
    return size();
}

// Negative counts become 0, which is continuous play. The count reaches mpv through
// applyPlayCount(), at a load and again when the first file of that load is ready.
void MediaPlayer::setPlayCount(int count) { m_playCount = std::max(0, count); }

void MediaPlayer::applyPlayCount()
{
    // Until the first entry has loaded the source is taken for one file.
    // mpv repeats a file loop-file times after the first play, and plays a
    // playlist loop-playlist passes.
    MpvSession &s = session();
    // For a play count of 3, a single file gets loop-file 2 (one play and two repeats), while a
    // list gets loop-playlist 3. The other option is set to "no" each time, because load() has
    // already set loop-file for what may turn out to be a list, and each entry would then repeat
    // as well.
    const bool list = m_loaded && entryCount() > 1;
    if (list) {
        s.setProperty("loop-file", QStringLiteral("no"));
        s.setProperty("loop-playlist", m_playCount == 0 ? QStringLiteral("inf") : QString::number(m_playCount));
    } else {
        s.setProperty("loop-playlist", QStringLiteral("no"));
        s.setProperty("loop-file",
                      m_playCount == 0       ? QStringLiteral("inf")
                          : m_playCount == 1 ? QStringLiteral("no")
                                             : QString::number(m_playCount - 1));
    }
}

void MediaPlayer::play()
{
    if (m_fileName.isEmpty() || m_url.isEmpty())
        return;
    if (!m_loaded) {
        // Played to its end (mpv unloaded it) or still opening: start over.
        if (m_load == Load::Pending)
            session().setFlag("pause", false);
        else if (!load(false))
            return;
        // Reported before the file has loaded, as this path does not wait. A refused load returns
        // above with the play state as it was.
        setPlayState(MediaPlayState::Playing);
        return;
    }
    session().setFlag("pause", false);
    setPlayState(MediaPlayState::Playing);
}

void MediaPlayer::pause()
{
    if (m_playState != MediaPlayState::Playing)
        return;
    session().setFlag("pause", true);
    setPlayState(MediaPlayState::Paused);
}

// Keeps the file loaded, paused at its start, so play() only has to clear the pause. Pausing comes
// before the seek so that the beginning is not heard or seen.
void MediaPlayer::stop()
{
    if (m_playState == MediaPlayState::Stopped)
        return;
    session().setFlag("pause", true);
    if (m_loaded)
        session().command({QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")});
    setPlayState(MediaPlayState::Stopped);
}

// Entries are also counted while the source is opening; after the end or a failed open the count
// is 0.
int MediaPlayer::entryCount() const
{
    return m_loaded || m_load == Load::Pending ? static_cast<int>(session().intProperty("playlist-count")) : 0;
}

int MediaPlayer::currentEntry() const
{
    if (entryCount() == 0)
        return 0;
    // mpv counts from 0 and uses -1 for no entry, so adding 1 turns position 2 into entry 3 and no
    // entry into 0.
    return static_cast<int>(session().intProperty("playlist-pos", -1)) + 1;
}

void MediaPlayer::selectEntry(int entry)
{
    if (entry < 1 || entry > entryCount())
        return;
    session().setProperty("playlist-pos", QString::number(entry - 1));
}

void MediaPlayer::previousEntry()
{
    if (entryCount() > 0)
        session().command({QStringLiteral("playlist-prev")});
}

void MediaPlayer::nextEntry()
{
    if (entryCount() > 0)
        session().command({QStringLiteral("playlist-next")});
}

int MediaPlayer::markerCount() const { return m_loaded ? static_cast<int>(session().intProperty("chapters")) : 0; }

int MediaPlayer::currentMarker() const
{
    if (markerCount() == 0)
        return 0;
    return static_cast<int>(session().intProperty("chapter", -1)) + 1;
}

// Numbers outside 1 to markerCount() are ignored, so nothing happens for a source without
// chapters. Marker 1 is mpv's chapter 0.
void MediaPlayer::setCurrentMarker(int marker)
{
    if (marker < 1 || marker > markerCount())
        return;
    session().setProperty("chapter", QString::number(marker - 1));
}

void MediaPlayer::showOptionsDialog(int, QWidget *owner) { editSettings(owner); }

} // namespace soramine::media
