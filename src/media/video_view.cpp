/*
 * Turns the session's frameReady signal into a picture: renderFrame fetches the image and keeps it
 * with its size, and paintEvent later draws that stored copy, so painting never calls the player.
 * Resizing renders anew when a frame is held. Mouse events become plain button and shift codes, go
 * to the subclass through the report methods, and are then ignored so that Qt offers them to the
 * parent widget.
 */
#include "video_view.h"

#include "mpv_session.h"

#include <QMouseEvent>
#include <QPainter>

namespace soramine::media {

int mouseButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

VideoView::VideoView(QWidget *parent, VideoRenderer renderer)
    : QWidget(parent), m_session(new MpvSession(renderer, this))
{
    // Qt no longer erases the background first, so paintEvent has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
    connect(m_session, &MpvSession::frameReady, this, &VideoView::renderFrame);
}

VideoView::~VideoView() = default;

QSize VideoView::renderSize() const { return size(); }

void VideoView::setBackColor(const QColor &color)
{
    m_backColor = color;
    m_session->setProperty("background", color.name(QColor::HexRgb));
    update();
}

void VideoView::renderFrame()
{
    // Rendered even while hidden: mpv's video output waits for each frame to
    // be taken before it goes on.
    m_session->takeFrameUpdate();
    QSize target = renderSize();
    // A widget without area still gets a small frame, so that the player is not held up.
    if (target.isEmpty())
        target = QSize(16, 16);
    QImage frame = m_session->render(target);
    // A failed render leaves the previous picture, its size and the count as they were.
    if (frame.isNull())
        return;
    m_frame = std::move(frame);
    m_frameSize = target;
    ++m_framesRendered;
    if (isVisible())
        update();
}

void VideoView::clearFrame()
{
    // With a null frame, paintEvent fills with the back colour and resizeEvent renders nothing.
    m_frame = QImage();
    m_frameSize = QSize();
    update();
}

QImage VideoView::currentFrame() const
{
    if (m_frame.isNull())
        return QImage();
    return m_frame.copy(0, 0, m_frameSize.width(), m_frameSize.height());
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), m_backColor);
        return;
    }
    const QRect source(QPoint(0, 0), m_frameSize);
    const QSize target = renderSize();
    // Centred: an 800x600 widget with a render size of 640x360 places the picture at (80, 120).
    const QRect place((width() - target.width()) / 2, (height() - target.height()) / 2, target.width(),
                      target.height());
    painter.fillRect(rect(), m_backColor);
    painter.drawImage(place, m_frame, source);
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The player redraws the frame on display at the new size.
    if (!m_frame.isNull())
        renderFrame();
}

void VideoView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    reportMouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
    event->ignore();
}

void VideoView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A move reports all the buttons held, so left and right together give 3; press and release
    // report just the button that changed.
    reportMouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), p.x(), p.y());
    event->ignore();
}

void VideoView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    reportMouseUp(mouseButtonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
    event->ignore();
}

} // namespace soramine::media
