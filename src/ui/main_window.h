#pragma once
// The main window: the control centre with the menus that reach the engine.
// It follows the run state through the engine's one notification.
#include "app/main_form_state.h"
#include "app/start_routine.h"
#include "core/ports.h"

#include <QMainWindow>

class QAction;
class QComboBox;

namespace soramine {
class Prompt;
}
namespace soramine::core {
class Engine;
}
namespace soramine::settings {
class SettingsStore;
class Profiles;
} // namespace soramine::settings

namespace soramine::ui {

class MainWindow : public QMainWindow,
                   public core::MainWindowPort,
                   public app::StartHost,
                   public app::MainFormPort {
    Q_OBJECT
public:
    MainWindow(core::Engine &engine, Prompt &prompt, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The store and the profiles the window restores itself from, and the
    // viewer whose geometry the exit stores. Set before load().
    void setSettings(settings::SettingsStore *store, settings::Profiles *profiles, app::ViewerStatePort *viewer);
    // Restores what the main window keeps from the last run.
    void load();
    QAction *action(const QString &name) const;
    QStringList profileNames() const;

    // MainWindowPort
    bool showAndRestore() override;
    bool isTrayAvailable() const override;
    void hideToTray() override;
    void setCaption(const QString &caption) override;
    void minimize() override;
    void closeJumpDialog() override {}

    // MainFormPort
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
    app::LayoutFlags layoutFlags() const override { return m_layout; }
    void restoreLayout(const app::LayoutFlags &flags) override { m_layout = flags; }
    void closeAllWindows() override;

    // StartHost
    bool SetSetting(const QString &name, bool onlyExist) override;
    void StartStopCommand() override;
    bool ReadShiori(const QString &path) override;

Q_SIGNALS:
    // The exit procedure has run; the program ends.
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void followRunState();
    void quitProgram();
    void mirrorProfileList();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, void (MainWindow::*slot)() = nullptr);

    core::Engine &m_engine;
    Prompt &m_prompt;
    QComboBox *m_cmbSetting = nullptr;
    QHash<QString, QAction *> m_actions;
    settings::SettingsStore *m_store = nullptr;
    settings::Profiles *m_profiles = nullptr;
    app::ViewerStatePort *m_viewerState = nullptr;
    // Kept here until the View menu items hold them.
    app::LayoutFlags m_layout;
};

} // namespace soramine::ui
