#include "portal_key_grabber.h"

#include "portal_session.h"
#include "portal_wire.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>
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

bool PortalKeyGrabber::bindOffers()
{
    if (m_loop)
        return false;
    return bind(QString(), QString()) && !m_bound.isEmpty();
}

void PortalKeyGrabber::bindOffersLater(std::function<void(bool)> done)
{
    bindLater(QString(), QString(), [this, done = std::move(done)](bool bound) {
        // Called back from the event loop, not from inside the session's
        // handler: the caller may bind again (and so end that session).
        const bool any = bound && !m_bound.isEmpty();
        QTimer::singleShot(0, &m_context, [this, serial = m_serial, any, done] {
            if (serial == m_serial)
                done(any);
        });
    });
}

void PortalKeyGrabber::abandon()
{
    ++m_serial;
    if (!m_opening && !m_loop)
        return;
    m_opening.reset();
    m_refusal = GrabRefusal::Ended;
    if (m_loop)
        m_loop->quit();
}

const PortalKeyGrabber::Grab *PortalKeyGrabber::grabOf(const QString &shortcutId) const
{
    const auto it =
        std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab &g) { return g.shortcut == shortcutId; });
    return it == m_grabs.end() ? nullptr : &*it;
}

// Binds every offered shortcut, waiting for the answer and for the grabbed
// keys bound again after a refusal.
bool PortalKeyGrabber::bind(const QString &wantedId, const QString &wantedTrigger)
{
    std::optional<bool> result;
    bindLater(wantedId, wantedTrigger, [&result](bool bound) { result = bound; });
    waitForBindings();
    return result.value_or(false);
}

// The wait takes the user's input: the windows go on working while the
// desktop shows its dialog. It ends with the bindings, with abandon, or with
// the application's exit (which ends every event loop); a binding then still
// under way is dropped.
void PortalKeyGrabber::waitForBindings()
{
    while (m_opening) {
        QEventLoop loop;
        m_loop = &loop;
        m_woken = false;
        loop.exec();
        m_loop = nullptr;
        if (!m_woken) {
            m_opening.reset();
            m_refusal = GrabRefusal::Ended;
            return;
        }
    }
}

namespace {

// Records an answer's shortcuts: each bound, and the trigger it was asked
// with where it has a key.
void takeBound(const WireShortcuts &bound, const QHash<QString, QString> &asked, QList<QPair<QString, QString>> &listed,
               QHash<QString, QString> &keyed)
{
    for (const WireShortcut &s : bound) {
        if (!asked.contains(s.id))
            continue; // not one of ours
        const QString how = s.info.value(QStringLiteral("trigger_description")).toString();
        listed.append({s.id, how});
        // Listed with no trigger, where a key was asked for: no key acts
        // (KDE's keeps the key a shortcut first had, none once its session
        // ended, whatever is asked later).
        if (how.isEmpty() && s.info.contains(QStringLiteral("trigger_description")) && !asked.value(s.id).isEmpty())
            continue;
        keyed.insert(s.id, asked.value(s.id));
    }
}

} // namespace

// Binds every offered shortcut in a new session: the wanted one with the
// wanted trigger, the grabbed ones with theirs, the rest with their stored
// keys. The session's name is always the same, so the old session ends
// first; when the new one binds nothing, the grabbed keys are bound again
// without the wanted one. A binding under way is dropped with its answer.
void PortalKeyGrabber::bindLater(const QString &wantedId, const QString &wantedTrigger, std::function<void(bool)> done,
                                 const QString &closing)
{
    m_opening.reset();
    if (!m_offers) {
        done(false);
        return;
    }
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
    const QString old = m_session ? m_session->takeHandle() : closing;
    m_session.reset();
    m_bound.clear();
    m_asked.clear();
    ++m_sessions;
    m_opening = std::make_unique<PortalSession>(*this);
    m_opening->open(offered, !m_offered, old,
                    [this, asked, wantedId, done = std::move(done)](std::optional<WireShortcuts> bound) {
                        // Kept until the next binding: its call is on the stack.
                        std::unique_ptr<PortalSession> session = std::move(m_opening);
                        if (!bound || bound->isEmpty()) {
                            m_refusal = bound ? GrabRefusal::Declined : session->refusal();
                            const QString handle = session->takeHandle();
                            m_spent = std::move(session);
                            if (!wantedId.isEmpty() && !m_grabs.isEmpty()) {
                                const GrabRefusal refusal = m_refusal;
                                bindLater(
                                    QString(), QString(), [this, refusal](bool) { m_refusal = refusal; }, handle);
                            } else if (!handle.isEmpty()) {
                                QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
                                    kPortalService, handle, kSessionInterface, QStringLiteral("Close")));
                            }
                            done(false);
                        } else {
                            m_session = std::move(session);
                            takeBound(*bound, asked, m_bound, m_asked);
                            done(true);
                        }
                        if (m_loop) {
                            m_woken = true;
                            m_loop->quit();
                        }
                    });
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
        if (m_loop) { // another grab waits for the portal
            m_refusal = GrabRefusal::NoAnswer;
            return false;
        }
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

void PortalKeyGrabber::endIdleSession()
{
    if (!m_grabs.isEmpty())
        return;
    m_session.reset();
    m_bound.clear();
    m_asked.clear();
}

bool PortalKeyGrabber::release(platform::WindowId, int id)
{
    const auto it = std::find_if(m_grabs.begin(), m_grabs.end(), [id](const Grab &g) { return g.id == id; });
    if (it == m_grabs.end())
        return false;
    m_grabs.erase(it);
    // With nothing grabbed the desktop gets its keys back: the session ends.
    endIdleSession();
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
