#include "portal_key_grabber.h"

#include "portal_session.h"
#include "portal_wire.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <algorithm>
#include <optional>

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
