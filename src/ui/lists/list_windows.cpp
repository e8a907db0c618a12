/*
 * Connects the source list, the play-list build and the file-list editor to the main window. The
 * constructor fills the host's page with the source list panel and gives it callbacks, through
 * which its buttons reach the add-folder dialog and the editor. A run calls buildPlayList, which
 * copies the panel's rows, builds behind the progress dialog and moves the result into the engine.
 * The panel and the editor share one settings store, the caller's or one kept in memory.
 */
#include "ui/lists/list_windows.h"

#include "ui/lists/add_folder_dialog.h"
#include "core/engine.h"
#include "ui/lists/file_list_editor.h"
#include "ui/lists/progress_dialog.h"
#include "settings/settings_store.h"
#include "ui/lists/source_list_panel.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace soramine::ui {

ListWindows::ListWindows(const ListWindowsHost &host, core::Engine &engine, platform::Prompt &prompt,
                         platform::EventPump &events, platform::Random &random, const platform::Clock &clock,
                         settings::SettingsStore *store)
    : m_host(host), m_engine(engine), m_prompt(prompt), m_events(events), m_random(random), m_clock(clock)
{
    if (!store) {
        m_sessionStore = std::make_unique<settings::MemorySettingsStore>();
        store = m_sessionStore.get();
    }
    m_store = store;

    SourceListServices services;
    services.store = m_store;
    services.prompt = &m_prompt;
    // The dialogs stay on top when the main window does.
    services.folderDialog = [this](QWidget *owner, const QString &def, QString &folder, bool &sub, QString &mask) {
        AddFolderDialog dialog(*m_store, m_prompt, topmost(), owner);
        return dialog.showDialog(def, folder, sub, mask);
    };
    services.showFileListEditor = [this] { showFileListEditor(); };
    QWidget *page = m_host.sourceListPage;
    m_panel = new SourceListPanel(services, page);
    // The page must already have a layout. Adding the panel to it leaves the page as the panel's
    // owner.
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(m_panel);
    // Leaving the program closes the editor as any other way of closing it
    // does, before the exit writes the settings.
    m_host.window->installEventFilter(this);
}

bool ListWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The editor is closed before the main window handles its own close event. The event is not
    // consumed here, so the window's closing goes on as usual.
    if (watched == m_host.window && event->type() == QEvent::Close && m_editor && m_editor->isVisible())
        m_editor->close();
    return QObject::eventFilter(watched, event);
}

void ListWindows::loadSourceListSection(settings::SettingsStore &store, const QString &section)
{
    lists::SourceList list;
    lists::loadSourceListSection(store, section, list);
    m_panel->setSourceList(list);
}

void ListWindows::saveSourceListSection(settings::SettingsStore &store, const QString &section)
{
    lists::saveSourceListSection(store, section, m_panel->sourceList());
}

ListWindows::~ListWindows()
{
    // The editor is created without a parent, so it is deleted here. This has to happen in the
    // destructor body, while m_sessionStore, which the editor may be using, still exists.
    if (m_editor)
        delete m_editor.data();
}

FileListEditor *ListWindows::fileListEditor() const { return m_editor.data(); }

bool ListWindows::topmost() const { return m_host.topmost && m_host.topmost(); }

void ListWindows::loadSourceList(const settings::SettingsStore &store, const QString &profileName)
{
    lists::SourceList list;
    lists::loadSourceList(store, profileName, list);
    m_panel->setSourceList(list);
}

void ListWindows::saveSourceList(settings::SettingsStore &store, const QString &profileName) const
{
    lists::saveSourceList(store, profileName, m_panel->sourceList());
}

bool ListWindows::buildPlayList()
{
    if (m_beforeBuild)
        m_beforeBuild();
    const lists::SourceList sources = m_panel->sourceList();
    // With no checked row, Start plays the last run's list again (a run
    // started from the command line or a bookmark leaves the panel empty).
    const bool anyChecked = std::any_of(sources.rows().begin(), sources.rows().end(),
                                        [](const lists::SourceEntry &row) { return row.checked; });
    // True without a build: the engine keeps its list. When that list is empty too, the build runs
    // even with no row checked.
    if (!anyChecked && !m_engine.model().playList.isEmpty())
        return true;
    // The builder fills a new list; it replaces the run's when it is done (or cancelled).
    m_engine.replacePlayList({});
    core::PlayList built;
    BuildRequest request;
    // The request holds bare pointers to these locals, which works because showProgressDialog
    // returns only after the build has ended.
    request.playList = &built;
    request.sources = &sources;
    request.options = &m_engine.options();
    request.random = &m_random;
    request.clock = &m_clock;
    request.events = &m_events;
    const bool completed = showProgressDialog(m_host.window, topmost(), request);
    // This runs after a cancel as well, so the engine then gets whatever the builder had put in
    // the list by that time.
    m_engine.replacePlayList(std::move(built));
    return completed;
}

void ListWindows::showFileListEditor()
{
    // The QPointer turns null by itself when the editor is deleted, and then a new one is made. An
    // editor that was only hidden is shown again.
    if (!m_editor) {
        FileListEditorServices services;
        services.store = m_store;
        services.prompt = &m_prompt;
        services.alwaysOnTop = topmost();
        m_editor = new FileListEditor(services);
    }
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

} // namespace soramine::ui
