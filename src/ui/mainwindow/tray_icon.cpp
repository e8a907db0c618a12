#include "ui/mainwindow/tray_icon.h"

#include "core/engine.h"
#include "ui/common/icons.h"
#include "ui/mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

namespace soramine::ui {

bool TrayClickFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonRelease)
                Q_EMIT leftButtonReleased();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

TrayIcon::TrayIcon(core::Engine &engine, MainWindow &mainWindow)
    : QObject(&mainWindow), m_engine(engine), m_main(mainWindow), m_icon(new QSystemTrayIcon(this)),
      m_clicks(new TrayClickFilter(this))
{
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    connect(m_clicks, &TrayClickFilter::leftButtonReleased, this, &TrayIcon::leftButtonReleased);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        // From a tray without an icon window of ours (a D-Bus tray host,
        // which reports a click once it is over).
        case QSystemTrayIcon::Trigger: leftButtonReleased(); break;
        case QSystemTrayIcon::DoubleClick: doubleClicked(); break;
        case QSystemTrayIcon::Context: rightButtonPressed(); break;
        default: break;
        }
    });
    connect(&m_engine, &core::Engine::stateChanged, this, &TrayIcon::follow);
    follow();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::follow()
{
    const core::RunModel &m = m_engine.model();
    if (!m.inTray) {
        m_icon->hide();
        return;
    }
    const int picture = static_cast<int>(m.trayPicture);
    if (picture != m_picture) {
        m_picture = picture;
        m_icon->setIcon(commandIcon(m.trayPicture == core::TrayPicture::Play        ? QStringLiteral("Play")
                                        : m.trayPicture == core::TrayPicture::Pause ? QStringLiteral("Pause")
                                                                                    : QStringLiteral("Stop")));
    }
    // The tip is at most 64 characters, as the tray keeps it.
    m_icon->setToolTip(m.trayTip.left(63));
    m_icon->show();
    watchTrayWindow();
}

void TrayIcon::watchTrayWindow()
{
    // Qt's X11 tray icon is a window of its own, made anew each time the
    // icon is shown; the program has no other icon.
    if (m_trayWindow)
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QSystemTrayIconSys")) {
            w->installEventFilter(m_clicks);
            m_trayWindow = w;
        }
}

void TrayIcon::leftButtonReleased()
{
    // The release that ends a double click comes after the icon has gone.
    if (m_engine.model().inTray && m_engine.model().has(core::Running))
        m_main.commands().run(core::commands::CommandId::Pause);
}

void TrayIcon::doubleClicked() { m_main.commands().run(core::commands::CommandId::ShowSettingsWindow); }

void TrayIcon::rightButtonPressed()
{
    // Events already waiting are handled before the clock is suspended and the menu opens.
    QApplication::processEvents();
    m_engine.suspendClock();
    QMenu *menu = m_main.trayMenu();
    // Marks the entry that a double click on the icon would run.
    menu->setDefaultAction(m_main.action(core::commands::CommandId::ShowSettingsWindow, MenuKind::Tray));
    menu->exec(QCursor::pos());
    // exec() returns only when the menu has closed, and the state may have changed meanwhile. The
    // model is therefore read afterwards: if the show was paused while the menu was open, the
    // clock stays suspended.
    const core::RunModel &m = m_engine.model();
    if (!m.exiting && m.has(core::Running) && !m.has(core::Paused) && !m.has(core::Hidden))
        m_engine.resumeClock();
}

} // namespace soramine::ui
