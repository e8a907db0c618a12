/*
 * Holds the zoom and turn of the file on show and passes each change through apply(), which stores
 * it and has the window plan its layout again. The window reads the transform back from here while
 * planning.
 */
#include "ui/viewer/viewer_transform.h"

#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_content.h"
#include "ui/viewer/viewer_window.h"

#include <QScrollBar>

namespace soramine::ui {

void ViewerTransform::zoom(int steps, std::optional<QPoint> anchor)
{
    // An anchor passed in wins over the stored one, which is dropped either way and so serves one
    // zoom at most.
    if (!anchor)
        anchor = m_nextAnchor;
    m_nextAnchor.reset();
    apply(m_transform.zoomed(steps), anchor);
}

void ViewerTransform::resetZoom()
{
    core::ViewTransform t = m_transform;
    // The quarter turns stay as they are.
    t.zoomSteps = 0;
    apply(t, std::nullopt);
}

void ViewerTransform::turn(int quarters)
{
    if (!m_viewer.showsPicture())
        return; // a movie is not turned
    apply(m_transform.turned(quarters), std::nullopt);
}

void ViewerTransform::reset()
{
    m_transform = {};
    m_nextAnchor.reset();
    m_viewer.surface()->setQuarterTurns(0);
}

void ViewerTransform::apply(const core::ViewTransform &next, std::optional<QPoint> anchor)
{
    ViewerContent *content = m_viewer.contentOnShow();
    if (!content || next == m_transform)
        return;
    const QWidget *area = m_viewer.contentArea();
    // Taken before replan(), which moves and resizes the content.
    const QRect before = content->contentRect();
    const QPoint at = anchor.value_or(QRect(QPoint(0, 0), area->size()).center());
    const bool zoomOnly = next.quarterTurns == m_transform.quarterTurns;
    // Stored before replan(), or the plan would still use the old zoom and turn.
    m_transform = next;
    if (m_viewer.showsPicture())
        m_viewer.surface()->setQuarterTurns(next.quarterTurns);
    m_viewer.replan();
    if (!zoomOnly)
        return;
    // The point under the anchor stays where it was, as far as the bars reach.
    const QPoint scroll = core::zoomAnchoredScroll(before, content->contentRect().size(), at, area->size());
    // A hidden bar is skipped: in that direction the content stays where the plan aligned it.
    if (QScrollBar *h = m_viewer.horizontalBar(); !h->isHidden())
        h->setValue(scroll.x());
    if (QScrollBar *v = m_viewer.verticalBar(); !v->isHidden())
        v->setValue(scroll.y());
}

} // namespace soramine::ui
