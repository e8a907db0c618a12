/*
 * Builds the movie buttons and links them, the slider and the movie commands to the playback.
 * Button clicks go through the command bus, whose handlers call the playback; slider moves go to
 * the playback directly. In the other direction the playback calls the MovieControls methods,
 * which set pressed states, enabled states and the slider. Two pieces of state keep the directions
 * apart: m_settingSlider marks values written by the program, and m_sliderDrag marks a slider held
 * by the user.
 */
#include "ui/mainwindow/movie_bar.h"

#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_layout.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolBar>

namespace soramine::ui {

using core::commands::CommandId;

MovieBar::MovieBar(MainWindow &main, media::MoviePlayback &playback)
    : QObject(&main), m_main(main), m_playback(playback), m_bar(main.movieBar())
{
    m_slider = main.movieSlider();
    // The slider fills the end of the bar.
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With an empty range there is nothing to seek in until setSliderMaximum gives a length.
    m_slider->setRange(0, 0);
    // Everything added below goes in front of the action that was first in the bar, so it appears
    // in the order of the calls. On an empty bar the null pointer makes Qt append instead.
    QAction *first = m_bar->actions().isEmpty() ? nullptr : m_bar->actions().first();
    QStyle *style = m_bar->style();
    addButton(QStringLiteral("play"), style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("動画を再生"), true,
              first);
    addButton(QStringLiteral("pause"), style->standardIcon(QStyle::SP_MediaPause), QStringLiteral("動画を一時停止"),
              true, first);
    addButton(QStringLiteral("reverse"), style->standardIcon(QStyle::SP_MediaSeekBackward),
              QStringLiteral("動画を巻き戻し"), false, first);
    addButton(QStringLiteral("forward"), style->standardIcon(QStyle::SP_MediaSeekForward),
              QStringLiteral("動画を早送り"), false, first);
    m_bar->insertSeparator(first);
    addButton(QStringLiteral("menu"), style->standardIcon(QStyle::SP_FileDialogDetailedView),
              QStringLiteral("動画のメニュー表示"), false, first);
    m_bar->insertSeparator(first);

    // The pressed states of "play" and "pause" follow the movie, not the click.
    connect(button(QStringLiteral("play")), &QAction::triggered, this, [this](bool checked) {
        // Qt toggles a checkable button before it emits triggered: a raised button arrives here
        // with checked true, and !checked raises it again. setChecked does not emit triggered, so
        // this cannot loop. moviebarPlaying, moviebarPaused and moviebarStopped set the state that
        // lasts.
        button(QStringLiteral("play"))->setChecked(!checked);
        m_main.commands().run(CommandId::MoviePlay);
    });
    connect(button(QStringLiteral("pause")), &QAction::triggered, this, [this](bool checked) {
        button(QStringLiteral("pause"))->setChecked(!checked);
        m_main.commands().run(CommandId::MoviePause);
    });
    connect(button(QStringLiteral("reverse")), &QAction::triggered, this,
            [this] { m_main.commands().run(CommandId::MovieFastReverse); });
    connect(button(QStringLiteral("forward")), &QAction::triggered, this,
            [this] { m_main.commands().run(CommandId::MovieFastForward); });
    connect(button(QStringLiteral("menu")), &QAction::triggered, this,
            [this] { m_main.commands().run(CommandId::MovieMenu); });

    core::commands::CommandBus &commands = main.commands();
    commands.setHandler(CommandId::MoviePlay, this, [this] { m_playback.moviePlayCommand(); });
    commands.setHandler(CommandId::MoviePause, this, [this] { m_playback.moviePauseCommand(); });
    commands.setHandler(CommandId::MovieFastForward, this, [this] { m_playback.movieFastForward(); });
    commands.setHandler(CommandId::MovieFastReverse, this, [this] { m_playback.movieFastReverse(); });
    commands.setHandler(CommandId::MovieMenu, this, [this] { m_playback.showMovieMenu(); });

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Runs for the user's moves and for setSliderValue alike; the flag passed last tells them
        // apart. The tool tip is fetched after the call, once the playback has seen the new value.
        m_playback.sliderValueChanged(value, m_slider->maximum(), m_settingSlider);
        m_slider->setToolTip(m_playback.currentSliderToolTip());
    });
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_sliderDrag = m_playback.sliderPressed(); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // The playback gets back the drag kind it returned on the press. It is cleared only
        // afterwards, so isSliderDragged() still answers true during this call.
        m_playback.sliderReleased(m_sliderDrag);
        m_sliderDrag = media::SliderDrag::None;
    });
    playback.setControls(this);
    // Off until a movie is on display.
    moviebarEnable(false);
}

