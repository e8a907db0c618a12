#pragma once
// The file-list windows of the main window: the source list on the first
// settings tab, the progress dialog that builds the play list when a run
// starts, and the file-list editor of the View menu and the "作成" button.
#include "settings/profiles.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace soramine {
namespace platform {
class Prompt;
class EventPump;
class Random;
class Clock;
} // namespace platform
namespace core {
class Engine;
}
namespace settings {
class SettingsStore;
class MemorySettingsStore;
} // namespace settings
} // namespace soramine

namespace soramine::ui {

class SourceListPanel;
class FileListEditor;

// The main window as the list windows see it: the window that owns their
// dialogs (closing it closes the editor), its settings page that the source
// list fills, and whether it stays on top (the dialogs and the editor then
// do too).
struct ListWindowsHost {
    QWidget *window = nullptr;
    QWidget *sourceListPage = nullptr;
    std::function<bool()> topmost;
};

class ListWindows : public QObject, public settings::SourceListPart {
    Q_OBJECT
public:
    // Without a store the windows remember their folders, masks and places
    // for this session only.
    ListWindows(const ListWindowsHost &host, core::Engine &engine, platform::Prompt &prompt,
                platform::EventPump &events, platform::Random &random, const platform::Clock &clock,
                settings::SettingsStore *store = nullptr);
    ~ListWindows() override;

    settings::SettingsStore &store() const { return *m_store; }
    SourceListPanel &sourceList() const { return *m_panel; }

    // The list part of loading and saving a profile, by profile name.
    void loadSourceList(const settings::SettingsStore &store, const QString &profileName);
    void saveSourceList(settings::SettingsStore &store, const QString &profileName) const;
    // SourceListPart: the same by the profile's list section.
    void loadSourceListSection(settings::SettingsStore &store, const QString &section) override;
    void saveSourceListSection(settings::SettingsStore &store, const QString &section) override;

    // Builds the play list from the checked sources behind the progress
    // dialog; false when the user cancelled.
    bool buildPlayList();
    // What runs before each build (the bookmark's save offer).
    void setBeforeBuild(std::function<void()> before) { m_beforeBuild = std::move(before); }

    // Shows the file-list editor (the open one, or a new one).
    void showFileListEditor();
    FileListEditor *fileListEditor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool topmost() const;

    ListWindowsHost m_host;
    core::Engine &m_engine;
    platform::Prompt &m_prompt;
    platform::EventPump &m_events;
    platform::Random &m_random;
    const platform::Clock &m_clock;
    std::unique_ptr<settings::MemorySettingsStore> m_sessionStore;
    settings::SettingsStore *m_store;
    SourceListPanel *m_panel;
    QPointer<FileListEditor> m_editor;
    std::function<void()> m_beforeBuild;
};

} // namespace soramine::ui
