/*
 * Keeps one picture and paints it at the widget's top-left corner or stretched over the whole
 * widget; the setters store a value and schedule a repaint.
 */
#include "picture_surface.h"

#include <QPainter>

namespace soramine::ui {

PictureSurface::PictureSurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureSurface::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void PictureSurface::clear()
{
    m_image = QImage();
    update();
}

void PictureSurface::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

void PictureSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        return;
    if (m_stretched) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The aspect ratio is not kept: 200x100 fills 300x300 completely.
        p.drawImage(rect(), m_image);
    } else {
        p.drawImage(0, 0, m_image);
    }
}

} // namespace soramine::ui
