#pragma once
// One session of the desktop portal's global shortcuts: its creation, its
// one binding, the presses of its shortcuts and its end (when it ends).
// Every call is asynchronous: nothing here waits. Inside this folder only.
#include "portal_key_grabber.h"
#include "portal_wire.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

namespace soramine::platform::portal {

// A request's token: the last element of its object path.
inline QString requestToken() { return QStringLiteral("soramine%1").arg(QRandomGenerator::global()->generate()); }

// A portal's answer to a request: the response code (0 done, 1 cancelled by
// the user, 2 otherwise ended) and its results.
struct PortalAnswer {
    uint code = 2;
    QVariantMap results;
};

class PortalSession : public QObject {
    Q_OBJECT
public:
    // The bound shortcuts, or nothing when the portal refused or did not answer.
    using Done = std::function<void(std::optional<WireShortcuts>)>;

    explicit PortalSession(PortalKeyGrabber &owner) : m_owner(owner), m_bus(QDBusConnection::sessionBus()) {}
    ~PortalSession() override
    {
        // Not waited for: the program may be ending, and a portal that hangs
        // must not hold it. A next session waits for the close itself.
        const QString handle = takeHandle();
        if (!handle.isEmpty())
            m_bus.send(closeCall(handle));
    }

    // Opens the session and binds the shortcuts, then calls done (never
    // before open returns; never once the session is gone). Asks first
    // whether the portal has global shortcuts (when checkVersion), and ends
    // the session closing (the last one, which has the same name: KDE's
    // portal loses the keys of one made while the old one is still ending).
    // The shortcuts go with the creation too: a portal that binds them there
    // (KDE's, which otherwise binds nothing for a program outside a sandbox)
    // answers with them, and is not asked again (its binding opens the
    // desktop's settings).
    void open(WireShortcuts shortcuts, bool checkVersion, const QString &closing, Done done)
    {
        m_shortcuts = std::move(shortcuts);
        m_done = std::move(done);
        if (checkVersion)
            askVersion(closing);
        else
            closeThenCreate(closing);
    }

    GrabRefusal refusal() const { return m_refusal; }
    // The session's handle, which this object no longer closes nor hears.
    QString takeHandle()
    {
        if (!m_handle.isEmpty())
            m_bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                             SLOT(activated(QDBusMessage)));
        return std::exchange(m_handle, QString());
    }

public Q_SLOTS:
    void response(const QDBusMessage &message)
    {
        if (message.path() != m_waiting || message.arguments().size() < 2)
            return;
        m_answer = PortalAnswer{message.arguments().at(0).toUInt(), qdbus_cast<QVariantMap>(message.arguments().at(1))};
        if (m_replied)
            answered();
    }
    void activated(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() < 2 || args.at(0).value<QDBusObjectPath>().path() != m_handle)
            return;
        m_owner.activated(args.at(1).toString());
    }

