#pragma once
// The BGM player band of the main window: the music player with its own
// controls (play/pause, stop, previous, next, position and volume).
#include <QIcon>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace soramine::settings {
class OptionsModel;
class SettingsStore;
} // namespace soramine::settings
namespace soramine::media {
class BgmController;
class MediaPlayer;
} // namespace soramine::media

namespace soramine::ui {

class OptionPages;

class BgmBand : public QWidget {
    Q_OBJECT
public:
    BgmBand(settings::OptionsModel &options, QWidget *parent = nullptr);
    ~BgmBand() override;

    media::MediaPlayer &player() const { return *m_player; }
    media::BgmController &controller() const { return *m_controller; }
    QToolButton *button(const QString &name) const;
    QSlider *positionSlider() const { return m_position; }
    QSlider *volumeSlider() const { return m_volume; }
    QLabel *timeLabel() const { return m_time; }
    // Hooks the BGM page's buttons (cmdTestPlay, cmdBGM) and the drop of a
    // file on txtBGM to the music; the file dialog's folder is kept in the store.
    void attachPage(OptionPages *pages, settings::SettingsStore *store);
    // Puts the player's state on the controls (also every quarter second
    // while the music plays; nothing else moves them but a state change).
    void refresh();
    bool watchesPosition() const { return m_refresh.isActive(); }

private:
    QToolButton *addButton(const QString &name, QStyle::StandardPixmap icon, const QString &tip);

    media::MediaPlayer *m_player;
    std::unique_ptr<media::BgmController> m_controller;
    QHash<QString, QToolButton *> m_buttons;
    QSlider *m_position;
    QSlider *m_volume;
    QLabel *m_time;
    QTimer m_refresh;
    bool m_refreshing = false;
    // The play button's two faces, each made once (a style icon is a
    // decode): the quarter-second refresh swaps them when the state changes.
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    bool m_showsPause = false;
};

// "1:05 / 3:20"; hours when the length has them.
QString bgmTimeText(double position, double duration);

} // namespace soramine::ui
