#pragma once
// The display surface: keeps the loaded picture and draws it into the content
// area at left, top, width and height, unscaled (the top-left part of the
// picture) or stretched with smooth scaling. The picture may have been
// decoded smaller than its natural size; the natural size is what the sizing
// rules see, and the surface decodes again when it has to draw larger.
#include "ui/picture/picture_decoder.h"
#include "ui/picture/animation_route.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/animation_player.h"
#include "ui/viewer/viewer_content.h"

#include <QImage>
#include <QRect>
#include <functional>

class QPainter;
class QWidget;

namespace soramine::ui {

class PictureSurface : public ViewerContent, public PictureSink, public AnimationSink {
public:
    // Draws into `target`, whose paint event calls paint().
    explicit PictureSurface(QWidget *target);

    // Takes a decoded picture; width and height become its natural size.
    // False (nothing changed) when the picture is not a good one.
    bool loadPic(DecodedPicture picture) override;
    // Plays the rest of a moving picture whose first frame loadPic took.
    void playAnimation(std::unique_ptr<FrameStream> frames) override;
    AnimationPlayer &animation() { return m_animation; }
    const AnimationPlayer &animation() const { return m_animation; }
    // Empties the surface.
    void cls();

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isStretched() const { return m_stretch; }
    void setStretched(bool stretched) override;
    int left() const { return m_rect.left(); }
    int top() const { return m_rect.top(); }
    int width() const { return m_rect.width(); }
    int height() const { return m_rect.height(); }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void move(int left, int top, int width, int height);
    // Drawn turned clockwise by quarter turns (0 … 3): the rectangle is then
    // that of the turned picture. The picture itself stays as it was decoded.
    int quarterTurns() const { return m_turns; }
    void setQuarterTurns(int turns);

    // ViewerContent
    QSize naturalSize() const override { return m_natural; }
    QRect contentRect() const override { return m_rect; }
    void setContentRect(const QRect &rect) override;
    void setContentVisible(bool visible) override { setVisible(visible); }

    // Prepares the drawing and asks the target to repaint. False when the
    // picture cannot be drawn; the failure handler has then been called.
    bool refreshImage();
    void paint(QPainter &painter);

    bool hasPicture() const { return !m_image.isNull(); }
    QString path() const { return m_path; }
    const QImage &image() const { return m_image; }
    // Called when drawing fails (the file is dropped).
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }
    // Called after each paint that drew the picture.
    void setPaintedHandler(std::function<void()> handler) { m_onPainted = std::move(handler); }
    int paintCount() const { return m_paints; }

private:
    bool prepare();
    void fail();
    // The drawn size in the picture's own orientation.
    QSize drawnUnturned() const { return m_turns % 2 ? m_rect.size().transposed() : m_rect.size(); }
    void showFrame(QImage frame, QImage scaled);
    QSize frameDrawSize() const;

    QWidget *m_target;
    QString m_path;
    QSize m_natural;
    QImage m_image;  // as decoded (natural size or smaller)
    QImage m_scaled; // the picture smoothly scaled to the drawn size
    bool m_visible = false;
    bool m_stretch = false;
    int m_turns = 0;
    QRect m_rect;
    std::function<void()> m_onFailure;
    std::function<void()> m_onPainted;
    int m_paints = 0;
    AnimationPlayer m_animation;
};

} // namespace soramine::ui
