#pragma once
// The hot-key half of the "ﾎｯﾄｷｰ" page: choosing a function shows its stored
// binding, "登録(&R)" binds the chosen key and modifiers to it (or clears it
// with "（未登録）"), and the stored bindings are registered at start.
//
// An addition of this program: "ソラミネのウィンドウだけで使う" makes the
// bindings keys of the program's own windows instead of system-wide hot
// keys. It is a setting of the program, not of a profile ("Main"/"HotKeyLocal").
#include "core/commands/command_table.h"
#include "platform/session_kind.h"

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QListWidgetItem;

namespace soramine::platform {
class KeyGrabber;
class Prompt;
} // namespace soramine::platform
namespace soramine::settings {
class OptionsModel;
class SettingsStore;
} // namespace soramine::settings
namespace soramine::input {
class HotKeyRegistry;
}

namespace soramine::ui {

class OptionPages;

// The stored choice of the program's own windows; when absent, on in a
// Wayland session without the desktop portal's keys (where system-wide keys
// act only in the program's windows anyway) and off elsewhere.
bool storedHotKeyLocal(const settings::SettingsStore &store,
                       platform::SessionKind session = platform::currentSessionKind(), bool portal = false);

class HotKeyPage : public QObject {
    Q_OBJECT
public:
    HotKeyPage(OptionPages &pages, settings::OptionsModel &options, settings::SettingsStore &store,
               platform::Prompt &prompt, input::HotKeyRegistry &registry, QObject *parent = nullptr);

    // Registers the stored bindings (silently) and selects the first function.
    void initHotKeyPage();
    void registerStoredHotKeys();
    // Shows the stored binding of a function on the page.
    void showHotKeySetting(core::commands::CommandId function);
    // Binds the page's choice to the selected function; tells the user the outcome.
    bool saveHotKeyFromPage();

    // The bound key of each function, as the function list shows it beside
    // the function ("Ctrl+F8"; empty when none is bound).
    QString boundKeyText(core::commands::CommandId function) const;
    static constexpr int kBoundKeyRole = Qt::UserRole + 1;

    // Called when the user switches between system-wide and own-window keys
    // (after the choice is stored): the bindings are to be registered again.
    void setLocalModeChanged(std::function<void(bool)> handler) { m_localChanged = std::move(handler); }
    QCheckBox *localBox() const { return m_local; }
    // The session the page speaks of (the current one unless a test says
    // otherwise); set before initHotKeyPage.
    void setSessionKind(platform::SessionKind session) { m_session = session; }
    // In a Wayland session: the system-wide keys come through the desktop
    // portal's grabber, which says why it refused a key (nullptr: there are
    // none). Set before initHotKeyPage.
    void setPortal(const platform::KeyGrabber *portal);
    bool hasPortal() const { return m_session == platform::SessionKind::Wayland && m_portal; }
    // Whether the platform grabs system-wide keys at all (X11, XWayland);
    // where it does not, a refusal of a system-wide key names the session.
    void setSystemWideGrabs(bool grabs) { m_systemWideGrabs = grabs; }

private:
    bool bindSelected();
    void showSessionNote();
    QString refusalReason() const;
    void showBoundKeys();
    // The command of an item of the function list (its data, not its caption).
    static core::commands::CommandId functionOf(const QListWidgetItem &item);

    OptionPages &m_pages;
    settings::OptionsModel &m_options;
    settings::SettingsStore &m_store;
    platform::Prompt &m_prompt;
    input::HotKeyRegistry &m_registry;
    QCheckBox *m_local = nullptr;
    std::function<void(bool)> m_localChanged;
    platform::SessionKind m_session = platform::currentSessionKind();
    const platform::KeyGrabber *m_portal = nullptr;
    QString m_windowsOnlyNote; // the note's text without the portal
    bool m_systemWideGrabs = true;
};

} // namespace soramine::ui