QAction *MovieBar::addButton(const QString &key, const QIcon &icon, const QString &tip, bool check, QAction *before)
{
    auto *a = new QAction(icon, QString(), m_bar);
    a->setObjectName(QStringLiteral("tbrMovie_") + key);
    a->setToolTip(tip);
    a->setCheckable(check);
    m_bar->insertAction(before, a);
    m_buttons.insert(key, a);
    return a;
}

void MovieBar::setItemEnabled(CommandId id, bool enabled) { setItemEnabled(id, enabled, MenuKind::Main); }

// Gives nullptr for a key that addButton never registered.
QAction *MovieBar::button(const QString &key) const { return m_buttons.value(key); }

void MovieBar::setItemEnabled(CommandId id, bool enabled, MenuKind kind)
{
    // A menu may lack the command's item, in which case there is nothing to switch.
    if (QAction *a = m_main.action(id, kind))
        a->setEnabled(enabled);
}

void MovieBar::moviebarPlaying()
{
    setItemEnabled(CommandId::MoviePause, true);
    button(QStringLiteral("play"))->setChecked(true);
    button(QStringLiteral("pause"))->setChecked(false);
}

void MovieBar::moviebarPaused()
{
    // Only the item in the main menu is switched off; the bar's pause button stays enabled and
    // shows as pressed.
    setItemEnabled(CommandId::MoviePause, false);
    button(QStringLiteral("play"))->setChecked(false);
    button(QStringLiteral("pause"))->setChecked(true);
}

void MovieBar::moviebarStopped()
{
    setItemEnabled(CommandId::MoviePlay, false);
    setItemEnabled(CommandId::MoviePause, false);
    button(QStringLiteral("play"))->setChecked(false);
    button(QStringLiteral("pause"))->setChecked(false);
}

void MovieBar::setSliderMaximum(int seconds)
{
    // A smaller range pulls the value down with it; that is no seek by the user.
    const QSignalBlocker quiet(m_slider);
    // A negative length counts as 0. With valueChanged blocked, the tool tip must be renewed here:
    // at value 90, a new maximum of 60 pulls the value to 60, and the tip is built from 60 and 60.
    m_slider->setMaximum(std::max(0, seconds));
    m_slider->setToolTip(media::MoviePlayback::sliderToolTip(m_slider->value(), m_slider->maximum()));
}

void MovieBar::setSliderValue(int seconds)
{
    // setValue emits valueChanged before it returns, so the flag has to be up around the call for
    // the handler to see it. Signals are not blocked here, as the playback still has to hear of
    // the value.
    m_settingSlider = true;
    m_slider->setValue(seconds);
    m_settingSlider = false;
}

void MovieBar::moviebarEnable(bool enable)
{
    m_enabled = enable;
    for (QAction *a : std::as_const(m_buttons))
        a->setEnabled(enable);
    m_bar->setEnabled(enable);
    // A movie whose length is not above 0 leaves the slider off even while the buttons work.
    m_slider->setEnabled(enable && m_playback.movieState().movieLength > 0);
    for (const CommandId id :
         {CommandId::MoviePlay, CommandId::MoviePause, CommandId::MovieFastForward, CommandId::MovieFastReverse})
        setItemEnabled(id, enable);
    for (QMenu *menu : m_main.menusOf(movieMenuLayout()))
        menu->menuAction()->setEnabled(enable);
    // Quitting goes the opposite way: its item is off in all three menus while the movie bar is
    // on, and comes back when the bar is disabled.
    for (const MenuKind kind : {MenuKind::Main, MenuKind::Popup, MenuKind::Tray})
        setItemEnabled(CommandId::QuitProgram, !enable, kind);
}

// The bar's own state: the layout may enable or disable the band while it is
// shown or hidden, and that is no movie coming or going.
bool MovieBar::isMovieBarEnabled() const { return m_enabled; }

} // namespace soramine::ui
