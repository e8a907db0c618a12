#pragma once
// A private session bus for a test program: a dbus-daemon of its own, with
// no services to start on demand (so no desktop service of the machine
// answers), made the session bus of the process before anything uses it.
// Start it before the first QDBusConnection::sessionBus(); it ends with the
// object. And a fake desktop portal on it, a process of its own.
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace soramine::fakes {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                    .arg(m_dir.path())
                    .toUtf8());
        f.close();
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return;
        m_address = m_daemon.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
    }
    ~PrivateSessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    bool running() const { return !m_address.isEmpty(); }
    QByteArray address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_address;
};

// The bus and then the application (QCoreApplication or QApplication) of a
// test program, made before the first test and ended after the last.
template <class Application>
class PrivateBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(m_bus->running()) << "dbus-daemon did not start";
        m_app = std::make_unique<Application>(m_argc, m_argv);
    }
    void TearDown() override
    {
        m_app.reset();
        m_bus.reset();
    }

private:
    int m_argc = 1;
    char m_arg0[5] = "test";
    char *m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<Application> m_app;
};

// The fake portal (tests/platform/portal/fake_portal.cpp) with an answer:
// "all" binds every shortcut offered, "empty" none, "cancel" and "refuse"
// end the binding with responses 1 and 2, "drop=ID" binds all but one,
// "untriggered" lists every shortcut with no trigger, "silent" never
// answers a binding; "once:" before an answer gives it to the next binding
// only, then "all". Its calls are recorded, and it presses a
// shortcut on request. Held ("--hold answer", or hold()), it keeps the
// answers to its sessions and bindings until released; "--hold call" keeps
// the calls' replies too.
class FakePortal {
public:
    static constexpr const char *kControl = "org.soramine.test.FakePortal";

    FakePortal(const QString &program, const QString &answer, const QStringList &more = {})
    {
        m_process.setProgram(program);
        m_process.setArguments(QStringList{QStringLiteral("--answer"), answer} + more);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_process.waitForStarted();
        // Ready once it owns the portal's name.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running && !owned())
            QThread::msleep(10);
    }
    ~FakePortal()
    {
        m_process.terminate();
        m_process.waitForFinished();
        // The name is free again before the next one starts.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && owned())
            QThread::msleep(10);
    }
    bool owned() const
    {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.portal.Desktop"));
        return pid.isValid() && qint64(pid.value()) == m_process.processId();
    }
    QDBusMessage control(const QString &method, const QVariantList &arguments = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                        QStringLiteral("/org/freedesktop/portal/desktop"),
                                                        QLatin1String(kControl), method);
        m.setArguments(arguments);
        return QDBusConnection::sessionBus().call(m);
    }
    // What it was asked, one line a call ("bind ID|description|trigger;…",
    // "session PATH", "close PATH").
    QStringList calls() const { return control(QStringLiteral("Calls")).arguments().value(0).toStringList(); }
    void press(const QString &shortcutId) const { control(QStringLiteral("Activate"), {shortcutId}); }
    void setAnswer(const QString &answer) const { control(QStringLiteral("SetAnswer"), {answer}); }
    void hold(const QString &what = QStringLiteral("answer")) const { control(QStringLiteral("Hold"), {what}); }
    // Gives what was held, and holds no more.
    void release() const { control(QStringLiteral("Release")); }

private:
    QProcess m_process;
};

} // namespace soramine::fakes
