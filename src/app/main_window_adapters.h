#pragma once
// The main window as the start-up, the exit procedure and the start routine
// see it (app/start's ports), carried out through the window's own methods.
// The steps that belong to other parts (the plug-in manager, the hot-key
// page, reading a bookmark) are handed in by the composition.
#include "app/start/main_form_state.h"
#include "app/start/start_routine.h"

#include <functional>

namespace soramine::ui {
class MainWindow;
}

namespace soramine::app {

struct MainFormServices {
    core::Engine *engine = nullptr;
    settings::SettingsStore *store = nullptr;
    settings::Profiles *profiles = nullptr;
    ViewerStatePort *viewer = nullptr; // may be absent
    platform::Prompt *prompt = nullptr;
};

class MainFormAdapter : public MainFormPort {
public:
    // Makes the window's load() the start-up (loadMainForm) and its close
    // the exit procedure (quitProgram), both over these services.
    MainFormAdapter(ui::MainWindow &main, MainFormServices services);
    ~MainFormAdapter() override;
    MainFormAdapter(const MainFormAdapter &) = delete;
    MainFormAdapter &operator=(const MainFormAdapter &) = delete;

    // The start-up step that creates the plug-in manager.
    void setPluginManagerFactory(std::function<void()> create) { m_createPluginManager = std::move(create); }
    // The exit procedure without the display (it has gone): stores and
    // writes what the procedure stores, showing and asking nothing.
    void quitWithoutDisplay();
    // The start-up step that prepares the hot-key page (after the layout).
    void setHotKeyPagePreparation(std::function<void()> prepare) { m_prepareHotKeyPage = std::move(prepare); }

    // MainFormPort
    void setCaption(const QString &caption) override;
    QRectF geometryTwips() const override;
    void moveToTwips(double left, double top) override;
    QRectF screensTwips() const override;
    bool isNormalState() const override;
    int columnCount() const override;
    double columnWidthTwips(int column) const override;
    void setColumnWidthTwips(int column, double twips) override;
    int tabCount() const override;
    int selectedTab() const override;
    void selectTab(int tab) override;
    core::LayoutFlags layoutFlags() const override;
    void restoreLayout(const core::LayoutFlags &flags) override;
    void closeAllWindows() override;
    void createPluginManager() override;
    void prepareHotKeyPage() override;
    // Announced by the window (confirmSaveBookmarkOnExit()); the bookmarks answer it.
    void confirmSaveBookmarkOnExit() override;

private:
    ui::MainWindow &m_main;
    MainFormServices m_s;
    std::function<void()> m_createPluginManager;
    std::function<void()> m_prepareHotKeyPage;
};

class StartHostAdapter : public StartHost {
public:
    // readBookmark reads a bookmark file and resumes its run (false when the
    // file is no bookmark or could not be read).
    StartHostAdapter(ui::MainWindow &main, std::function<bool(const QString &)> readBookmark)
        : m_main(main), m_readBookmark(std::move(readBookmark))
    {}

    bool setSetting(const QString &name, bool onlyExist) override;
    void startStopCommand() override;
    bool readBookmark(const QString &path) override;

private:
    ui::MainWindow &m_main;
    std::function<bool(const QString &)> m_readBookmark;
};

} // namespace soramine::app
