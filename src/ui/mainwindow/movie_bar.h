#pragma once
// The movie bar on the main window (buttons and position slider) and the
// movie commands of its menus, driving the viewer's movie playback.
#include "media/movie_playback.h"

#include <QObject>

class QAction;
class QSlider;
class QToolBar;

namespace soramine::ui {

class MainWindow;

class MovieBar : public QObject, public media::MovieControls {
    Q_OBJECT
public:
    MovieBar(MainWindow &main, media::MoviePlayback &playback, const core::RunModel &model);

    QAction *button(const QString &key) const;
    QSlider *slider() const { return m_slider; }

    // MovieControls
    void moviebarPlaying() override;
    void moviebarPaused() override;
    void moviebarStopped() override;
    void setSliderMaximum(int seconds) override;
    void setSliderValue(int seconds) override;
    void moviebarEnable(bool enable) override;
    bool isMoviebarEnabled() const override;

private:
    QAction *addButton(const QString &key, const QIcon &icon, const QString &tip, bool check, QAction *before);
    void setItemEnabled(const QString &name, bool enabled);

    MainWindow &m_main;
    media::MoviePlayback &m_playback;
    const core::RunModel &m_model;
    QToolBar *m_bar;
    QSlider *m_slider;
    QHash<QString, QAction *> m_buttons;
};

} // namespace soramine::ui
