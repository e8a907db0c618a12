#pragma once
// The tray icon. It exists while the run model says so, shows the picture
// and tip the engine keeps there, and answers the three mouse actions: a
// left click pauses or resumes a running show, a double click shows the
// settings window, the right button shows the tray menu.
#include <QObject>

class QSystemTrayIcon;

namespace soramine::core {
class Engine;
}

namespace soramine::ui {

class MainWindow;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(core::Engine &engine, MainWindow &mainWindow);
    ~TrayIcon() override;
    QSystemTrayIcon *icon() const { return m_icon; }

    // The reactions, callable directly.
    void leftButtonReleased();
    void doubleClicked();
    void rightButtonPressed();

private:
    void follow();

    core::Engine &m_engine;
    MainWindow &m_main;
    QSystemTrayIcon *m_icon;
    int m_picture = -1;
};

} // namespace soramine::ui
