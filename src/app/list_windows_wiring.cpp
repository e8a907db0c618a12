/*
 * Builds the list windows over the main window and ties the two together both ways: the windows
 * get a host to ask about the main window, and the main window gets callbacks into them. The
 * caller owns the result.
 */
#include "app/list_windows_wiring.h"

#include "core/commands/command_bus.h"
#include "ui/lists/list_windows.h"
#include "ui/lists/source_list_panel.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeWidget>

namespace soramine::app {

std::unique_ptr<ui::ListWindows> wireListWindows(ui::MainWindow &main, core::Engine &engine, platform::Prompt &prompt,
                                                 platform::EventPump &events, platform::Random &random,
                                                 const platform::Clock &clock, settings::SettingsStore *store)
{
    ui::ListWindowsHost host;
    host.window = &main;
    host.sourceListPage = main.optionPages()->sourceListPage();
    // Looked up at each call, so a later toggle counts; a missing action means not on top.
    host.topmost = [&main] {
        const QAction *onTop = main.action(core::commands::CommandId::MainOnTop);
        return onTop && onTop->isChecked();
    };
    auto lists = std::make_unique<ui::ListWindows>(host, engine, prompt, events, random, clock, store);
    // The builder and the command handler keep this raw pointer, so the returned object must live
    // while either can still be called.
    ui::ListWindows *windows = lists.get();
    main.setSourceListHeader(windows->sourceList().view()->header());
    main.setPlayListBuilder([windows] { return windows->buildPlayList(); });
    main.commands().setHandler(core::commands::CommandId::FileListEditor, windows,
                               [windows] { windows->showFileListEditor(); });
    return lists;
}

} // namespace soramine::app
