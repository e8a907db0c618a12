// A desktop portal with only the global shortcuts (version 1) for tests, on
// the session bus: sessions, one binding each, answered through request
// objects as the portal does, and the presses of its shortcuts on request
// (org.soramine.test.FakePortal: Activate, SetAnswer, Calls, Hold, Release).
// Held, it keeps its answers to sessions and bindings (a dialog the user
// leaves open: "answer") or its replies too (a portal that hangs: "call")
// until told to give them.
#include "platform/portal/portal_wire.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace soramine::platform::portal;

namespace {

// Answers the calls for the portal path and for the paths below it, where its sessions live. Each
// call is sorted by interface and member; a binding goes through take, which records it and picks
// the shortcuts, and its reply and Response go out through deliver. Activate then reads the
// bindings that take left behind.
class FakePortal : public QDBusVirtualObject {
public:
    FakePortal(QString answer, uint version, bool atCreation, QString hold)
        : m_answer(std::move(answer)), m_version(version), m_atCreation(atCreation), m_hold(std::move(hold))
    {}

    QString introspect(const QString &) const override { return QString(); }

    // Returning true tells Qt that the call was dealt with; false leaves it to Qt to answer with
    // an error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QString iface = message.interface();
        const QVariantList args = message.arguments();
        if (iface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            // The first argument is the interface asked about. The property's name is not looked
            // at, so any property of the shortcuts interface reads as the version.
            if (args.value(0).toString() != kShortcutsInterface)
                return connection.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                             QStringLiteral("no such interface")));
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_version))));
        }
        if (iface == kSessionInterface && member == QLatin1String("Close")) {
            m_calls << QStringLiteral("close ") + message.path();
            // The call is made on the session's own path, which is also the key of its bindings.
            // Once removed, the session gets no more Activated signals.
            m_bound.remove(message.path());
            return connection.send(message.createReply());
        }
        if (iface == QLatin1String("org.soramine.test.FakePortal"))
            return control(message, connection);
        if (iface != kShortcutsInterface)
            return false;
        const QString sender = senderElement(message.service());
        if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            // The path follows from the sender and the token the caller chose, so a caller can
            // listen for the Response before it makes the call.
            const QString request = requestPath(sender, options);
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                        .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            m_calls << QStringLiteral("session ") + session;
            QVariantMap results{{QStringLiteral("session_handle"), session}};
            // As KDE's: the shortcuts offered with the creation are bound then.
            if (m_atCreation) {
                WireShortcuts offered;
                // A value nested in the options arrives still packed as a QDBusArgument and has to
                // be unpacked into the list.
                options.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> offered;
                const WireShortcuts bound = take(session, offered, QStringLiteral("create "));
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
            }
            // The code is 0 here whatever answer is set. A cancelled or refused binding at
            // creation shows only as an empty list of shortcuts.
            deliver(connection, message, request, 0, results);
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            // The arguments are the session, the shortcuts, the parent window, which is not read,
            // and the options with the token.
            const QString session = args.value(0).value<QDBusObjectPath>().path();
            WireShortcuts offered;
            args.value(1).value<QDBusArgument>() >> offered;
            const QString request = requestPath(sender, qdbus_cast<QVariantMap>(args.value(3)));
            const WireShortcuts bound = take(session, offered, QStringLiteral("bind "));
            // Taken from m_lastAnswer because take may have used up a "once:" answer and set
            // m_answer back to "all".
            const QString answer = m_lastAnswer;
            // The caller gets its request path but no Response ever follows. This goes past
            // deliver, so holding has no effect on it.
            if (answer == QLatin1String("silent")) {
                connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
                return true;
            }
            // The portal's response codes: 1 when the user cancelled, 2 when it ended in another
            // way, 0 for success. Only a success carries the shortcuts.
            const uint code = answer == QLatin1String("cancel") ? 1 : answer == QLatin1String("refuse") ? 2 : 0;
            deliver(connection, message, request, code,
                    code ? QVariantMap() : QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
            return true;
        }
        return false;
    }

