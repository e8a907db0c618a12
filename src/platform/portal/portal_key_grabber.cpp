#include "portal_key_grabber.h"

#include "portal_wire.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace soramine::platform::portal {

namespace {

struct KeyName {
    int virtualKey;
    const char *name;
};
// The named keys of the hot-key page as xkbcommon names them.
constexpr KeyName kKeyNames[] = {
    {8, "BackSpace"}, {9, "Tab"},    {19, "Pause"},  {27, "Escape"}, {32, "space"},     {33, "Prior"},
    {34, "Next"},     {35, "End"},   {36, "Home"},   {37, "Left"},   {38, "Up"},        {39, "Right"},
    {40, "Down"},     {42, "Print"}, {45, "Insert"}, {46, "Delete"}, {144, "Num_Lock"}, {145, "Scroll_Lock"}};

QString token() { return QStringLiteral("soramine%1").arg(QRandomGenerator::global()->generate()); }

// A portal's answer to a request: the response code (0 done, 1 cancelled by
// the user, 2 otherwise ended) and its results.
struct Answer {
    uint code = 2;
    QVariantMap results;
};

} // namespace

QString portalTrigger(int modifiers, int virtualKey)
{
    QString key;
    if (virtualKey >= 112 && virtualKey <= 123)
        key = QStringLiteral("F%1").arg(virtualKey - 111);
    else if (virtualKey >= 'A' && virtualKey <= 'Z')
        key = QChar(virtualKey - 'A' + 'a');
    else if (virtualKey >= '0' && virtualKey <= '9')
        key = QChar(virtualKey);
    else {
        const auto *it = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                      [virtualKey](const KeyName &k) { return k.virtualKey == virtualKey; });
        if (it == std::end(kKeyNames))
            return QString();
        key = QLatin1String(it->name);
    }
    QString trigger;
    if (modifiers & platform::KeyModCtrl)
        trigger += QLatin1String("CTRL+");
    if (modifiers & platform::KeyModAlt)
        trigger += QLatin1String("ALT+");
    if (modifiers & platform::KeyModShift)
        trigger += QLatin1String("SHIFT+");
    if (modifiers & platform::KeyModWindows)
        trigger += QLatin1String("LOGO+");
    return trigger + key;
}

// One session of the portal: its creation, its one binding, the presses of
// its shortcuts and its end.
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
        m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_handle, kSessionInterface, QStringLiteral("Close")),
                   QDBus::NoBlock);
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
        m_answer = Answer{message.arguments().at(0).toUInt(), qdbus_cast<QVariantMap>(message.arguments().at(1))};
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
        const std::optional<Answer> answer = request(QStringLiteral("CreateSession"), {}, options);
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
        const std::optional<Answer> answer = request(QStringLiteral("BindShortcuts"), arguments, {});
        if (!answer || answer->code != 0)
            return std::nullopt;
        return shortcutsOf(answer->results);
    }

    // Calls a method of the portal that answers through a request object
    // and waits for that answer. The options get the request's token.
    std::optional<Answer> request(const QString &method, QVariantList arguments, QVariantMap options)
    {
        const QString handle = token();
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
        std::optional<Answer> answer = std::exchange(m_answer, std::nullopt);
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
    std::optional<Answer> m_answer;
    QEventLoop *m_loop = nullptr;
    GrabRefusal m_refusal = GrabRefusal::Unknown;
};

std::unique_ptr<PortalKeyGrabber> PortalKeyGrabber::create()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return nullptr;
    return std::make_unique<PortalKeyGrabber>();
}

PortalKeyGrabber::PortalKeyGrabber() { registerWireTypes(); }

PortalKeyGrabber::~PortalKeyGrabber() = default;

void PortalKeyGrabber::setShortcuts(Offers offers, ShortcutOf shortcutOf)
{
    m_offers = std::move(offers);
    m_shortcutOf = std::move(shortcutOf);
}

bool PortalKeyGrabber::offersShortcuts()
{
    if (m_offered)
        return true;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kShortcutsInterface, QStringLiteral("version")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || reply.arguments().at(0).value<QDBusVariant>().variant().toUInt() < 1) {
        m_refusal = GrabRefusal::NoAnswer;
        return false;
    }
    m_offered = true;
    return true;
}

bool PortalKeyGrabber::bindOffers() { return bind(QString(), QString()) && !m_bound.isEmpty(); }

const PortalKeyGrabber::Grab *PortalKeyGrabber::grabOf(const QString &shortcutId) const
{
    const auto it =
        std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab &g) { return g.shortcut == shortcutId; });
    return it == m_grabs.end() ? nullptr : &*it;
}

