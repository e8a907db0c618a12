/*
 * Shows one picture or movie at a time in a content area above a status bar, and passes timer
 * ticks, the cursor leaving the window and the close box on to the engine. Through the port,
 * resetContent hides the picture surface and both players and parks them far to the left,
 * sizeAndPlace gives the widget of the current kind its natural size and fits the window round it,
 * and showContent makes that widget visible. layOut divides the client area by the hidden flags of
 * the bars, so showing or hiding a bar moves the other parts when layOut next runs.
 */
#include "viewer_window.h"

#include "core/engine.h"
#include "media/media_player.h"
#include "media/real_player.h"
#include "picture_surface.h"
#include "platform/units.h"
#include "settings/options_model.h"

#include <QCloseEvent>
#include <QCursor>
#include <QResizeEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace soramine::ui {

ViewerWindow::ViewerWindow(core::Engine &engine, settings::OptionsModel &options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_options(options)
{
    setWindowTitle(QStringLiteral("ソラミネ"));
    setObjectName(QStringLiteral("frmView"));
    // The widgets get a Qt parent here, which deletes them with the window; the plain pointers
    // therefore need no clean-up in the destructor.
    m_picView = new QWidget(this);
    m_picView->setObjectName(QStringLiteral("picView"));
    m_picView->setAutoFillBackground(true);
    m_surface = new PictureSurface(m_picView);
    m_surface->hide();
    m_mpView = new media::MediaPlayer(m_picView);
    m_mpView->setObjectName(QStringLiteral("mpView"));
    m_mpView->setAutoStart(false);
    m_mpView->hide();
    m_mpView->move(-10000, 0);
    m_raView = new media::RealPlayer(m_picView);
    m_raView->setObjectName(QStringLiteral("raView"));
    m_raView->hide();
    m_raView->move(-10000, 0);
    m_hsb = new QScrollBar(Qt::Horizontal, this);
    m_vsb = new QScrollBar(Qt::Vertical, this);
    m_hsb->hide();
    m_vsb->hide();

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_page = new QLabel(m_status);
    m_page->setObjectName(QStringLiteral("Page"));
    m_fileName = new QLabel(m_status);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    m_status->addWidget(m_page);
    // The stretch of 1 gives the file name the width that the page panel leaves.
    m_status->addWidget(m_fileName, 1);


    // Both timers are set up stopped. Once started through the port they fire 20 times a second.
    m_tick.setInterval(50);
    connect(&m_tick, &QTimer::timeout, this, [this] { m_engine.tick(); });
    m_cursorWatch.setInterval(50);
    connect(&m_cursorWatch, &QTimer::timeout, this, &ViewerWindow::cursorWatchTick);
    connect(&m_options, &settings::OptionsModel::valueChanged, this, [this](const QString &name) {
        if (name == QLatin1String("txtBackColor"))
            applyBackgroundColour();
        else if (name == QLatin1String("chkShowStatusbar"))
        {
            // The height of the content area depends on the status bar, so the layout has to
            // follow the change of visibility.
            m_status->setVisible(m_options.isChecked(name));
            layOut();
        }
    });
    // The signal above reports later changes, so the values already in the options are applied
    // once by hand.
    applyBackgroundColour();
    m_status->setVisible(m_options.isChecked(QStringLiteral("chkShowStatusbar")));
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::load(double leftTwips, double topTwips, double widthTwips, double heightTwips)
{
    resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
}

QString ViewerWindow::pagePanelText() const { return m_page->text(); }
QString ViewerWindow::fileNamePanelText() const { return m_fileName->text(); }

void ViewerWindow::applyBackgroundColour()
{
    const QString hex = m_options.text(QStringLiteral("txtBackColor"));
    bool ok = false;
    // "FF8000" parses to 0xFF8000, which is red 255, green 128, blue 0. A text of another length,
    // or one that is no hexadecimal number, leaves the former colour in place.
    const uint rgb = hex.toUInt(&ok, 16);
    if (hex.size() != 6 || !ok)
        return;
    QPalette pal = m_picView->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(rgb));
    m_picView->setPalette(pal);
    m_mpView->setDisplayBackColor(QColor::fromRgb(rgb));
}

int ViewerWindow::statusBarHeight() const
{
    // isHidden() tests the bar's own flag. isVisible() would be false as long as the window itself
    // is not shown, and the height would be missing from a size worked out before that.
    return !m_status->isHidden() ? m_status->sizeHint().height() : 0;
}

void ViewerWindow::layOut()
{
    // The content area fills the client area above the status bar; the
    // scroll bars, when shown, lie along its right and bottom edges.
    const int status = statusBarHeight();
    const int w = width();
    const int h = height() - status;
    const int vsbWidth = !m_vsb->isHidden() ? m_vsb->sizeHint().width() : 0;
    const int hsbHeight = !m_hsb->isHidden() ? m_hsb->sizeHint().height() : 0;
    // With a client area of 640 x 480, a status bar 20 high and both scroll bars 16 thick, h is
    // 460 and the content gets 624 x 444. The 16 x 16 corner between the bars belongs to neither.
    m_picView->setGeometry(0, 0, w - vsbWidth, h - hsbHeight);
    m_vsb->setGeometry(w - vsbWidth, 0, vsbWidth, h - hsbHeight);
    m_hsb->setGeometry(0, h - hsbHeight, w - vsbWidth, hsbHeight);
    m_status->setGeometry(0, h, w, status);
}

void ViewerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ViewerWindow::moveContentToOrigin()
{
    m_surface->move(0, 0);
    m_mpView->move(0, 0);
    m_raView->move(0, 0);
}
void ViewerWindow::applyTopmost() {}
void ViewerWindow::measure() {}

void ViewerWindow::hideScrollBars()
{
    m_hsb->hide();
    m_vsb->hide();
}

void ViewerWindow::resetContent()
{
    m_surface->hide();
    m_surface->setStretched(false);
    m_surface->move(-10000, m_surface->y());
    m_surface->clear();
    m_mpView->hide();
    m_raView->hide();
    // Null until setMovies() is called; a reset before that has no movies to close.
    if (m_movies)
        m_movies->closeMovies(); // the Media Player's file closed, the RealPlayer clip stopped
    // sizeAndPlace changes both settings for a Media Player movie, so they are put back before the
    // next file.
    m_mpView->setAutoSize(true);
    m_mpView->setDisplaySize(media::MediaDisplaySize::Default);
    m_mpView->move(-10000, m_mpView->y());
    m_raView->move(-10000, m_raView->y());
}

QWidget *ViewerWindow::contentWidget(core::DisplayKind kind) const
{
    switch (kind) {
    case core::DisplayKind::MediaPlayerMovie: return m_mpView;
    case core::DisplayKind::RealPlayerMovie: return m_raView;
    // Nothing also ends up at the surface, which is why showContent tests for that kind before it
    // calls show().
    default: return m_surface;
    }
}

QSize ViewerWindow::contentSize(core::DisplayKind kind) const
{
    switch (kind) {
    case core::DisplayKind::Picture: return m_surface->pictureSize();
    case core::DisplayKind::MediaPlayerMovie: return {m_mpView->imageSourceWidth(), m_mpView->imageSourceHeight()};
    case core::DisplayKind::RealPlayerMovie: return {m_raView->clipWidth(), m_raView->clipHeight()};
    default: return QSize();
    }
}

void ViewerWindow::sizeAndPlace()
{
    // The content at its natural size; the window fits it, keeping its left and top.
    const core::DisplayKind kind = m_engine.model().displayKind;
    const QSize picture = contentSize(kind);
    if (kind == core::DisplayKind::MediaPlayerMovie) {
        m_mpView->setAutoSize(false);
        m_mpView->setDisplaySize(media::MediaDisplaySize::FitToSize);
    }
    contentWidget(kind)->setGeometry(0, 0, picture.width(), picture.height());
    // A 300 x 200 picture over a status bar 20 high makes a client area of 300 x 220. layOut is
    // called directly because resize() to the size the window already has brings no resize event.
    resize(picture.width(), picture.height() + statusBarHeight());
    layOut();
}

void ViewerWindow::setCaption(const QString &caption) { setWindowTitle(caption); }

void ViewerWindow::setStatus(const QString &page, const QString &fileName)
{
    m_page->setText(page);
    m_fileName->setText(fileName);
    m_fileName->setToolTip(fileName);
}

void ViewerWindow::showContent(core::DisplayKind kind)
{
    if (kind != core::DisplayKind::Nothing)
        contentWidget(kind)->show();
}

void ViewerWindow::setViewerVisible(bool visible)
{
    setVisible(visible);
}

void ViewerWindow::setTickTimerEnabled(bool enabled)
{
    // Starting a timer that already runs begins its 50 ms again.
    if (enabled)
        m_tick.start();
    else
        m_tick.stop();
}

void ViewerWindow::setCursorWatchEnabled(bool enabled)
{
    if (enabled)
        m_cursorWatch.start();
    else
        m_cursorWatch.stop();
}

void ViewerWindow::cursorWatchTick()
{
    if (!m_engine.model().has(core::Hidden))
        return;
    // frameGeometry() and the cursor position are both in screen coordinates, and the frame counts
    // as inside, so a cursor on the title bar does not bring the viewer back.
    if (!frameGeometry().contains(QCursor::pos()))
        m_engine.unhideViewer();
}

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    // While the program exits the window really closes; otherwise ignoring the event keeps Qt from
    // closing it.
    if (m_engine.model().exiting) {
        event->accept();
        return;
    }
    // The close box ends the run; the window stays, hidden, for the next one.
    m_engine.stopShow();
    event->ignore();
}

} // namespace soramine::ui
