#pragma once
// The file-list windows of the main window: the source-list page on the
// first settings tab, the progress dialog that builds the play list when a
// run starts, the add-folder dialog and the file-list editor.
#include <QObject>
#include <QPointer>
#include <memory>

namespace soramine {
class Prompt;
class EventPump;
class Random;
class Clock;
namespace core {
class Engine;
}
namespace settings {
class SettingsStore;
class MemorySettingsStore;
} // namespace settings
} // namespace soramine

namespace soramine::ui {

class MainWindow;
class SourceListPage;
class FileListEditor;
class ProgressDialog;

class ListWindows : public QObject {
    Q_OBJECT
public:
    // Without a store the windows remember their values for this session only.
    ListWindows(MainWindow &main, core::Engine &engine, Prompt &prompt, EventPump &events, Random &random,
                const Clock &clock, settings::SettingsStore *store = nullptr);
    ~ListWindows() override;

    // The store the dialogs remember their folders, masks and places in.
    void setStore(settings::SettingsStore &store);
    settings::SettingsStore &store() const { return *m_store; }
    SourceListPage &sourceList() const { return *m_page; }

    // Builds the play list from the checked sources behind the progress
    // dialog; false when the user cancelled.
    bool buildPlayList();
    // For tests: called once the progress dialog is up.
    void setProgressHook(std::function<void(ProgressDialog &)> hook) { m_progressHook = std::move(hook); }

    // Shows the file-list editor (the open one, or a new one).
    void showFileListEditor();
    FileListEditor *fileListEditor() const;

private:
    bool topmost() const;

    MainWindow &m_main;
    core::Engine &m_engine;
    Prompt &m_prompt;
    EventPump &m_events;
    Random &m_random;
    const Clock &m_clock;
    std::unique_ptr<settings::MemorySettingsStore> m_sessionStore;
    settings::SettingsStore *m_store;
    SourceListPage *m_page;
    QPointer<FileListEditor> m_editor;
    std::function<void(ProgressDialog &)> m_progressHook;
};

} // namespace soramine::ui
