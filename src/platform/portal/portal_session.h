#pragma once
// One session of the desktop portal's global shortcuts: its creation, its
// one binding, the presses of its shortcuts and its end (when it ends).
// Inside this folder only.
#include "portal_key_grabber.h"
#include "portal_wire.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>
#include <QVariantMap>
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
    explicit PortalSession(PortalKeyGrabber &owner) : m_owner(owner), m_bus(QDBusConnection::sessionBus()) {}
    ~PortalSession() override
    {
        if (m_handle.isEmpty())
            return;
        m_bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                         SLOT(activated(QDBusMessage)));
        // Waited for: the next session has the same name, and KDE's portal
        // loses the keys of one made while the old one is still ending.
        m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_handle, kSessionInterface, QStringLiteral("Close")),
                   QDBus::Block, PortalKeyGrabber::kCallTimeoutMs);
    }

    // Opens the session and binds the shortcuts: the bound ones, or nothing
    // when the portal refused or did not answer. The shortcuts go with the
    // creation too: a portal that binds them there (KDE's, which otherwise
    // binds nothing for a program outside a sandbox) answers with them, and
    // is not asked again (its binding opens the desktop's settings).
    std::optional<WireShortcuts> open(const WireShortcuts &shortcuts)
    {
        if (!create(shortcuts))
            return std::nullopt;
        if (!m_created.isEmpty())
            return m_created;
        return bind(shortcuts);
    }

    GrabRefusal refusal() const { return m_refusal; }

public Q_SLOTS:
    void response(const QDBusMessage &message)
    {
        if (message.path() != m_waiting || message.arguments().size() < 2)
            return;
        m_answer = PortalAnswer{message.arguments().at(0).toUInt(), qdbus_cast<QVariantMap>(message.arguments().at(1))};
        if (m_loop)
            m_loop->quit();
    }
    void activated(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() < 2 || args.at(0).value<QDBusObjectPath>().path() != m_handle)
            return;
        m_owner.activated(args.at(1).toString());
    }

private:
    static WireShortcuts shortcutsOf(const QVariantMap &results)
    {
        WireShortcuts list;
        const QVariant v = results.value(QStringLiteral("shortcuts"));
        if (v.userType() == qMetaTypeId<QDBusArgument>())
            v.value<QDBusArgument>() >> list;
        return list;
    }

    bool create(const WireShortcuts &shortcuts)
    {
        // The session's token is the program's name, the same at every start:
        // a desktop may keep the user's settings under it.
        QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("soramine")},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
        const std::optional<PortalAnswer> answer = request(QStringLiteral("CreateSession"), {}, options);
        if (!answer || answer->code != 0)
            return false;
        const QVariant handle = answer->results.value(QStringLiteral("session_handle"));
        // A string by the interface, a path from some portals.
        m_handle = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                       : handle.toString();
        if (m_handle.isEmpty()) {
            m_refusal = GrabRefusal::Declined;
            return false;
        }
        m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                      SLOT(activated(QDBusMessage)));
        m_created = shortcutsOf(answer->results);
        return true;
    }

    std::optional<WireShortcuts> bind(const WireShortcuts &shortcuts)
    {
        const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_handle)), QVariant::fromValue(shortcuts),
                                     QString()};
        const std::optional<PortalAnswer> answer = request(QStringLiteral("BindShortcuts"), arguments, {});
        if (!answer || answer->code != 0)
            return std::nullopt;
        return shortcutsOf(answer->results);
    }

    // Calls a method of the portal that answers through a request object
    // and waits for that answer. The options get the request's token.
    std::optional<PortalAnswer> request(const QString &method, QVariantList arguments, QVariantMap options)
    {
        const QString handle = requestToken();
        options.insert(QStringLiteral("handle_token"), handle);
        arguments.append(options);
        // The request's path is known before the call, so its answer cannot
        // come before we listen.
        const QString expected = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                     .arg(senderElement(m_bus.baseService()), handle);
        listen(expected);
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, PortalKeyGrabber::kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            stopListening();
            m_refusal = GrabRefusal::NoAnswer;
            return std::nullopt;
        }
        const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
        if (path != expected && !m_answer) {
            stopListening();
            listen(path);
        }
        if (!m_answer) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(PortalKeyGrabber::kResponseTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            m_loop = nullptr;
        }
        stopListening();
        std::optional<PortalAnswer> answer = std::exchange(m_answer, std::nullopt);
        if (!answer)
            m_refusal = GrabRefusal::NoAnswer;
        else if (answer->code == 1)
            m_refusal = GrabRefusal::Cancelled;
        else if (answer->code != 0)
            m_refusal = GrabRefusal::Declined;
        return answer;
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
        m_bus.disconnect(kPortalService, m_waiting, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(QDBusMessage)));
        m_waiting.clear();
    }

    PortalKeyGrabber &m_owner;
    QDBusConnection m_bus;
    QString m_handle;
    WireShortcuts m_created; // what the creation bound, if the portal did
    QString m_waiting;
    std::optional<PortalAnswer> m_answer;
    QEventLoop *m_loop = nullptr;
    GrabRefusal m_refusal = GrabRefusal::Unknown;
};

} // namespace soramine::platform::portal