private:
    static QDBusMessage closeCall(const QString &handle)
    {
        return QDBusMessage::createMethodCall(kPortalService, handle, kSessionInterface, QStringLiteral("Close"));
    }
    static WireShortcuts shortcutsOf(const QVariantMap &results)
    {
        WireShortcuts list;
        const QVariant v = results.value(QStringLiteral("shortcuts"));
        if (v.userType() == qMetaTypeId<QDBusArgument>())
            v.value<QDBusArgument>() >> list;
        return list;
    }
    // Calls on the bus and runs then with the reply (an error one when the
    // call fails or times out). The watcher goes with this object.
    void call(const QDBusMessage &message, std::function<void(const QDBusMessage &)> then)
    {
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, PortalKeyGrabber::kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [then = std::move(then)](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    then(w->reply());
                });
    }
    void finish(std::optional<WireShortcuts> bound)
    {
        if (m_done)
            std::exchange(m_done, nullptr)(std::move(bound));
    }
    void fail(GrabRefusal refusal)
    {
        m_refusal = refusal;
        finish(std::nullopt);
    }

    void askVersion(const QString &closing)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kShortcutsInterface, QStringLiteral("version")});
        call(get, [this, closing](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
                || reply.arguments().at(0).value<QDBusVariant>().variant().toUInt() < 1)
                return fail(GrabRefusal::NoAnswer);
            m_owner.m_offered = true;
            closeThenCreate(closing);
        });
    }
    void closeThenCreate(const QString &closing)
    {
        if (closing.isEmpty())
            return create();
        // Its reply, an error or none in time: the old session has ended.
        call(closeCall(closing), [this](const QDBusMessage &) { create(); });
    }
    void create()
    {
        // The session's token is the program's name, the same at every start:
        // a desktop may keep the user's settings under it.
        QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("soramine")},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(m_shortcuts)}};
        request(QStringLiteral("CreateSession"), {}, options, [this](const PortalAnswer &answer) {
            const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
            // A string by the interface, a path from some portals.
            m_handle = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                           : handle.toString();
            if (m_handle.isEmpty())
                return fail(GrabRefusal::Declined);
            m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                          SLOT(activated(QDBusMessage)));
            const WireShortcuts created = shortcutsOf(answer.results);
            if (!created.isEmpty())
                return finish(created);
            bind();
        });
    }
    void bind()
    {
        const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_handle)), QVariant::fromValue(m_shortcuts),
                                     QString()};
        request(QStringLiteral("BindShortcuts"), arguments, {},
                [this](const PortalAnswer &answer) { finish(shortcutsOf(answer.results)); });
    }

    // Calls a method of the portal that answers through a request object;
    // then runs with a successful answer, or the session fails. The options
    // get the request's token.
    void request(const QString &method, QVariantList arguments, QVariantMap options,
                 std::function<void(const PortalAnswer &)> then)
    {
        const QString handle = requestToken();
        options.insert(QStringLiteral("handle_token"), handle);
        arguments.append(options);
        // The request's path is known before the call, so its answer cannot
        // come before we listen.
        const QString expected = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                     .arg(senderElement(m_bus.baseService()), handle);
        m_then = std::move(then);
        m_replied = false;
        listen(expected);
        QDBusMessage message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
        message.setArguments(arguments);
        call(message, [this, expected](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                stopListening();
                return fail(GrabRefusal::NoAnswer);
            }
            m_replied = true;
            const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
            if (path != expected && !m_answer) {
                stopListening();
                listen(path);
            }
            if (m_answer)
                return answered();
            // A desktop may show the user a dialog first: a long wait, in
            // the background.
            m_timeout.setSingleShot(true);
            m_timeout.callOnTimeout(this, [this] {
                stopListening();
                fail(GrabRefusal::NoAnswer);
            });
            m_timeout.start(PortalKeyGrabber::kResponseTimeoutMs);
        });
    }
    void answered()
    {
        m_timeout.stop();
        m_timeout.disconnect();
        stopListening();
        const PortalAnswer answer = *std::exchange(m_answer, std::nullopt);
        if (answer.code == 1)
            return fail(GrabRefusal::Cancelled);
        if (answer.code != 0)
            return fail(GrabRefusal::Declined);
        std::exchange(m_then, nullptr)(answer);
    }
    void listen(const QString &path)
    {
        m_waiting = path;
        m_answer.reset();
        m_bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(response(QDBusMessage)));
    }
    void stopListening()
    {
        if (m_waiting.isEmpty())
            return;
        m_bus.disconnect(kPortalService, m_waiting, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(QDBusMessage)));
        m_waiting.clear();
    }

    PortalKeyGrabber &m_owner;
    QDBusConnection m_bus;
    QString m_handle;
    WireShortcuts m_shortcuts;
    Done m_done;
    std::function<void(const PortalAnswer &)> m_then;
    QString m_waiting;
    bool m_replied = false;
    std::optional<PortalAnswer> m_answer;
    QTimer m_timeout;
    GrabRefusal m_refusal = GrabRefusal::Unknown;
};

} // namespace soramine::platform::portal
