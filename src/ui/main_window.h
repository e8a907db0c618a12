#pragma once
// The main window: the control centre with the menus that reach the engine.
// It follows the run state through the engine's one notification.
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

namespace soramine::ui {

class MainWindow : public QMainWindow, public core::MainWindowPort, public app::StartHost {
    Q_OBJECT
public:
    MainWindow(core::Engine &engine, Prompt &prompt, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Restores what the main window keeps from the last run, then shows it.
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
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, void (MainWindow::*slot)() = nullptr);

    core::Engine &m_engine;
    Prompt &m_prompt;
    QComboBox *m_cmbSetting = nullptr;
    QHash<QString, QAction *> m_actions;
};

} // namespace soramine::ui
