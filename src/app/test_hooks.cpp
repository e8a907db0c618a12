#include "app/test_hooks.h"

#include "core/engine.h"
#include "core/run_state.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <memory>

namespace soramine::app {

void InstallTestHooks(core::Engine &engine)
{
    const QString stateLog = qEnvironmentVariable("SORAMINE_STATE_LOG");
    if (!stateLog.isEmpty()) {
        auto last = std::make_shared<QString>();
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
            if (now && f.open(QIODevice::Append | QIODevice::WriteOnly))
                f.write("focus=" + now->objectName().toUtf8() + '\n');
        });
    }
}

} // namespace soramine::app
