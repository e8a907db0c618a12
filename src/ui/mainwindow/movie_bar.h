#pragma once
// The movie bar on the main window (buttons and position slider) and the
// movie commands of its menus, driving the viewer's movie playback.
#include "core/commands/command_table.h"
#include "media/movie_playback.h"

#include <QObject>

class QAction;
class QSlider;
class QToolBar;

namespace soramine::ui {

class MainWindow;
using core::commands::MenuKind;

class MovieBar : public QObject, public media::MovieControls {
    Q_OBJECT
public:
    MovieBar(MainWindow &main, media::MoviePlayback &playback);

    QAction *button(const QString &key) const;
    QSlider *slider() const { return m_slider; }
    // The slider's own state: the program is writing its value; the user holds it.
    bool isSettingSlider() const { return m_settingSlider; }
    media::SliderDrag sliderDrag() const { return m_sliderDrag; }

    // MovieControls
    void moviebarPlaying() override;
    void moviebarPaused() override;
    void moviebarStopped() override;
    void setSliderMaximum(int seconds) override;
    void setSliderValue(int seconds) override;
    void moviebarEnable(bool enable) override;
    bool isMovieBarEnabled() const override;
    bool isSliderDragged() const override { return m_sliderDrag != media::SliderDrag::None; }

private:
    QAction *addButton(const QString &key, const QIcon &icon, const QString &tip, bool check, QAction *before);
    void setItemEnabled(core::commands::CommandId id, bool enabled, MenuKind kind);
    void setItemEnabled(core::commands::CommandId id, bool enabled);

    MainWindow &m_main;
    media::MoviePlayback &m_playback;
    QToolBar *m_bar;
    QSlider *m_slider;
    QHash<QString, QAction *> m_buttons;
    bool m_enabled = false;
    bool m_settingSlider = false;
    media::SliderDrag m_sliderDrag = media::SliderDrag::None;
};

} // namespace soramine::ui
