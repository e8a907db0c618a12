/*
 * Keeps one loaded picture and paints it into a rectangle, cropped or stretched, in quarter turns,
 * with later animation frames taking its place. The setters record their change and go through
 * refreshImage(), which has prepare() bring the pixels up to date and then asks the target to
 * repaint. paint() only draws what prepare() left behind. While the surface is hidden, changes are
 * just recorded, and the decoding or scaling waits until it is shown again.
 */
#include "ui/viewer/picture_surface.h"

#include <QPainter>
#include <QWidget>

namespace soramine::ui {

PictureSurface::PictureSurface(QWidget *target)
    : m_target(target),
      m_animation([this](QImage frame, QImage scaled) { showFrame(std::move(frame), std::move(scaled)); },
                  [this] { return frameDrawSize(); })
{}

bool PictureSurface::loadPic(DecodedPicture picture)
{
    // A rejected picture leaves the one on display, and its animation, untouched.
    if (!picture.ok || picture.image.isNull() || picture.natural.isEmpty())
        return false;
    // Stopped first, since a late frame of the old animation could have the new picture's size and
    // pass the check in showFrame().
    m_animation.stop();
    m_path = picture.path;
    m_natural = picture.natural;
    m_image = std::move(picture.image);
    m_scaled = std::move(picture.scaled);
    m_rect.setSize(m_natural);
    return refreshImage();
}

void PictureSurface::playAnimation(std::unique_ptr<FrameStream> frames)
{
    // The player begins at the second frame, so the frames must belong to the very file whose
    // first frame is on display.
    if (!m_image.isNull() && frames && frames->info().canvas == m_natural && frames->path() == m_path)
        m_animation.start(std::move(frames));
}

void PictureSurface::showFrame(QImage frame, QImage scaled)
{
    // Frames have to be full size: prepare() would take a smaller one for a reduced decode and
    // replace it with the file's picture.
    if (frame.size() != m_natural)
        return;
    m_image = std::move(frame);
    m_scaled = std::move(scaled);
    refreshImage();
}

QSize PictureSurface::frameDrawSize() const
{
    const QSize drawn = drawnUnturned(); // the frames are scaled before they are turned
    // Only reductions are scaled ahead. With a natural size of 800x600, 400x300 is passed on,
    // while 1000x300 gives an invalid size and paint() stretches the frame.
    if (!m_stretch || drawn.isEmpty() || drawn.width() > m_natural.width() || drawn.height() > m_natural.height())
        return QSize();
    return drawn;
}

void PictureSurface::cls()
{
    m_animation.stop();
    m_path.clear();
    m_natural = QSize();
    m_image = QImage();
    m_scaled = QImage();
    refreshImage();
}

void PictureSurface::setVisible(bool visible)
{
    m_visible = visible;
    if (visible)
        refreshImage();
    else if (m_target)
        m_target->update(); // the content area shows only its background
}

void PictureSurface::setStretched(bool stretched)
{
    m_stretch = stretched;
    refreshImage();
}

void PictureSurface::setQuarterTurns(int turns)
{
    // Brings any count into 0 to 3, negative ones too: -1 becomes 3 and 5 becomes 1.
    turns = (turns % 4 + 4) % 4;
    if (turns == m_turns)
        return;
    m_turns = turns;
    refreshImage();
}

void PictureSurface::setLeft(int left)
{
    m_rect.moveLeft(left);
    refreshImage();
}

void PictureSurface::setTop(int top)
{
    m_rect.moveTop(top);
    refreshImage();
}

void PictureSurface::setWidth(int width)
{
    m_rect.setWidth(width);
    refreshImage();
}

void PictureSurface::setHeight(int height)
{
    m_rect.setHeight(height);
    refreshImage();
}

void PictureSurface::move(int left, int top, int width, int height)
{
    m_rect = QRect(left, top, width, height);
    refreshImage();
}

void PictureSurface::setContentRect(const QRect &rect)
{
    m_rect = rect;
    refreshImage();
}

void PictureSurface::fail()
{
    m_scaled = QImage();
    if (m_onFailure)
        m_onFailure();
}

bool PictureSurface::prepare()
{
    if (m_image.isNull())
        return true;
    const QSize drawn = drawnUnturned();
    const bool reduced = m_image.size() != m_natural;
    // Unscaled drawing, or stretching beyond what was decoded, needs more
    // pixels than a reduced decode holds: decode again.
    if (reduced && (!m_stretch || drawn.width() > m_image.width() || drawn.height() > m_image.height())) {
        // For example, a 4000x3000 picture decoded at 1000x750 is read again when drawn at
        // 1200x900, but not at 800x600.
        DecodedPicture again = decodePicture(m_path, m_stretch ? drawn : QSize());
        // Another natural size means the file has changed since it was loaded, so its pixels no
        // longer fit the recorded size.
        if (!again.ok || again.natural != m_natural)
            return false;
        m_image = std::move(again.image);
        m_scaled = std::move(again.scaled);
    }
    if (!m_stretch || drawn.isEmpty())
        return true; // a scaled copy is kept: the same size may be asked again
    if (drawn == m_image.size()) {
        m_scaled = QImage(); // drawn as it is
        return true;
    }
    if (drawn.width() <= m_image.width() && drawn.height() <= m_image.height()) {
        // Smaller: scale once, smoothly, and draw that copy.
        if (m_scaled.size() != drawn) {
            // Reached only when the drawn size changes, so moving the picture costs no new
            // scaling.
            m_scaled = m_image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (m_scaled.isNull())
                return false;
        }
        return true;
    }
    // Larger: drawn with smooth filtering, only the visible part.
    return true;
}

bool PictureSurface::refreshImage()
{
    if (!m_visible)
        return true;
    if (!prepare()) {
        fail();
        return false;
    }
    if (m_target)
        m_target->update();
    return true;
}

void PictureSurface::paint(QPainter &painter)
{
    if (!m_visible || m_image.isNull() || m_rect.width() <= 0 || m_rect.height() <= 0)
        return;
    // A turned picture is drawn into its unturned rectangle about the same
    // centre, the painter turned.
    const QSize size = drawnUnturned();
    QRectF target(m_rect);
    if (m_turns) {
        painter.save();
        painter.translate(target.center());
        painter.rotate(90.0 * m_turns);
        // Centred on the origin, which now lies at the rectangle's centre: 400x300 starts at
        // (-200, -150).
        target = QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
    }
    if (!m_stretch) {
        painter.drawImage(target.topLeft(), m_image, QRect(QPoint(0, 0), size));
    } else if (!m_scaled.isNull() && m_scaled.size() == size) {
        // The size is compared because prepare() can leave a copy made for an earlier size, as
        // when the picture is then enlarged.
        painter.drawImage(target.topLeft(), m_scaled);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image, QRectF(m_image.rect()));
    }
    if (m_turns)
        painter.restore();
    ++m_paints;
    if (m_onPainted)
        m_onPainted();
}

} // namespace soramine::ui
