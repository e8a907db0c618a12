#include "ui/viewer/full_screen_mode.h"

#include "ui/viewer/viewer_content.h"
#include "ui/viewer/viewer_window.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace soramine::ui {

namespace {
// The pointer hides after this long without movement.
constexpr int kPointerDelayMs = 2000;
} // namespace

FullScreenMode::FullScreenMode(ViewerWindow &viewer) : QObject(&viewer), m_viewer(viewer)
{
    m_pointerTimer.setSingleShot(true);
    m_pointerTimer.setInterval(kPointerDelayMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &FullScreenMode::hidePointer);
    m_viewer.installEventFilter(this);
}

FullScreenMode::~FullScreenMode()
{
    if (m_on)
        qApp->removeEventFilter(this);
}

QRect FullScreenMode::screenRect() const
{
    QScreen *s = m_viewer.screen() ? m_viewer.screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

QRect FullScreenMode::watchedRect() const
{
    const QWidget *area = m_viewer.contentArea();
    QRect r;
    if (ViewerContent *c = m_viewer.contentOnShow())
        r = c->contentRect().intersected(area->rect()).translated(area->pos());
    return r.isEmpty() ? screenRect() : r.translated(screenRect().topLeft());
}

void FullScreenMode::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    const Qt::WindowStates state = m_viewer.windowState();
    if (on) {
        qApp->installEventFilter(this); // pointer movement over any part of the viewer
        m_viewer.setWindowState(state | Qt::WindowFullScreen);
        m_pointerTimer.start();
    } else {
        qApp->removeEventFilter(this);
        m_pointerTimer.stop();
        showPointer();
        m_viewer.setWindowState(state & ~Qt::WindowFullScreen);
        m_viewer.returnToPlacement();
    }
    Q_EMIT changed(on);
    replanWhenSized();
}

// The file on show is sized again once the window has the size of its new
// mode (the window manager gives it a while later), or at once when it has it.
void FullScreenMode::replanWhenSized()
{
    m_replanPending = m_viewer.isVisible();
    if (!m_replanPending)
        return; // the next file shown is planned for the mode
    const bool sized =
        m_on ? m_viewer.size() == screenRect().size() : m_viewer.size() == m_viewer.placementClientSize();
    if (sized) {
        m_replanPending = false;
        m_viewer.replan();
    }
}

bool FullScreenMode::eventFilter(QObject *watched, QEvent *event)
{
    // Also when the window manager makes a window full screen that was shown
    // so (the mode kept from the last run): the file was planned before.
    const bool filled = m_on && watched == &m_viewer && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize() != static_cast<QResizeEvent *>(event)->size()
        && m_viewer.size() == screenRect().size();
    if (watched == &m_viewer && event->type() == QEvent::Resize
        && ((m_replanPending && (!m_on || m_viewer.size() == screenRect().size())) || filled)) {
        m_replanPending = false;
        // After the viewer's own resize handling.
        QTimer::singleShot(0, &m_viewer, [this] { m_viewer.replan(); });
    }
    if (m_on && event->type() == QEvent::MouseMove) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == &m_viewer) {
            showPointer();
            m_pointerTimer.start();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FullScreenMode::hidePointer()
{
    if (!m_on || m_pointerHidden)
        return;
    m_pointerHidden = true;
    m_viewer.setCursor(Qt::BlankCursor);
}

void FullScreenMode::showPointer()
{
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    m_viewer.unsetCursor();
}

} // namespace soramine::ui
