#pragma once
// What the main window restores when it loads and stores when the program
// ends: its place, the source list's column widths, the profile list and the
// current profile, the selected tab, the layout flags, the last file shown and
// the viewer's geometry. The windows are reached through the ports below;
// tests put fakes in their place.
#include "core/layout_flags.h"

#include <QRectF>
#include <QString>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace core {
class Engine;
}
namespace settings {
class SettingsStore;
class Profiles;
} // namespace settings
} // namespace soramine

namespace soramine::app {

// The main window as its start-up and exit see it. Positions and sizes are
// twips. The calls under "Steps of other parts" do nothing until their part
// lands.
class MainFormPort {
public:
    virtual ~MainFormPort() = default;
    virtual void setCaption(const QString &caption) = 0;
    // Outer place and size of the window.
    virtual QRectF geometryTwips() const = 0;
    virtual void moveToTwips(double left, double top) = 0;
    // The combined geometry of all screens.
    virtual QRectF screensTwips() const = 0;
    // Neither minimised nor maximised.
    virtual bool isNormalState() const = 0;

    // Columns of the source list view (1-based).
    virtual int columnCount() const = 0;
    virtual double columnWidthTwips(int column) const = 0;
    virtual void setColumnWidthTwips(int column, double twips) = 0;

    // The settings tabs (1-based).
    virtual int tabCount() const = 0;
    virtual int selectedTab() const = 0;
    virtual void selectTab(int tab) = 0;

    // The checked state of the five View items, and restoring them.
    virtual core::LayoutFlags layoutFlags() const = 0;
    virtual void restoreLayout(const core::LayoutFlags &flags) = 0;

    // Closes every window of the program; it ends.
    virtual void closeAllWindows() = 0;

    // Steps of other parts.
    virtual void prepareFunctionPage() {}
    virtual void buildToolbar() {}
    virtual void createPluginManager() {}
    virtual void placeBgmPlayer() {}
    // Prepares the hot-key page, selects its first function and then
    // prepares the function page once more.
    virtual void prepareHotKeyPage() {}
    virtual void confirmSaveBookmarkOnExit() {}
};

// The viewer window as the exit sees it.
class ViewerStatePort {
public:
    virtual ~ViewerStatePort() = default;
    virtual bool isNormalState() const = 0;
    virtual QRectF geometryTwips() const = 0;
    // The full-screen mode ("Viewer"/"FullScreen"), whose window place is
    // the one it goes back to.
    virtual bool isFullScreen() const { return false; }
};

// The viewer's stored place and size ("Viewer"/"Left", "Top", "Width",
// "Height"; defaults 0, 0, 3000, 3000). A text that is not a number counts
// as absent.
QRectF readViewerGeometry(const settings::SettingsStore &store);
// Whether the viewer was left in full screen ("Viewer"/"FullScreen"; absent: no).
bool readViewerFullScreen(const settings::SettingsStore &store);

// Puts a stored place back on the screens: on an axis where the window lies
// wholly outside their combined geometry, it comes back at 0.
QPointF reachablePosition(QPointF stored, QSizeF windowSize, const QRectF &screens);

// The start-up of the main window, every step in order.
void loadMainForm(settings::SettingsStore &store, settings::Profiles &profiles, MainFormPort &form);

struct QuitContext {
    settings::SettingsStore *store = nullptr;
    settings::Profiles *profiles = nullptr;
    core::Engine *engine = nullptr;
    MainFormPort *form = nullptr;
    ViewerStatePort *viewer = nullptr;  // may be absent
    platform::Prompt *prompt = nullptr; // tells the user when the settings could not be written
    // The display has gone: nothing is shown or asked (no bookmark question,
    // no tray icon to remove, no box, no window to close); the data the
    // procedure stores is stored and written all the same.
    bool displayLost = false;
};

// The exit procedure. A step that fails is skipped and the next one runs.
// The store is written once, after the last step that changes it.
void quitProgram(const QuitContext &context);

} // namespace soramine::app
