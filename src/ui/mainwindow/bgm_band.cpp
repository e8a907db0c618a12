/*
 * Builds the music player's row of controls and keeps it in step with a hidden player. Button
 * clicks go to the controller and then to refresh(), while slider moves go straight to the player.
 * The player's play and open signals and a 250 ms timer lead back to refresh(), which copies the
 * player's state onto the widgets. m_refreshing is the flag both directions share: it keeps
 * refresh()'s own slider writes from returning as seeks. attachPage() separately ties the options
 * page's buttons and file field to the same controller.
 */
#include "ui/mainwindow/bgm_band.h"
#include "ui/options/option_pages.h"

#include "media/bgm_player.h"
#include "media/media_player.h"
#include "settings/option_keys.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace soramine::ui {

using media::MediaPlayState;

namespace {

// Takes the first file of a drop from the file manager.
class FileDropFilter : public QObject {
public:
    FileDropFilter(media::BgmController &bgm, QObject *parent) : QObject(parent), m_bgm(bgm) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A drag-enter event is also a QDragMoveEvent, so one cast serves both types. Returning
        // true keeps the line edit from handling the drag itself; a drag without URLs falls
        // through to it.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            // Non-local URLs are left out here, not while dragging, so the list can be empty when
            // it is handed on.
            QStringList paths;
            for (const QUrl &url : e->mimeData()->urls())
                if (url.isLocalFile())
                    paths.append(url.toLocalFile());
            m_bgm.dropFiles(paths);
            e->acceptProposedAction();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    media::BgmController &m_bgm;
};

} // namespace

// The duration picks the form for both halves, so they match: 65 of 3600 seconds gives "0:01:05 /
// 1:00:00", while 65 of 3599 gives "1:05 / 59:59".
QString bgmTimeText(double position, double duration)
{
    auto text = [&](double seconds) {
        // NaN, infinite and negative times count as 0, since converting NaN or infinity to an
        // integer is undefined. Fractions are cut off: 65.9 shows as 1:05.
        const qint64 s = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds) : 0;
        if (duration >= 3600)
            return QStringLiteral("%1:%2:%3")
                .arg(s / 3600)
                .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(s % 60, 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    return text(position) + QStringLiteral(" / ") + text(duration);
}

BgmBand::BgmBand(settings::OptionsModel &options, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BgmBand"));
    // The music shows no video: it needs no OpenGL context of its own.
    m_player = new media::MediaPlayer(this, media::VideoRenderer::Software);
    m_player->setObjectName(QStringLiteral("MediaPlayer1"));
    m_player->setAutoSize(false);
    // Music: nothing to see, and a music video is drawn at the least cost.
    m_player->setDisplaySize(media::MediaDisplaySize::FitToSize);
    m_player->setFixedSize(1, 1);
    m_player->hide();
    // The player is a child widget, deleted by the QWidget base after the members are gone, so it
    // outlives the controller that refers to it.
    m_controller = std::make_unique<media::BgmController>(*m_player, options);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    // Must be set before the play button is made, because addButton() takes this icon for it.
    m_playIcon = style()->standardIcon(QStyle::SP_MediaPlay);
    QToolButton *play = addButton(QStringLiteral("play"), QStyle::SP_MediaPlay, QStringLiteral("再生/一時停止"));
    QToolButton *stop = addButton(QStringLiteral("stop"), QStyle::SP_MediaStop, QStringLiteral("停止"));
    QToolButton *back = addButton(QStringLiteral("back"), QStyle::SP_MediaSkipBackward, QStringLiteral("前に戻る"));
    QToolButton *forward =
        addButton(QStringLiteral("forward"), QStyle::SP_MediaSkipForward, QStringLiteral("次に進む"));
    for (QToolButton *b : {play, stop, back, forward})
        row->addWidget(b);
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setObjectName(QStringLiteral("bgmPosition"));
    m_position->setToolTip(QStringLiteral("再生位置"));
    row->addWidget(m_position, 1);
    m_time = new QLabel(bgmTimeText(0, 0), this);
    m_time->setObjectName(QStringLiteral("bgmTime"));
    row->addWidget(m_time);
    auto *speaker = new QLabel(this);
    speaker->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
    row->addWidget(speaker);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("bgmVolume"));
    m_volume->setToolTip(QStringLiteral("音量"));
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(80);
    // Set before valueChanged is connected, so taking over the player's volume does not write it
    // back.
    m_volume->setValue(m_player->volume());
    row->addWidget(m_volume);

    connect(play, &QToolButton::clicked, this, [this] {
        m_controller->playOrPause();
        refresh();
    });
    connect(stop, &QToolButton::clicked, this, [this] {
        m_controller->stop();
        refresh();
    });
    // The player's own buttons step through entries and markers as the menu commands do.
    connect(back, &QToolButton::clicked, this, [this] {
        m_controller->back();
        refresh();
    });
    connect(forward, &QToolButton::clicked, this, [this] {
        m_controller->forward();
        refresh();
    });
    // The signal comes for the user's moves and for refresh()'s writes alike; without the flag
    // each timer tick would seek the player to a rounded second.
    connect(m_position, &QSlider::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            m_player->setCurrentPosition(value);
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_player->setVolume(value); });
    connect(m_player, &media::MediaPlayer::playStateChanged, this, [this] { refresh(); });
    connect(m_player, &media::MediaPlayer::openStateChanged, this, [this] { refresh(); });
    // Only the interval is set here; refresh() starts and stops the timer by the play state.
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &BgmBand::refresh);
    refresh();
}

