#pragma once
// The RealPlayer component: plays a RealMedia clip (or any clip mpv reads)
// given as a "file://" URL. Opening is asynchronous: play() returns at once
// and clipOpened() or error() follow from the event loop.
#include "player_component.h"

namespace soramine::media {

enum class RealPlayState { Stopped = 0, Contacting = 1, Buffering = 2, Playing = 3, Paused = 4 };

class RealPlayer : public PlayerComponent {
    Q_OBJECT
public:
    explicit RealPlayer(QWidget *parent = nullptr, VideoRenderer renderer = preferredVideoRenderer());
    ~RealPlayer() override;

    QString source() const { return m_source; }
    // A new source stops the clip on display.
    void setSource(const QString &url);
    void play();
    void pause();
    // Asks the clip to stop; the play state becomes 0 when it has.
    void stop();
    RealPlayState playState() const { return m_playState; }

    // Milliseconds.
    qint64 position() const;
    void setPosition(qint64 ms);
    qint64 length() const { return m_lengthMs; }
    // The clip's picture size; 0 for clips without a picture.
    int clipWidth() const { return m_clipSize.width(); }
    int clipHeight() const { return m_clipSize.height(); }
    bool keepAspectRatio() const { return m_keepAspect; }
    void setKeepAspectRatio(bool on);
    // A switch the host turns on while a clip opens; it changes nothing the
    // user sees.
    bool isOpening() const { return m_opening; }
    void setOpening(bool on) { m_opening = on; }

    // The settings dialog (volume, mute and hardware decoding, see
    // PlayerComponent). Modal.
    void showPreferences(QWidget *owner = nullptr);

Q_SIGNALS:
    void clipOpened();
    void endOfClip();
    void positionChanged(qint64 positionMs, qint64 lengthMs);
    void error(int code, const QString &message);
    void playStateChanged(int newState);
    void leftButtonDown(int shift, int x, int y);
    void leftButtonUp(int shift, int x, int y);
    void rightButtonDown(int shift, int x, int y);
    void rightButtonUp(int shift, int x, int y);
    void mouseMove(int shift, int x, int y);

protected:
    void reportMouseDown(int button, int shift, int x, int y) override;
    void reportMouseMove(int button, int shift, int x, int y) override;
    void reportMouseUp(int button, int shift, int x, int y) override;

private:
    void setPlayState(RealPlayState state);
    void onStartFile(qint64 entry);
    void onFileLoaded();
    void onEndFile(qint64 entry, int reason, int code);
    void onPropertyChanged(const QString &name);

    QString m_source;
    RealPlayState m_playState = RealPlayState::Stopped;
    QSize m_clipSize{0, 0};
    qint64 m_lengthMs = 0;
    bool m_keepAspect = true;
    bool m_opening = false;
    bool m_loaded = false;
    qint64 m_entry = -1; // mpv's entry of the clip on display; -1 while one starts
};

} // namespace soramine::media
