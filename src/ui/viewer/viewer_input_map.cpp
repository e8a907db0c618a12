/*
 * Turns the viewer's key, wheel and mouse input into actions. Keys, wheel turns and double clicks
 * are judged by core functions together with the current viewer state; the answer is nothing, a
 * scroll or a command, and act() carries it out. Commands leave through the bus and come back, for
 * full screen, zoom and turn, to the handlers set in bind(), so none runs before bind() was
 * called. A left click is held by a timer that a double click can still stop.
 */
#include "ui/viewer/viewer_input_map.h"

#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "settings/options_model.h"
#include "ui/viewer/full_screen_mode.h"
#include "ui/viewer/viewer_transform.h"
#include "ui/viewer/viewer_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace soramine::ui {

using core::commands::CommandId;

ViewerInputMap::ViewerInputMap(ViewerWindow &viewer, core::Engine &engine, settings::OptionsModel &options)
    : QObject(&viewer), m_viewer(viewer), m_engine(engine), m_options(options)
{
    m_clickHide.setSingleShot(true);
    connect(&m_clickHide, &QTimer::timeout, this, [this] { m_engine.hideViewer(true); });
}

void ViewerInputMap::bind(core::commands::CommandBus &bus)
{
    m_bus = &bus;
    bus.setHandler(CommandId::FullScreen, this, [this] { m_viewer.fullScreen().toggle(); });
    bus.setHandler(CommandId::ZoomIn, this, [this] { m_viewer.viewTransform().zoom(1); });
    bus.setHandler(CommandId::ZoomOut, this, [this] { m_viewer.viewTransform().zoom(-1); });
    bus.setHandler(CommandId::ZoomReset, this, [this] { m_viewer.viewTransform().resetZoom(); });
    bus.setHandler(CommandId::TurnRight, this, [this] { m_viewer.viewTransform().turn(1); });
    bus.setHandler(CommandId::TurnLeft, this, [this] { m_viewer.viewTransform().turn(-1); });
}

bool ViewerInputMap::additionsOn() const { return m_options.isChecked(opt::chkViewerKeys); }

core::ViewerInputState ViewerInputMap::state() const
{
    // isHidden() reads the bar's own flag; isVisible() would also be false whenever the viewer
    // window itself is hidden.
    return {additionsOn(), !m_viewer.horizontalBar()->isHidden(), !m_viewer.verticalBar()->isHidden(),
            m_viewer.fullScreen().isOn()};
}

bool ViewerInputMap::keyPress(QKeyEvent *event)
{
    const core::ViewerInputAction a = core::viewerKeyAction(event->key(), event->modifiers(), state());
    if (a.kind == core::ViewerInputAction::Kind::None) {
        // The scrolling keys are the viewer's even where they do nothing.
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return true;
        default: return false;
        }
    }
    return act(a);
}

bool ViewerInputMap::wheel(QWheelEvent *event)
{
    if (!additionsOn())
        return false;
    // Notches of 120; finer wheels add up to one.
    const QPoint d = event->angleDelta();
    // Sideways movement counts only when the event has no vertical part.
    m_wheelAngle += d.y() != 0 ? d.y() : d.x();
    // Division rounds toward zero, so the remainder keeps its sign: 150 gives one notch and leaves
    // 30, -150 gives -1 and leaves -30.
    const int notches = m_wheelAngle / 120;
    if (notches == 0)
        return true;
    m_wheelAngle -= notches * 120;
    const core::ViewerInputAction a = core::viewerWheelAction(notches, event->modifiers(), state());
    // The bus carries no arguments, so the pointer position is left with the transform before the
    // command runs. It is set for zoom commands alone, or a later zoom by key would pick up a
    // stale anchor.
    if (a.kind == core::ViewerInputAction::Kind::Run
        && (a.command == CommandId::ZoomIn || a.command == CommandId::ZoomOut))
        m_viewer.viewTransform().setNextZoomAnchor(
            m_viewer.contentArea()->mapFromGlobal(event->globalPosition().toPoint()));
    act(a);
    return true;
}

bool ViewerInputMap::doubleClick()
{
    const core::ViewerInputAction a = core::viewerDoubleClickAction(state());
    if (a.kind == core::ViewerInputAction::Kind::None)
        return false;
    m_clickHide.stop(); // the first click's hide gives way to the double click
    // Qt sends a second release after the double click; unmarked, it would reach leftClick() and
    // start the hide again.
    m_swallowRelease = true;
    return act(a);
}

void ViewerInputMap::leftClick()
{
    if (m_swallowRelease) {
        m_swallowRelease = false; // the release of a double click
        return;
    }
    if (!additionsOn()) {
        m_engine.hideViewer(true);
        return;
    }
    m_clickHide.start(QApplication::doubleClickInterval());
}

bool ViewerInputMap::act(const core::ViewerInputAction &a)
{
    switch (a.kind) {
    case core::ViewerInputAction::Kind::None: return false;
    case core::ViewerInputAction::Kind::Scroll: scroll(a.bar, a.lines, a.pages); return true;
    // The input counts as used even when run() reports false.
    case core::ViewerInputAction::Kind::Run: run(a.command); return true;
    }
    return false;
}

void ViewerInputMap::scroll(Qt::Orientation orientation, int lines, int pages)
{
    QScrollBar *bar = orientation == Qt::Horizontal ? m_viewer.horizontalBar() : m_viewer.verticalBar();
    if (bar->isHidden())
        return;
    // Bar units are pixels of content offset. With value 500, page step 300 and maximum 700, one
    // page down asks for 800 and is clamped to 700. The window moves the content when the value
    // changes.
    const int step = lines + pages * bar->pageStep();
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
}

bool ViewerInputMap::run(CommandId id) { return m_bus && m_bus->run(id); }

} // namespace soramine::ui
