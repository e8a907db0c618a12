#include "app/test_hooks.h"

#include "core/engine.h"
#include "core/run_state.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace soramine::app {

namespace {

void appendLine(const QString &path, const QByteArray &line)
{
    QFile f(path);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly))
        f.write(line + '\n');
}

// An application event filter that appends the line `lineOf` makes of an
// event to a file (nothing for an empty line).
class EventLog : public QObject {
public:
    using LineOf = QByteArray (*)(QObject *watched, QEvent *event);
    EventLog(const QString &path, LineOf lineOf, QObject *parent) : QObject(parent), m_path(path), m_lineOf(lineOf) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QByteArray line = m_lineOf(watched, event);
        if (!line.isEmpty())
            appendLine(m_path, line);
        return false;
    }

private:
    QString m_path;
    LineOf m_lineOf;
};

// Every menu that is shown or hidden, so that a test presses an item's key
// only once its menu is open.
QByteArray menuLine(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *menu = qobject_cast<QMenu *>(watched);
    if ((type != QEvent::Show && type != QEvent::Hide) || !menu)
        return {};
    QString name = menu->objectName();
    if (name.isEmpty())
        name = menu->title();
    if (name.isEmpty() && menu->parent())
        name = menu->parent()->objectName();
    return (type == QEvent::Show ? "show " : "hide ") + name.toUtf8();
}

// The viewer's client size at each resize and the picture area's at each
// paint, so that a test sees whether the viewer was laid out again after
// its first paint; and the main window being shown.
QByteArray layoutLine(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *widget = qobject_cast<QWidget *>(watched);
    if ((type != QEvent::Paint && type != QEvent::Resize && type != QEvent::Show) || !widget)
        return {};
    const QString name = widget->objectName();
    if (type == QEvent::Show) {
        if (name == QLatin1String("frmOptions") && widget->isWindow())
            return widget->isMinimized() ? "main shown minimised" : "main shown";
        return {};
    }
    const bool area = type == QEvent::Paint && name == QLatin1String("picView");
    const bool viewer = type == QEvent::Resize && name == QLatin1String("frmView") && widget->isWindow();
    if (!area && !viewer)
        return {};
    return QStringLiteral("%1 %2x%3")
        .arg(area ? QStringLiteral("paint") : QStringLiteral("resize"))
        .arg(widget->width())
        .arg(widget->height())
        .toUtf8();
}

// The text of every named label when it comes into view (a page of the main
// window, a note shown only on some desktops).
QByteArray labelLine(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (event->type() != QEvent::Show || !label || label->objectName().isEmpty() || !label->isVisible())
        return {};
    return label->objectName().toUtf8() + '\t'
        + label->text().replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8();
}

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
            appendLine(stateLog, line.toUtf8());
        });
    }

    const QString focusLog = qEnvironmentVariable("SORAMINE_FOCUS_LOG");
    if (!focusLog.isEmpty()) {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [focusLog](QWidget *, QWidget *now) {
            if (now)
                appendLine(focusLog, "focus=" + now->objectName().toUtf8());
        });
    }

    const QString menuLog = qEnvironmentVariable("SORAMINE_MENU_LOG");
    if (!menuLog.isEmpty())
        qApp->installEventFilter(new EventLog(menuLog, menuLine, qApp));

    const QString layoutLog = qEnvironmentVariable("SORAMINE_LAYOUT_LOG");
    if (!layoutLog.isEmpty())
        qApp->installEventFilter(new EventLog(layoutLog, layoutLine, qApp));

    const QString labelLog = qEnvironmentVariable("SORAMINE_LABEL_LOG");
    if (!labelLog.isEmpty())
        qApp->installEventFilter(new EventLog(labelLog, labelLine, qApp));
}

} // namespace soramine::app
