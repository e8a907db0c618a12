#pragma once
// Zoom and turn of the file on show (core/view_transform.h): each change
// sizes and places the file again through the draw plan, the window growing
// to its limits and the scroll bars following; the next file starts from
// the sizing rules again. Turning is for pictures (from the loader or a
// plug-in alike: only the surface's drawing turns); zoom acts on movies too.
#include "core/view_transform.h"

#include <QPoint>
#include <optional>

namespace soramine::ui {

class ViewerWindow;

class ViewerTransform {
public:
    explicit ViewerTransform(ViewerWindow &viewer) : m_viewer(viewer) {}

    const core::ViewTransform &transform() const { return m_transform; }
    // Zoom steps in (+) or out (-), the content point under `anchor` (in the
    // content area; the middle of what is visible when none) kept in place
    // where the scroll bars allow.
    void zoom(int steps, std::optional<QPoint> anchor = std::nullopt);
    // The anchor of the next zoom step (the pointer, for Ctrl+wheel).
    void setNextZoomAnchor(QPoint anchor) { m_nextAnchor = anchor; }
    void resetZoom();
    void turn(int quarters);
    // Back to the rules, without sizing again (a new file comes).
    void reset();

private:
    void apply(const core::ViewTransform &next, std::optional<QPoint> anchor);

    ViewerWindow &m_viewer;
    core::ViewTransform m_transform;
    std::optional<QPoint> m_nextAnchor;
};

} // namespace soramine::ui
