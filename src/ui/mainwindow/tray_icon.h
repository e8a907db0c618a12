#pragma once
// The tray icon. It exists while the run model says so, shows the picture
// and tip the engine keeps there, and answers the three mouse actions: a
// left click pauses or resumes a running show when the button comes up, a
// double click shows the settings window, the right button shows the tray
// menu.
#include <QObject>
#include <QPointer>
#include <QWidget>

class QSystemTrayIcon;

namespace soramine::core {
class Engine;
}

namespace soramine::ui {

class MainWindow;

// Watches the window of an X11 tray icon: a left press is kept from it (Qt
// would report the click there, when the button goes down) and the left
// release is reported instead. Double clicks and other buttons pass.
class TrayClickFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void leftButtonReleased();
};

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
    void watchTrayWindow();

    core::Engine &m_engine;
    MainWindow &m_main;
    QSystemTrayIcon *m_icon;
    TrayClickFilter *m_clicks;
    QPointer<QWidget> m_trayWindow; // the icon's window, once watched
    int m_picture = -1;
};

} // namespace soramine::ui
