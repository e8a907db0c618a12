/*
 * Carries the main window's state between the settings store and the window, which is reached only
 * through a port. loadMainForm reads the stored values at start-up, replacing missing or unusable
 * ones with defaults; quitProgram collects the current values at exit, writes them into the store
 * and then saves it once. Both follow a fixed order, because later steps rely on what earlier ones
 * set up.
 */
#include "app/start/main_form_state.h"

#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"

#include <QPointF>
#include <QSizeF>
#include <exception>

namespace soramine::app {

namespace {

namespace key = settings::key;

// A stored number; a text that is not one counts as absent.
double readNumber(const settings::SettingsStore &store, const QString &section, const QString &key, double fallback)
{
    double v = 0;
    return platform::tryToDouble(store.getValue(section, key), &v) ? v : fallback;
}

double readNumber(const settings::SettingsStore &store, const settings::StoreKey &key, double fallback)
{
    return readNumber(store, key.section(), key.key(), fallback);
}

bool readBoolean(const settings::SettingsStore &store, const settings::StoreKey &key, bool fallback)
{
    // Text that does not parse as a boolean counts as absent and gives the fallback.
    return settings::parseStoredBoolean(store.read(key)).value_or(fallback);
}

// Values are narrowed to single precision before they become text, so very fine fractions do not
// survive a save and load.
QString numberText(double v) { return platform::singleToText(static_cast<float>(v)); }

// Runs one step of the exit; a step that fails is skipped silently.
template <typename F>
void step(F &&f)
{
    // Each step has its own try, so a failure ends that step alone and the later ones, the save
    // among them, still run. What the step wrote before failing stays in the store.
    try {
        f();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

} // namespace

QRectF readViewerGeometry(const settings::SettingsStore &store)
{
    // Each value falls back on its own: a store holding only a width of 5000 gives 5000 by 3000 at
    // 0, 0.
    const double top = readNumber(store, key::ViewerTop, 0);
    const double left = readNumber(store, key::ViewerLeft, 0);
    const double width = readNumber(store, key::ViewerWidth, 3000);
    const double height = readNumber(store, key::ViewerHeight, 3000);
    return QRectF(left, top, width, height);
}

bool readViewerFullScreen(const settings::SettingsStore &store)
{
    return settings::parseStoredBoolean(store.read(key::ViewerFullScreen)).value_or(false);
}

QPointF reachablePosition(QPointF stored, QSizeF windowSize, const QRectF &screens)
{
    QPointF p = stored;
    // The two axes are tested separately. With screens from 0 to 16200 and a window 3000 high, a
    // top of -3000 or 16200 is wholly outside and becomes 0, while -2999 still shows an edge and
    // is kept.
    if (p.y() <= screens.top() - windowSize.height() || p.y() >= screens.top() + screens.height())
        p.setY(0);
    if (p.x() <= screens.left() - windowSize.width() || p.x() >= screens.left() + screens.width())
        p.setX(0);
    return p;
}

void loadMainForm(settings::SettingsStore &store, settings::Profiles &profiles, MainFormPort &form)
{
    // 1. Caption.
    form.setCaption(platform::kProgramTitle);

    // 2. Place, then make sure the window can be reached.
    {
        const QPointF stored(readNumber(store, key::MainLeft, 0), readNumber(store, key::MainTop, 0));
        // Only the place is restored; the size for the test is the one the window has now.
        const QRectF geometry = form.geometryTwips();
        const QPointF p = reachablePosition(stored, geometry.size(), form.screensTwips());
        form.moveToTwips(p.x(), p.y());
    }

    // 3. Column widths of the source list, only when the first one is stored
    //    and greater than 0.
    if (readNumber(store, key::ListWindowColumn.section(), key::ListWindowColumn.key(1), 0) > 0) {
        for (int n = 1; n <= form.columnCount(); ++n) {
            // The fallback of -1 marks a column with nothing stored, which keeps its present
            // width; a stored 0 is applied.
            const double width = readNumber(store, key::ListWindowColumn.section(), key::ListWindowColumn.key(n), -1);
            if (width >= 0)
                form.setColumnWidthTwips(n, width);
        }
    }

    // 4. The profile list and the last profile, which is loaded.
    profiles.setList(store.read(key::SettingList, settings::kDefaultProfile));
    profiles.setSetting(store.read(key::SettingName, settings::kDefaultProfile), false);

    // 5.-7. File-function page, toolbars, plug-in manager.
    form.prepareFunctionPage();
    form.buildToolbar();
    // This step can add a tab, as PluginParts::create does, so it comes before the tab count is
    // read; otherwise a stored plug-in tab would be out of range and tab 1 chosen.
    form.createPluginManager();

    // 8. The selected tab; out of range or not a number selects tab 1.
    {
        int tab = 1;
        double v = 0;
        // The limits are checked before rounding because the result must fit 16 bits: 40000 is
        // refused here. With four tabs a stored 3 selects tab 3, and 9 passes here but fails the
        // count and leaves 1.
        if (platform::tryToDouble(store.read(key::MainTab), &v) && v > -32768.5 && v < 32767.5) {
            const int n = platform::roundToInt16(v);
            if (n >= 1 && n <= form.tabCount())
                tab = n;
        }
        form.selectTab(tab);
    }

    // 9. BGM player, then the layout.
    form.placeBgmPlayer();
    core::LayoutFlags flags;
    flags.showMoviebar = readBoolean(store, key::MainShowMoviebar, true);
    flags.showPlayer = readBoolean(store, key::MainShowPlayer, true);
    flags.showSetting = readBoolean(store, key::MainShowSetting, true);
    flags.fixBottom = readBoolean(store, key::MainFixBottom, false);
    flags.alwaysOnTop = readBoolean(store, key::MainAlwaysOnTop, false);
    form.restoreLayout(flags);

    // 10. Hot-key page (its first function selected, the function page
    //     prepared after it).
    form.prepareHotKeyPage();
}

void quitProgram(const QuitContext &c)
{
    // Store, form and profiles are required; engine, viewer and prompt may be null and are tested
    // where they are used.
    settings::SettingsStore &store = *c.store;
    MainFormPort &form = *c.form;

    if (!c.displayLost)
        step([&] { form.confirmSaveBookmarkOnExit(); });
    if (c.engine) {
        step([&] { c.engine->rememberBgmEntry(); });
        step([&] {
            if (c.engine->model().inTray && !c.displayLost)
                c.engine->removeTrayIcon();
        });
        step([&] {
            const core::RunModel &m = c.engine->model();
            // Pages count from 1, so a list of 12 allows 1 to 12. With no page shown, the last
            // file stored earlier is kept.
            if (m.page >= 1 && m.page <= m.playList.count())
                store.write(key::JumpLastFile, m.playList.path(m.page));
        });
    }
    step([&] {
        // An index below 0 means that no profile is current, so there is no name to pass on.
        if (c.profiles->currentIndex() >= 0)
            c.profiles->loadSaveSourceList(false, c.profiles->currentName());
    });
    step([&] { store.write(key::SettingList, c.profiles->listText()); });
    step([&] {
        // Keys are numbered from 1, as loadMainForm expects. It takes column 1 as the sign that
        // widths were stored, so a first width of 0 makes it skip them all.
        for (int n = 1; n <= form.columnCount(); ++n)
            store.setValue(key::ListWindowColumn.section(), key::ListWindowColumn.key(n),
                           numberText(form.columnWidthTwips(n)));
    });
    step([&] {
        if (c.profiles->currentIndex() >= 0)
            store.write(key::SettingName, c.profiles->currentName());
    });
    step([&] {
        const core::LayoutFlags f = form.layoutFlags();
        store.write(key::MainShowMoviebar, settings::booleanText(f.showMoviebar));
        store.write(key::MainShowPlayer, settings::booleanText(f.showPlayer));
        store.write(key::MainShowSetting, settings::booleanText(f.showSetting));
        store.write(key::MainFixBottom, settings::booleanText(f.fixBottom));
        store.write(key::MainAlwaysOnTop, settings::booleanText(f.alwaysOnTop));
    });
    step([&] {
        // In another state the geometry is not the window's normal place, so the values stored
        // earlier are left alone.
        if (form.isNormalState()) {
            const QRectF g = form.geometryTwips();
            store.write(key::MainTop, numberText(g.top()));
            store.write(key::MainLeft, numberText(g.left()));
        }
    });
    step([&] { store.write(key::MainTab, QString::number(form.selectedTab())); });
    step([&] {
        if (c.viewer && c.viewer->isNormalState()) {
            const QRectF g = c.viewer->geometryTwips();
            store.write(key::ViewerTop, numberText(g.top()));
            store.write(key::ViewerLeft, numberText(g.left()));
            store.write(key::ViewerWidth, numberText(g.width()));
            store.write(key::ViewerHeight, numberText(g.height()));
        }
    });
    step([&] {
        // Kept apart from the geometry step so that the flag is stored even when the viewer is not
        // in its normal state.
        if (c.viewer)
            store.write(key::ViewerFullScreen, settings::booleanText(c.viewer->isFullScreen()));
    });
    // The settings go to disk once, here. Losing them is not silent.
    step([&] {
        // The save comes first in the condition, so it is tried even when the display is lost;
        // only the warning depends on a prompt and a display.
        if (!store.save() && c.prompt && !c.displayLost)
            settings::warnSettingsNotSaved(store, *c.prompt);
    });
    step([&] {
        // Set after the save but before the windows close, so anything their closing sets off
        // finds the engine already exiting.
        if (c.engine)
            c.engine->setExiting();
    });
    if (!c.displayLost)
        form.closeAllWindows();
}

} // namespace soramine::app
