/*
 * Joins the main window to the source-list page and the file-list editor. The constructor puts the
 * page into the settings tab and hands the main window callbacks that build the play list and open
 * the editor. The editor is made on demand from the current store and tracked by a guarded
 * pointer, which turns null when the window deletes itself on closing.
 */
#include "list_windows.h"

#include "core/engine.h"
#include "file_list_editor.h"
#include "lists/play_list_builder.h"
#include "main_window.h"
#include "option_pages.h"
#include "progress_dialog.h"
#include "settings/settings_store.h"
#include "source_list_page.h"

#include <QAction>
#include <QLayout>

namespace soramine::ui {

ListWindows::ListWindows(MainWindow &main, core::Engine &engine, Prompt &prompt, EventPump &events, Random &random,
                         const Clock &clock, settings::SettingsStore *store)
    : m_main(main), m_engine(engine), m_prompt(prompt), m_events(events), m_random(random),
      m_clock(clock)
{
    // The fallback store is owned here, because the page and the editor only borrow it.
    if (!store) {
        m_sessionStore = std::make_unique<settings::MemorySettingsStore>();
        store = m_sessionStore.get();
    }
    m_store = store;
    QWidget *page = main.optionPages()->sourceListPage();
    m_page = new SourceListPage(*m_store, m_prompt, page);
    page->layout()->addWidget(m_page);
    m_page->setTopmostQuery([this] { return topmost(); });
    m_page->setMakeFileList([this] { showFileListEditor(); });

    main.setPlayListBuilder([this] { return buildPlayList(); });
    main.setCommand(QStringLiteral("mnuView_FileList"), [this] { showFileListEditor(); });
    // Leaving the program closes the editor as any other way of closing it does.
    connect(&main, &MainWindow::quitRequested, this, [this] {
        if (m_editor)
            m_editor->close();
    });
}

ListWindows::~ListWindows()
{
    // The editor is created without a parent, so Qt's ownership would not remove it along with
    // this object.
    if (m_editor)
        delete m_editor.data();
}

void ListWindows::setStore(settings::SettingsStore &store)
{
    // The page switches at once, but an editor already open keeps the store it was created with.
    m_store = &store;
    m_page->setStore(store);
}

FileListEditor *ListWindows::fileListEditor() const { return m_editor.data(); }

bool ListWindows::topmost() const
{
    const QAction *onTop = m_main.action(QStringLiteral("mnuView_AlwaysOnTop"));
    return onTop && onTop->isChecked();
}

bool ListWindows::buildPlayList()
{
    const lists::SourceList &sources = m_page->sources();
    return ShowProgressDialog(
        &m_main, topmost(),
        [&](lists::ProgressView &view) {
            lists::PlayListBuilder builder(m_engine.model().playList, m_engine.options(), view, m_events, m_random,
                                           m_clock);
            builder.BuildPlayList(sources);
        },
        m_progressHook);
}

void ListWindows::showFileListEditor()
{
    if (!m_editor) {
        m_editor = new FileListEditor(*m_store, m_prompt);
        m_editor->setTopmostQuery([this] { return topmost(); });
    }
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

} // namespace soramine::ui
