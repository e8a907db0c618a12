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

const QString kMain = QStringLiteral("Main");
const QString kViewer = QStringLiteral("Viewer");
const QString kListWindow = QStringLiteral("ListWindow");
const QString kColumn = QStringLiteral("Column_");

// A stored number; a text that is not one counts as absent.
double readNumber(const settings::SettingsStore &store, const QString &section, const QString &key, double fallback)
{
    double v = 0;
    return tryToDouble(store.getValue(section, key), &v) ? v : fallback;
}

bool readBoolean(const settings::SettingsStore &store, const QString &key, bool fallback)
{
    return settings::ParseStoredBoolean(store.getValue(kMain, key)).value_or(fallback);
}

QString numberText(double v) { return singleToText(static_cast<float>(v)); }

// Runs one step of the exit; a step that fails is skipped silently.
template <typename F>
void step(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

} // namespace

QRectF ReadViewerGeometry(const settings::SettingsStore &store)
{
    const double top = readNumber(store, kViewer, QStringLiteral("Top"), 0);
    const double left = readNumber(store, kViewer, QStringLiteral("Left"), 0);
    const double width = readNumber(store, kViewer, QStringLiteral("Width"), 3000);
    const double height = readNumber(store, kViewer, QStringLiteral("Height"), 3000);
    return QRectF(left, top, width, height);
}

bool ReadViewerFullScreen(const settings::SettingsStore &store)
{
    return settings::ParseStoredBoolean(store.getValue(kViewer, QStringLiteral("FullScreen"))).value_or(false);
}

QPointF ReachablePosition(QPointF stored, QSizeF windowSize, const QRectF &screens)
{
    QPointF p = stored;
    if (p.y() <= screens.top() - windowSize.height() || p.y() >= screens.top() + screens.height())
        p.setY(0);
    if (p.x() <= screens.left() - windowSize.width() || p.x() >= screens.left() + screens.width())
        p.setX(0);
    return p;
}

void LoadMainForm(settings::SettingsStore &store, settings::Profiles &profiles, MainFormPort &form)
{
    // 1. Caption.
    form.setCaption(kProgramTitle);

    // 2. Place, then make sure the window can be reached.
    {
        const QPointF stored(readNumber(store, kMain, QStringLiteral("Left"), 0),
                             readNumber(store, kMain, QStringLiteral("Top"), 0));
        const QRectF geometry = form.geometryTwips();
        const QPointF p = ReachablePosition(stored, geometry.size(), form.screensTwips());
        form.moveToTwips(p.x(), p.y());
    }

    // 3. Column widths of the source list, only when the first one is stored
    //    and greater than 0.
    if (readNumber(store, kListWindow, kColumn + QLatin1Char('1'), 0) > 0) {
        for (int n = 1; n <= form.columnCount(); ++n) {
            const double width = readNumber(store, kListWindow, kColumn + QString::number(n), -1);
            if (width >= 0)
                form.setColumnWidthTwips(n, width);
        }
    }

    // 4. The profile list and the last profile, which is loaded.
    profiles.setList(store.getValue(kMain, QStringLiteral("SettingList"), settings::kDefaultProfile));
    profiles.SetSetting(store.getValue(kMain, QStringLiteral("SettingName"), settings::kDefaultProfile), false);

    // 5.-7. File-function page, toolbars, plug-in manager.
    form.prepareFunctionPage();
    form.buildToolbar();
    form.createPluginManager();

    // 8. The selected tab; out of range or not a number selects tab 1.
    {
        int tab = 1;
        double v = 0;
        if (tryToDouble(store.getValue(kMain, QStringLiteral("Tab")), &v) && v > -32768.5 && v < 32767.5) {
            const int n = roundToInt16(v);
            if (n >= 1 && n <= form.tabCount())
                tab = n;
        }
        form.selectTab(tab);
    }

    // 9. BGM player, then the layout.
    form.placeBgmPlayer();
    core::LayoutFlags flags;
    flags.showMoviebar = readBoolean(store, QStringLiteral("ShowMoviebar"), true);
    flags.showPlayer = readBoolean(store, QStringLiteral("ShowPlayer"), true);
    flags.showSetting = readBoolean(store, QStringLiteral("ShowSetting"), true);
    flags.fixBottom = readBoolean(store, QStringLiteral("FixBottom"), false);
    flags.alwaysOnTop = readBoolean(store, QStringLiteral("AlwaysOnTop"), false);
    form.restoreLayout(flags);

    // 10. Hot-key page (its first function selected, the function page
    //     prepared after it).
    form.prepareHotKeyPage();
}

void QuitProgram(const QuitContext &c)
{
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
            if (m.page >= 1 && m.page <= m.playList.count())
                store.setValue(QStringLiteral("Jump"), QStringLiteral("LastFile"), m.playList.path(m.page));
        });
    }
    step([&] {
        if (c.profiles->currentIndex() >= 0)
            c.profiles->LoadSaveSourceList(false, c.profiles->currentName());
    });
    step([&] { store.setValue(kMain, QStringLiteral("SettingList"), c.profiles->listText()); });
    step([&] {
        for (int n = 1; n <= form.columnCount(); ++n)
            store.setValue(kListWindow, kColumn + QString::number(n), numberText(form.columnWidthTwips(n)));
    });
    step([&] {
        if (c.profiles->currentIndex() >= 0)
            store.setValue(kMain, QStringLiteral("SettingName"), c.profiles->currentName());
    });
    step([&] {
        const core::LayoutFlags f = form.layoutFlags();
        store.setValue(kMain, QStringLiteral("ShowMoviebar"), settings::BooleanText(f.showMoviebar));
        store.setValue(kMain, QStringLiteral("ShowPlayer"), settings::BooleanText(f.showPlayer));
        store.setValue(kMain, QStringLiteral("ShowSetting"), settings::BooleanText(f.showSetting));
        store.setValue(kMain, QStringLiteral("FixBottom"), settings::BooleanText(f.fixBottom));
        store.setValue(kMain, QStringLiteral("AlwaysOnTop"), settings::BooleanText(f.alwaysOnTop));
    });
    step([&] {
        if (form.isNormalState()) {
            const QRectF g = form.geometryTwips();
            store.setValue(kMain, QStringLiteral("Top"), numberText(g.top()));
            store.setValue(kMain, QStringLiteral("Left"), numberText(g.left()));
        }
    });
    step([&] { store.setValue(kMain, QStringLiteral("Tab"), QString::number(form.selectedTab())); });
    step([&] {
        if (c.viewer && c.viewer->isNormalState()) {
            const QRectF g = c.viewer->geometryTwips();
            store.setValue(kViewer, QStringLiteral("Top"), numberText(g.top()));
            store.setValue(kViewer, QStringLiteral("Left"), numberText(g.left()));
            store.setValue(kViewer, QStringLiteral("Width"), numberText(g.width()));
            store.setValue(kViewer, QStringLiteral("Height"), numberText(g.height()));
        }
    });
    step([&] {
        if (c.viewer)
            store.setValue(kViewer, QStringLiteral("FullScreen"), settings::BooleanText(c.viewer->isFullScreen()));
    });
    // The settings go to disk once, here. Losing them is not silent.
    step([&] {
        if (!store.save() && c.prompt && !c.displayLost)
            settings::WarnSettingsNotSaved(store, *c.prompt);
    });
    step([&] {
        if (c.engine)
            c.engine->setExiting();
    });
    if (!c.displayLost)
        form.closeAllWindows();
}

} // namespace soramine::app
