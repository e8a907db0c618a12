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

// Notes the viewer's client size at each resize and the picture area's at
// each paint, so that a test sees whether the viewer was laid out again
// after its first paint.
class LayoutLog : public QObject {
public:
    LayoutLog(const QString &path, QObject *parent) : QObject(parent), m_path(path) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::Resize && type != QEvent::Show)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        const QString name = widget->objectName();
        if (type == QEvent::Show) {
            if (name == QLatin1String("frmOptions") && widget->isWindow()) {
                QFile f(m_path);
                if (f.open(QIODevice::Append | QIODevice::WriteOnly))
                    f.write(widget->isMinimized() ? "main shown minimised\n" : "main shown\n");
            }
            return false;
        }
        const bool area = type == QEvent::Paint && name == QLatin1String("picView");
        const bool viewer = type == QEvent::Resize && name == QLatin1String("frmView") && widget->isWindow();
        if (!area && !viewer)
            return false;
        QFile f(m_path);
        if (f.open(QIODevice::Append | QIODevice::WriteOnly))
            f.write(QStringLiteral("%1 %2x%3\n")
                        .arg(area ? QStringLiteral("paint") : QStringLiteral("resize"))
                        .arg(widget->width())
                        .arg(widget->height())
                        .toUtf8());
        return false;
    }

private:
    QString m_path;
};

} // namespace

void installTestHooks(core::Engine &engine)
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

    const QString menuLog = qEnvironmentVariable("SORAMINE_MENU_LOG");
    if (!menuLog.isEmpty())
        qApp->installEventFilter(new MenuLog(menuLog, qApp));

    const QString layoutLog = qEnvironmentVariable("SORAMINE_LAYOUT_LOG");
    if (!layoutLog.isEmpty())
        qApp->installEventFilter(new LayoutLog(layoutLog, qApp));
}

} // namespace soramine::app
