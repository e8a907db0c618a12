#pragma once
// The Media Player component: plays a movie or music file (or a playlist of
// them) on libmpv. Setting the file name opens the file before it returns,
// so its picture size, duration and seekability can be read at once. The
// viewer's movies and the background music each use one.
#include "player_component.h"

namespace soramine::media {

enum class MediaPlayState { Stopped = 0, Paused = 1, Playing = 2 };
enum class MediaOpenState { Closed = 0, Opening = 5, Open = 6 };
enum class MediaDisplaySize { Default = 0, FitToSize = 4 };

class MediaPlayer : public PlayerComponent {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget *parent = nullptr, VideoRenderer renderer = preferredVideoRenderer());
    ~MediaPlayer() override;

    // Opens the source before returning (waiting at most openTimeout() for
    // mpv to load it); the empty string closes it. "CDAUDIO:" plays the
    // audio CD. An open that fails raises error() while the call runs.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    // Opens the source and plays it.
    void open(const QString &fileName);
    // Whether setting the file name starts playback (off: it stays stopped).
    bool autoStart() const { return m_autoStart; }
    void setAutoStart(bool on) { m_autoStart = on; }
    int openTimeout() const { return m_openTimeoutMs; }
    void setOpenTimeout(int ms) { m_openTimeoutMs = ms; }
    MediaOpenState openState() const { return m_openState; }

    // The source's picture size; 0 for media without a picture.
    int imageSourceWidth() const { return m_sourceSize.width(); }
    int imageSourceHeight() const { return m_sourceSize.height(); }
    // Seconds; 0 when not known.
    double duration() const { return m_duration; }
    bool isSeekable() const { return m_seekable; }
    double currentPosition() const;
    void setCurrentPosition(double seconds);
    double rate() const { return m_rate; }
    void setRate(double rate);
    MediaPlayState playState() const { return m_playState; }

    // Auto-size: the component takes the source's picture size when a file opens.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // Default size draws the picture at its own size; fit to size fills the component.
    MediaDisplaySize displaySize() const { return m_displaySize; }
    void setDisplaySize(MediaDisplaySize size);
    QColor displayBackColor() const { return backColor(); }
    void setDisplayBackColor(const QColor &color) { setBackColor(color); }
    // How many times the source plays; 0 plays it continuously.
    int playCount() const { return m_playCount; }
    void setPlayCount(int count);

    void play();
    void pause();
    void stop();

    // A source of several entries (a playlist or a disc).
    bool hasMultipleEntries() const { return entryCount() > 1; }
    int entryCount() const;
    int currentEntry() const; // 1-based; 0 when none
    void selectEntry(int entry);
    void previousEntry();
    void nextEntry();
    // Markers are the source's chapters, numbered from 1.
    bool canSeekToMarkers() const { return markerCount() > 0; }
    int markerCount() const;
    int currentMarker() const;
    void setCurrentMarker(int marker);

    // The options dialog of the component's own settings (volume, mute and
    // hardware decoding, see PlayerComponent); page 2 is the playback page, all
    // pages show the same settings. Modal.
    void showOptionsDialog(int page = 0, QWidget *owner = nullptr);

Q_SIGNALS:
    void endOfStream(int result);
    void playStateChanged(int oldState, int newState);
    void error(int code, const QString &description);
    void openStateChanged(int oldState, int newState);
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);

protected:
    QSize renderSize() const override;
    void reportMouseDown(int button, int shift, int x, int y) override { Q_EMIT mouseDown(button, shift, x, y); }
    void reportMouseMove(int button, int shift, int x, int y) override { Q_EMIT mouseMove(button, shift, x, y); }
    void reportMouseUp(int button, int shift, int x, int y) override { Q_EMIT mouseUp(button, shift, x, y); }

private:
    enum class Load { Idle, Pending, Loaded, Failed };
    bool load(bool paused);
    void applyPlayCount();
    void readSourceFacts();
    void setPlayState(MediaPlayState state);
    void setOpenState(MediaOpenState state);
    void onFileLoaded();
    void onEndFile(qint64 entry, int reason, int error);
    void onPropertyChanged(const QString &name);

    QString m_fileName;
    QString m_url; // what mpv was given
    bool m_autoStart = true;
    int m_openTimeoutMs = 5000;
    MediaOpenState m_openState = MediaOpenState::Closed;
    MediaPlayState m_playState = MediaPlayState::Stopped;
    QSize m_sourceSize{0, 0};
    double m_duration = 0;
    bool m_seekable = false;
    double m_rate = 1.0;
    bool m_autoSize = true;
    MediaDisplaySize m_displaySize = MediaDisplaySize::Default;
    int m_playCount = 1;
    Load m_load = Load::Idle;
    bool m_loaded = false;     // mpv holds the file (it unloads it at the end)
    bool m_endPending = false; // the file ended; the end is reported when mpv goes idle
    bool m_endedByError = false;
    qint64 m_entry = -1; // the mpv entry being played
};

// The source mpv is given for a file name ("CDAUDIO:" is the audio CD); empty
// when there is nothing to play (no CD drive).
QString mediaSourceUrl(const QString &fileName);

} // namespace soramine::media
