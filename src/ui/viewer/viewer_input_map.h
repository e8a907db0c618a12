#pragma once
// The viewer's keys, wheel and double click (an addition of this program,
// switched off with chkViewerKeys): each runs its command of the command
// table through the bus, or moves a scroll bar (core/viewer_input.h says
// which). A hot key bound to the same key is taken first: a system-wide
// grab never lets the key reach the viewer, a local one is a shortcut of the
// window. Without the additions the viewer reacts only to the scrolling
// keys and a left click hides it at once; with them the click waits for the
// double-click time, so that a double click can switch full screen.
#include "core/commands/command_table.h"
#include "core/viewer_input.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

class QKeyEvent;
class QWheelEvent;

namespace soramine::core {
class Engine;
}
namespace soramine::core::commands {
class CommandBus;
}
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::ui {

class ViewerWindow;

class ViewerInputMap : public QObject {
    Q_OBJECT
public:
    ViewerInputMap(ViewerWindow &viewer, core::Engine &engine, settings::OptionsModel &options);

    // Runs commands through this bus and carries out the viewer's own
    // commands (full screen, zoom, turn) as their handlers.
    void bind(core::commands::CommandBus &bus);

    bool additionsOn() const;
    core::ViewerInputState state() const;
    // True when the key was the viewer's (run or scrolled).
    bool keyPress(QKeyEvent *event);
    bool wheel(QWheelEvent *event);
    // A double click of the left button over the content.
    bool doubleClick();
    // A button pressed over the content (a new click begins).
    void press() { m_swallowRelease = false; }
    // A plain left click over the content (not the end of a drag): hides the
    // viewer until the cursor leaves it.
    void leftClick();

private:
    bool act(const core::ViewerInputAction &action);
    void scroll(Qt::Orientation bar, int lines, int pages);
    bool run(core::commands::CommandId id);

    ViewerWindow &m_viewer;
    core::Engine &m_engine;
    settings::OptionsModel &m_options;
    core::commands::CommandBus *m_bus = nullptr;
    QTimer m_clickHide;            // the hide of a click, held for the double-click time
    int m_wheelAngle = 0;          // the part of a notch not yet acted on
    bool m_swallowRelease = false; // the next left release ends a double click
};

} // namespace soramine::ui
