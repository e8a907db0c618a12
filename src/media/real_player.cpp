/*
 * Drives one clip at a time as a state machine over mpv's asynchronous events. play() sends the
 * file and moves to Contacting; the start event supplies the entry number, the loaded event fills
 * in size and length, and the end event returns the state to Stopped. m_entry ties events to the
 * clip: -1 waits for the next start, 0 means no clip counts, and a positive number is the entry
 * being followed. m_loaded tells whether position and seeking have a clip to work on.
 */
#include "real_player.h"

#include "media_player.h"
#include "mpv_session.h"

#include <cmath>

namespace soramine::media {

RealPlayer::RealPlayer(QWidget *parent, VideoRenderer renderer)
    : PlayerComponent({QStringLiteral("RealPlayer"), QStringLiteral("RealPlayer の設定"),
                       QStringLiteral("RealPlayer について"), settings::key::RealPlayer},
                      parent, renderer)
{
    setObjectName(QStringLiteral("RealPlayer"));
    MpvSession &s = session();
    s.setProperty("keepaspect", QStringLiteral("yes"));
    connect(&s, &MpvSession::startFile, this, &RealPlayer::onStartFile);
    connect(&s, &MpvSession::fileLoaded, this, &RealPlayer::onFileLoaded);
    connect(&s, &MpvSession::endFile, this, &RealPlayer::onEndFile);
    connect(&s, &MpvSession::propertyChanged, this, &RealPlayer::onPropertyChanged);
}

RealPlayer::~RealPlayer() = default;

void RealPlayer::setPlayState(RealPlayState state)
{
    if (state == m_playState)
        return;
    // Stored before the signal, so a slot that calls playState() sees the new state.
    m_playState = state;
    Q_EMIT playStateChanged(static_cast<int>(state));
}

void RealPlayer::setSource(const QString &url)
{
    if (m_playState != RealPlayState::Stopped || m_loaded)
        session().command({QStringLiteral("stop")});
    m_source = url;
    m_loaded = false;
    m_entry = 0; // the old clip's events no longer count
    m_clipSize = QSize(0, 0);
    m_lengthMs = 0;
    setPlayState(RealPlayState::Stopped);
    clearFrame();
}

void RealPlayer::play()
{
    if (m_loaded) {
        // A loaded clip is resumed, not opened again; play() on one already playing does nothing.
        if (m_playState == RealPlayState::Paused || m_playState == RealPlayState::Stopped) {
            session().setFlag("pause", false);
            setPlayState(RealPlayState::Playing);
        }
        return;
    }
    // A second play() while the clip is still being opened ends here, as does one without a
    // source.
    if (m_playState != RealPlayState::Stopped || m_source.isEmpty())
        return;
    const QString path = mediaSourceUrl(m_source);
    // The pause flag belongs to the session and outlasts a clip: without this, a clip opened after
    // a paused one would start paused.
    session().setFlag("pause", false);
    // Set before the command, so that onStartFile() is ready to take the entry whenever the event
    // arrives.
    m_entry = -1;
    setPlayState(RealPlayState::Contacting);
    const int rc = session().command({QStringLiteral("loadfile"), path, QStringLiteral("replace")});
    if (rc < 0) {
        // Back to the idle state before error() goes out, so a slot may call play() again. A
        // session without a core ends here with kMpvUnavailable.
        m_entry = 0;
        setPlayState(RealPlayState::Stopped);
        Q_EMIT error(rc, MpvSession::errorString(rc));
    }
}

void RealPlayer::pause()
{
    // A pause asked for while the clip is still opening is dropped, not remembered.
    if (m_playState != RealPlayState::Playing)
        return;
    session().setFlag("pause", true);
    setPlayState(RealPlayState::Paused);
}

void RealPlayer::stop()
{
    if (m_playState == RealPlayState::Stopped && !m_loaded)
        return;
    // mpv reports the end of the clip; the state follows from that event.
    session().command({QStringLiteral("stop")});
}

void RealPlayer::onStartFile(qint64 entry)
{
    // Only the first start after play() is taken; later ones find m_entry already filled.
    if (m_entry == -1)
        m_entry = entry;
}

void RealPlayer::onFileLoaded()
{
    if (m_entry <= 0 || m_loaded)
        return;
    MpvSession &s = session();
    m_loaded = true;
    // Cover art and still images do not count as video: a song with an album picture reports a
    // size of 0 × 0.
    const bool video = !s.stringProperty("current-tracks/video/id").isEmpty()
        && !s.flagProperty("current-tracks/video/albumart") && !s.flagProperty("current-tracks/video/image");
    m_clipSize = video ? QSize(static_cast<int>(s.intProperty("width")), static_cast<int>(s.intProperty("height")))
                       : QSize(0, 0);
    // A size is whole or absent: 320 × 0 becomes 0 × 0.
    if (m_clipSize.width() <= 0 || m_clipSize.height() <= 0)
        m_clipSize = QSize(0, 0);
    const double d = s.doubleProperty("duration");
    // Seconds to whole milliseconds, 12.3456 becoming 12346; an unknown length is 0.
    m_lengthMs = std::isfinite(d) && d > 0 ? std::llround(d * 1000) : 0;
    setPlayState(s.flagProperty("pause") ? RealPlayState::Paused : RealPlayState::Playing);
    Q_EMIT clipOpened();
}

void RealPlayer::onEndFile(qint64 entry, int reason, int code)
{
    if (entry != m_entry || static_cast<EndReason>(reason) == EndReason::Redirect)
        return;
    // Cleared before the signals, so a slot on endOfClip() can call play() and have the same
    // source opened again.
    m_loaded = false;
    m_entry = 0;
    setPlayState(RealPlayState::Stopped);
    if (static_cast<EndReason>(reason) == EndReason::Error)
        Q_EMIT error(code, MpvSession::errorString(code));
    else
        Q_EMIT endOfClip(); // also when stopped
}

void RealPlayer::onPropertyChanged(const QString &name)
{
    if (name == QLatin1String("time-pos") && m_loaded)
        Q_EMIT positionChanged(position(), m_lengthMs);
}

qint64 RealPlayer::position() const
{
    if (!m_loaded)
        return 0;
    const double p = session().doubleProperty("time-pos");
    return std::isfinite(p) && p > 0 ? std::llround(p * 1000) : 0;
}

void RealPlayer::setPosition(qint64 ms)
{
    if (!m_loaded)
        return;
    // mpv takes seconds: 12345 ms is sent as "12.345", and a negative position as "0.000".
    session().command({QStringLiteral("seek"), QString::number(std::max<qint64>(0, ms) / 1000.0, 'f', 3),
                       QStringLiteral("absolute")});
}

void RealPlayer::setKeepAspectRatio(bool on)
{
    m_keepAspect = on;
    session().setProperty("keepaspect", on ? QStringLiteral("yes") : QStringLiteral("no"));
}

void RealPlayer::reportMouseDown(int button, int shift, int x, int y)
{
    // The buttons are bits and the left one wins: 3 reports only the left button.
    if (button & 1)
        Q_EMIT leftButtonDown(shift, x, y);
    else if (button & 2)
        Q_EMIT rightButtonDown(shift, x, y);
}

void RealPlayer::reportMouseMove(int, int shift, int x, int y) { Q_EMIT mouseMove(shift, x, y); }

void RealPlayer::reportMouseUp(int button, int shift, int x, int y)
{
    if (button & 1)
        Q_EMIT leftButtonUp(shift, x, y);
    else if (button & 2)
        Q_EMIT rightButtonUp(shift, x, y);
}

void RealPlayer::showPreferences(QWidget *owner) { editSettings(owner); }

} // namespace soramine::media
