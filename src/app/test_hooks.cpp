/*
 * Appends one line of text to a log file for each run state change, focus change or menu event,
 * when the environment variable for that log names a file. The three logs are independent and
 * share no state. All of them hang on qApp, so the application object must exist before they are
 * installed. The log file is opened again for each line and closed after it, so a reader in
 * another process can follow along.
 */
#include "app/test_hooks.h"

#include "core/engine.h"
#include "core/run_state.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace soramine::app {

namespace {

// Notes every menu that is shown or hidden, so that a test presses an item's
// key only once its menu is open.
class MenuLog : public QObject {
public:
    MenuLog(const QString &path, QObject *parent) : QObject(parent), m_path(path) {}

protected:
    // Returns false on every path, so the filter only watches and the event still reaches its
    // menu.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu)
            return false;
        QString name = menu->objectName();
        if (name.isEmpty())
            name = menu->title();
        if (name.isEmpty() && menu->parent())
            name = menu->parent()->objectName();
        QFile f(m_path);
        if (f.open(QIODevice::Append | QIODevice::WriteOnly))
            f.write((type == QEvent::Show ? "show " : "hide ") + name.toUtf8() + '\n');
        return false;
    }

private:
    QString m_path;
};

} // namespace

void InstallTestHooks(core::Engine &engine)
{
    const QString stateLog = qEnvironmentVariable("SORAMINE_STATE_LOG");
    if (!stateLog.isEmpty()) {
        // The lambda's own copies are const, so the last line lives behind a pointer. It starts
        // empty, which makes the first signal write a line.
        auto last = std::make_shared<QString>();
        // With qApp as the context object, the connection ends with the application or with the
        // engine, whichever goes first.
        QObject::connect(&engine, &core::Engine::stateChanged, qApp, [&engine, stateLog, last] {
            const core::RunModel &m = engine.model();
            const QString line = QStringLiteral("state=%1 page=%2 count=%3 kind=%4 tray=%5 picture=%6")
                                     .arg(m.runState)
                                     .arg(m.page)
                                     .arg(m.playList.count())
                                     .arg(static_cast<int>(m.displayKind))
                                     .arg(m.inTray ? 1 : 0)
                                     .arg(static_cast<int>(m.trayPicture));
            if (line == *last)
                return;
            *last = line;
            QFile f(stateLog);
            if (f.open(QIODevice::Append | QIODevice::WriteOnly))
                f.write(line.toUtf8() + '\n');
        });
    }

    const QString focusLog = qEnvironmentVariable("SORAMINE_FOCUS_LOG");
    if (!focusLog.isEmpty()) {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [focusLog](QWidget *, QWidget *now) {
            QFile f(focusLog);
            // `now` is null when no widget holds the focus any more; that change writes nothing.
            if (now && f.open(QIODevice::Append | QIODevice::WriteOnly))
                f.write("focus=" + now->objectName().toUtf8() + '\n');
        });
    }

    const QString menuLog = qEnvironmentVariable("SORAMINE_MENU_LOG");
    // A filter on the application object sees events before their receivers do, whichever menu
    // they are for. qApp owns the filter as its parent.
    if (!menuLog.isEmpty())
        qApp->installEventFilter(new MenuLog(menuLog, qApp));
}

} // namespace soramine::app