// Defined here, where BgmController is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
BgmBand::~BgmBand() = default;

QToolButton *BgmBand::addButton(const QString &name, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QStringLiteral("bgm_") + name);
    b->setIcon(icon == QStyle::SP_MediaPlay ? m_playIcon : style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // The short name is the key for button(); refresh() looks up "play" and "stop" and uses the
    // result unchecked, so those two must stay.
    m_buttons.insert(name, b);
    return b;
}

// Call once per page: a second call would connect the buttons again, and one click would then act
// twice. The store is captured by pointer and must outlive the choose button's connection.
void BgmBand::attachPage(OptionPages *pages, settings::SettingsStore *store)
{
    if (!pages)
        return;
    if (QPushButton *test = pages->bgmTestButton())
        connect(test, &QPushButton::clicked, this, [this] { m_controller->testPlay(); });
    QPushButton *choose = pages->bgmChooseButton();
    if (choose && store)
        connect(choose, &QPushButton::clicked, this, [this, store] {
            m_controller->chooseFile(
                *store, [this](const QString &title, const QString &folder, const QString &filter) {
                    // "Name|pattern" filters in Qt's form "Name (pattern)".
                    const QStringList parts = filter.split(QLatin1Char('|'));
                    const QString qtFilter = parts.size() == 2 ? parts[0] + QStringLiteral(" (*)") : filter;
                    return QFileDialog::getOpenFileName(this, title, folder, qtFilter);
                });
        });
    if (QLineEdit *edit = pages->bgmFileEdit()) {
        edit->setAcceptDrops(true);
        // The edit is the filter's parent, so the filter goes away with the field it watches.
        edit->installEventFilter(new FileDropFilter(*m_controller, edit));
    }
}

// Gives null for a name that was not added.
QToolButton *BgmBand::button(const QString &name) const { return m_buttons.value(name); }

void BgmBand::refresh()
{
    m_refreshing = true;
    const MediaPlayState state = m_player->playState();
    // Paused and stopped both show the play icon; the icon is touched only when this value
    // changes.
    const bool pause = state == MediaPlayState::Playing;
    if (pause != m_showsPause) {
        m_showsPause = pause;
        if (pause && m_pauseIcon.isNull())
            m_pauseIcon = style()->standardIcon(QStyle::SP_MediaPause);
        button(QStringLiteral("play"))->setIcon(pause ? m_pauseIcon : m_playIcon);
    }
    const bool open = !m_player->fileName().isEmpty();
    button(QStringLiteral("stop"))->setEnabled(state != MediaPlayState::Stopped);
    const double duration = m_player->duration();
    m_position->setEnabled(open && duration > 0 && m_player->isSeekable());
    // The slider counts whole seconds. The maximum goes first, since setValue() clamps to the
    // range: after a 100 second piece, position 150 of a 200 second one would stop at 100.
    // Lowering the maximum can itself change the value, which the flag also covers.
    m_position->setMaximum(static_cast<int>(std::lrint(duration)));
    // While the user holds the handle it is left alone, or the next tick would pull it back to the
    // playing position.
    if (!m_position->isSliderDown())
        m_position->setValue(static_cast<int>(std::lrint(m_player->currentPosition())));
    m_time->setText(bgmTimeText(m_player->currentPosition(), duration));
    m_refreshing = false;
    // Only playing music moves: otherwise nothing wakes the program.
    if (!pause)
        m_refresh.stop();
    else if (!m_refresh.isActive())
        m_refresh.start();
}

} // namespace soramine::ui