// Binds every offered shortcut in a new session: the wanted one with the
// wanted trigger, the grabbed ones with theirs, the rest with their stored
// keys. The session's name is always the same, so the old session ends
// first; when the new one binds nothing, the grabbed keys are bound again
// without the wanted one.
bool PortalKeyGrabber::bind(const QString &wantedId, const QString &wantedTrigger)
{
    if (!m_offers || !offersShortcuts())
        return false;
    if (!open(wantedId, wantedTrigger)) {
        const GrabRefusal refusal = m_refusal;
        if (!wantedId.isEmpty() && !m_grabs.isEmpty())
            open(QString(), QString());
        m_refusal = refusal;
        return false;
    }
    return true;
}

bool PortalKeyGrabber::open(const QString &wantedId, const QString &wantedTrigger)
{
    WireShortcuts offered;
    QHash<QString, QString> asked;
    for (const PortalShortcut &s : m_offers()) {
        QString trigger = portalTrigger(s.modifiers, s.virtualKey);
        if (s.id == wantedId)
            trigger = wantedTrigger;
        else if (const Grab *g = grabOf(s.id))
            trigger = portalTrigger(g->modifiers, g->virtualKey);
        QVariantMap info{{QStringLiteral("description"), s.description}};
        if (!trigger.isEmpty())
            info.insert(QStringLiteral("preferred_trigger"), trigger);
        offered.append({s.id, info});
        asked.insert(s.id, trigger);
    }
    m_session.reset();
    m_bound.clear();
    m_asked.clear();
    ++m_sessions;
    auto session = std::make_unique<PortalSession>(*this);
    const std::optional<WireShortcuts> bound = session->open(offered);
    if (!bound || bound->isEmpty()) {
        m_refusal = bound ? GrabRefusal::Declined : session->refusal();
        return false;
    }
    m_session = std::move(session);
    for (const WireShortcut &s : std::as_const(*bound)) {
        if (!asked.contains(s.id))
            continue; // not one of ours
        const QString how = s.info.value(QStringLiteral("trigger_description")).toString();
        m_bound.append({s.id, how});
        // Listed with no trigger, where a key was asked for: no key acts
        // (KDE's keeps the key a shortcut first had, none once its session
        // ended, whatever is asked later).
        if (how.isEmpty() && s.info.contains(QStringLiteral("trigger_description")) && !asked.value(s.id).isEmpty())
            continue;
        m_asked.insert(s.id, asked.value(s.id));
    }
    return true;
}

bool PortalKeyGrabber::grab(platform::WindowId target, int id, int modifiers, int virtualKey)
{
    m_refusal = GrabRefusal::Unknown;
    const QString shortcut = m_shortcutOf ? m_shortcutOf(id) : QString();
    const QString trigger = portalTrigger(modifiers, virtualKey);
    if (shortcut.isEmpty() || trigger.isEmpty() || grabOf(shortcut)
        || std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab &g) {
               return g.id == id || portalTrigger(g.modifiers, g.virtualKey) == trigger;
           }))
        return false;
    const auto boundAsAsked = [&] {
        return m_session && m_asked.contains(shortcut) && m_asked.value(shortcut) == trigger;
    };
    if (!boundAsAsked()) {
        if (!bind(shortcut, trigger))
            return false;
        if (!boundAsAsked()) {
            m_refusal = GrabRefusal::Declined;
            return false;
        }
    }
    m_grabs.append({target, id, modifiers, virtualKey, shortcut});
    return true;
}

bool PortalKeyGrabber::release(platform::WindowId, int id)
{
    const auto it = std::find_if(m_grabs.begin(), m_grabs.end(), [id](const Grab &g) { return g.id == id; });
    if (it == m_grabs.end())
        return false;
    m_grabs.erase(it);
    // With nothing grabbed the desktop gets its keys back: the session ends.
    if (m_grabs.isEmpty()) {
        m_session.reset();
        m_bound.clear();
        m_asked.clear();
    }
    return true;
}

void PortalKeyGrabber::activated(const QString &shortcutId)
{
    if (const Grab *g = grabOf(shortcutId)) {
        const Grab grab = *g; // the message may release it
        platform::sendWindowMessage(grab.target, platform::kWmHotKey, grab.id,
                                    platform::makeLong(grab.modifiers, grab.virtualKey));
    }
}

} // namespace soramine::platform::portal

#include "portal_key_grabber.moc"