private:
    // The test's own interface.
    bool control(const QDBusMessage &message, const QDBusConnection &connection)
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // The record is never cleared, so a test sees the calls from the start, in order, each
        // beginning with session, create, bind or close.
        if (member == QLatin1String("Calls"))
            return connection.send(message.createReply(m_calls));
        if (member == QLatin1String("Hold")) {
            m_hold = args.value(0).toString();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("Release")) {
            // Holding ends first, so calls that come after the release are answered at once.
            m_hold.clear();
            // The list is emptied before its entries run, so each is given once, in the order the
            // calls came.
            const std::vector<std::function<void()>> held = std::exchange(m_held, {});
            for (const auto &give : held)
                give();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("SetAnswer")) {
            // Counts from the next binding on; answers already held keep the result they were made
            // with.
            m_answer = args.value(0).toString();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("Activate")) {
            // Every open session that bound the shortcut hears of it.
            const QString id = args.value(0).toString();
            for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
                if (!it.value().contains(id))
                    continue;
                QDBusMessage s =
                    QDBusMessage::createSignal(kPortalPath, kShortcutsInterface, QStringLiteral("Activated"));
                // The signal's arguments: the session, the shortcut's id, a time stamp, here 0,
                // and empty options.
                s << QVariant::fromValue(QDBusObjectPath(it.key())) << id << QVariant::fromValue(qulonglong(0))
                  << QVariantMap();
                connection.send(s);
            }
            return connection.send(message.createReply());
        }
        return false;
    }

    // Records a binding and answers it as told: the shortcuts bound.
    WireShortcuts take(const QString &session, const WireShortcuts &offered, const QString &what)
    {
        QString answer = m_answer;
        // An answer for one binding: "once:cancel" cancels this one and leaves "all" for the next.
        // 5 is the length of the prefix.
        if (answer.startsWith(QLatin1String("once:"))) {
            answer = answer.mid(5);
            m_answer = QStringLiteral("all");
        }
        QStringList line;
        WireShortcuts bound;
        for (const WireShortcut &s : offered) {
            const QString trigger = s.info.value(QStringLiteral("preferred_trigger")).toString();
            // Recorded as id|description|trigger, one for each shortcut offered, whether or not it
            // gets bound.
            line << s.id + QLatin1Char('|') + s.info.value(QStringLiteral("description")).toString() + QLatin1Char('|')
                    + trigger;
            // "drop=ID" binds every shortcut but the one named: with a and b offered, "drop=a"
            // binds b. "untriggered" binds them all but reports an empty trigger. With any other
            // answer nothing is bound.
            if (answer == QLatin1String("all") || answer == QLatin1String("untriggered")
                || (answer.startsWith(QLatin1String("drop=")) && s.id != answer.mid(5)))
                bound.append({s.id,
                              {{QStringLiteral("description"), s.info.value(QStringLiteral("description"))},
                               {QStringLiteral("trigger_description"),
                                answer == QLatin1String("untriggered") ? QString() : trigger}}});
        }
        m_calls << what + session + QLatin1Char(' ') + line.join(QLatin1Char(';'));
        // Kept without its "once:", so BindShortcuts can compare it directly.
        m_lastAnswer = answer;
        if (answer == QLatin1String("cancel") || answer == QLatin1String("refuse") || answer == QLatin1String("silent"))
            bound.clear();
        // Adds to what the session has bound already; a later binding does not take earlier
        // shortcuts away.
        for (const WireShortcut &s : std::as_const(bound))
            m_bound[session].insert(s.id);
        return bound;
    }

    static QString requestPath(const QString &sender, const QVariantMap &options)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    }
    // The call's reply and the request's answer, now or when released.
    void deliver(const QDBusConnection &connection, const QDBusMessage &message, const QString &request, uint code,
                 const QVariantMap &results)
    {
        // Both steps capture copies, since they may run long after this call has returned and its
        // arguments are gone.
        const auto reply = [connection, message, request] {
            QDBusConnection(connection).send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        };
        const auto answer = [connection, to = message.service(), request, code, results] {
            respond(connection, to, request, code, results);
        };
        if (m_hold == QLatin1String("call")) {
            // Tells Qt that the reply comes later. It is then sent by the held function, followed
            // by the answer, so the order stays the same as without holding.
            message.setDelayedReply(true);
            m_held.emplace_back([reply, answer] {
                reply();
                answer();
            });
            return;
        }
        // Unless whole calls are held, the caller has its reply at once, and "answer" keeps back
        // the Response alone.
        reply();
        if (m_hold == QLatin1String("answer"))
            m_held.emplace_back(answer);
        else
            answer();
    }
    // The answer comes after the call's reply, as the portal's does.
    static void respond(const QDBusConnection &connection, const QString &to, const QString &request, uint code,
                        const QVariantMap &results)
    {
        // A timer of 0 runs when control is back in the event loop, after the reply has been sent.
        QTimer::singleShot(0, [connection, to, request, code, results] {
            // Sent from the request's path to the caller alone, not to everyone on the bus.
            QDBusMessage s =
                QDBusMessage::createTargetedSignal(to, request, kRequestInterface, QStringLiteral("Response"));
            s << code << results;
            QDBusConnection(connection).send(s);
        });
    }

    // "all", "untriggered", "drop=ID", "cancel", "refuse" or "silent", with "once:" before it to
    // count for a single binding.
    QString m_answer;
    uint m_version;
    bool m_atCreation;
    QString m_hold;                            // "", "answer" or "call"
    std::vector<std::function<void()>> m_held; // what a release gives
    QString m_lastAnswer;                      // the answer the last binding had
    // From the session's path to the ids bound there; a session without bindings has no entry.
    QHash<QString, QSet<QString>> m_bound;     // per open session
    QStringList m_calls;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString answer = QStringLiteral("all");
    uint version = 1;
    bool atCreation = false;
    QString hold;
    const QStringList args = app.arguments();
    // Options come in pairs of name and value. A last name without a value is left out, and an
    // unknown name is skipped together with its value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--answer"))
            answer = args[i + 1];
        else if (args[i] == QLatin1String("--version"))
            version = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--bind-at-creation"))
            atCreation = args[i + 1] == QLatin1String("yes");
        else if (args[i] == QLatin1String("--hold"))
            hold = args[i + 1];
    }
    // Has to come before the first call is handled, because the shortcut lists travel as types
    // that QtDBus must know.
    registerWireTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal(answer, version, atCreation, hold);
    // The object is in place before the name is taken, so a client that waits for the name finds
    // the portal ready. SubPath brings in calls to the session paths below it, such as Close.
    if (!bus.registerVirtualObject(kPortalPath, &portal, QDBusConnection::SubPath)
        || !bus.registerService(kPortalService)) {
        std::fprintf(stderr, "fake_portal: cannot take the portal's name\n");
        // The name may already belong to another portal on this bus; ending here keeps a test from
        // waiting on a portal that never serves.
        return 1;
    }
    return app.exec();
}
