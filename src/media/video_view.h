#pragma once
// The picture area of a player component: an ordinary widget that draws the
// frames mpv renders into an image (see MpvSession), so it works on every
// platform plugin and renders on while hidden.
// Mouse input is reported to the component and then passed on to the widget
// underneath, so the host window's mouse handling applies over the video.
#include <QColor>
#include <QImage>
#include <QWidget>

#include "video_renderer.h"

namespace soramine::media {

class MpvSession;

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr, VideoRenderer renderer = preferredVideoRenderer());
    ~VideoView() override;

    // The frame last drawn (the widget's size), null before the first one.
    QImage currentFrame() const;
    // How many frames have been rendered since the component was made.
    qint64 framesRendered() const { return m_framesRendered; }
    // The colour around the video and before the first frame.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

protected:
    MpvSession &session() const { return *m_session; }
    // Clears the picture (a closed file).
    void clearFrame();
    // Size the frames are rendered at; the whole widget by default.
    virtual QSize renderSize() const;

    // Mouse reports: button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl,
    // 4 Alt; x and y in pixels of this widget.
    virtual void reportMouseDown(int button, int shift, int x, int y) = 0;
    virtual void reportMouseMove(int button, int shift, int x, int y) = 0;
    virtual void reportMouseUp(int button, int shift, int x, int y) = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void renderFrame();

    MpvSession *m_session;
    QImage m_frame;
    QSize m_frameSize;
    QColor m_backColor = Qt::black;
    qint64 m_framesRendered = 0;
};

int mouseButtonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace soramine::media
