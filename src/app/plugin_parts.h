#pragma once
// The picture plug-ins as parts of the program: the kit, the manager, the
// "Susie" page and the plug-in route. They exist only when the kit is found
// and reports a usable version; without it there is no page, and no file is
// offered to plug-ins.
#include "core/display_dispatch.h"

#include <memory>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::core {
class CallHold;
class Engine;
} // namespace soramine::core
namespace soramine::settings {
class OptionsModel;
class Profiles;
class SettingsStore;
} // namespace soramine::settings
namespace soramine::plugins {
class Kit;
class Susie;
} // namespace soramine::plugins
namespace soramine::ui {
class MainWindow;
class ViewerWindow;
class PluginPage;
class PreparationProgress;
class BusyWait;
} // namespace soramine::ui

namespace soramine::app {

struct PluginContext {
    ui::MainWindow *main = nullptr;
    ui::ViewerWindow *viewer = nullptr;
    settings::Profiles *profiles = nullptr;
    settings::OptionsModel *options = nullptr;
    settings::SettingsStore *store = nullptr;
    platform::Prompt *prompt = nullptr;
    // Held while a plug-in call waits long (nullptr: the parts keep their own).
    core::CallHold *hold = nullptr;
};

// How long a plug-in call may take before the windows show that the program
// waits for it (and are drawn meanwhile).
inline constexpr int kPluginWaitDelayMs = 300;

class PluginParts {
public:
    explicit PluginParts(const PluginContext &context);
    ~PluginParts();

    // The start-up step: loads the kit and, when it is usable, creates the
    // manager, adds the "Susie" tab and answers true.
    bool create();
    // The route to put first in the chain; nullptr without a manager.
    core::DisplayRoute *route() const;
    plugins::Susie *manager() const { return m_susie.get(); }
    ui::PluginPage *page() const { return m_page; }
    // The progress shown while the host for Windows plug-ins is first prepared.
    ui::PreparationProgress *preparation() const { return m_preparation.get(); }
    // What the windows do while a plug-in call waits long.
    ui::BusyWait *busyWait() const { return m_busy.get(); }

private:
    PluginContext m_context;
    std::unique_ptr<core::CallHold> m_ownHold;              // without one of the program
    std::unique_ptr<ui::PreparationProgress> m_preparation; // these two outlive the kit that reports to them
    std::unique_ptr<ui::BusyWait> m_busy;
    std::unique_ptr<plugins::Kit> m_kit;
    std::unique_ptr<plugins::Susie> m_susie;
    ui::PluginPage *m_page = nullptr; // owned by the tab strip
};

} // namespace soramine::app
