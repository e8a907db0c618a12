#pragma once
// System-wide hot keys through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts, version 1), the way to them in a
// Wayland session. The program offers the desktop all its hot-key functions
// at once, each as a shortcut with its caption and, where it has a key, that
// key as the preferred trigger; the desktop answers with the shortcuts it
// bound. A grab holds when its function is among them; a press comes back as
// the portal's Activated signal and is sent to the target as the hot-key
// message, as the X11 grabber does.
//
// The portal asks for a session per binding: a grab of a key the last answer
// did not bind for its function binds every shortcut again in a new session
// (the desktop may show the user a dialog). The shortcuts are offered when
// the session is made too; a portal that binds them then (KDE's) is not asked
// to bind them again. The waits for the portal's answers run a local event
// loop without user input.
#include "platform/key_grabber.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace soramine::platform::portal {

// One shortcut the program offers: its id (the command's), its caption and
// the key it would like, as stored (virtualKey 0: none).
struct PortalShortcut {
    QString id;
    QString description;
    int modifiers = 0;
    int virtualKey = 0;
};

// A key as the shortcuts specification writes a trigger ("CTRL+ALT+a",
// "F8", "SHIFT+Prior"); empty for a key it has no name for.
QString portalTrigger(int modifiers, int virtualKey);

class PortalSession;

class PortalKeyGrabber : public platform::KeyGrabber {
public:
    // The shortcuts to offer (every hot-key function); the shortcut id of a
    // grab's identifier (empty when it has none).
    using Offers = std::function<QList<PortalShortcut>()>;
    using ShortcutOf = std::function<QString(int id)>;

    // A grabber on the session bus; nullptr when there is no session bus.
    static std::unique_ptr<PortalKeyGrabber> create();
    PortalKeyGrabber();
    ~PortalKeyGrabber() override;

    void setShortcuts(Offers offers, ShortcutOf shortcutOf);

    // Whether the portal offers global shortcuts (version 1 or later) and
    // binds the offered ones: true when its answer lists any. Binding nothing
    // (an empty answer) means the desktop does not give this program global
    // shortcuts.
    bool bindOffers();

    bool grab(platform::WindowId target, int id, int modifiers, int virtualKey) override;
    bool release(platform::WindowId target, int id) override;
    GrabRefusal lastRefusal() const override { return m_refusal; }

    // The shortcuts the portal's last answer bound, by id, with the desktop's
    // description of their triggers (possibly empty).
    QList<QPair<QString, QString>> boundShortcuts() const { return m_bound; }
    // How many sessions have been asked for (each binding is one).
    int sessionCount() const { return m_sessions; }

    // How long a portal answer is waited for.
    static constexpr int kCallTimeoutMs = 5000;
    static constexpr int kResponseTimeoutMs = 30000;

private:
    friend class PortalSession;
    struct Grab {
        platform::WindowId target = 0;
        int id = 0;
        int modifiers = 0;
        int virtualKey = 0;
        QString shortcut;
    };
    bool offersShortcuts();
    bool bind(const QString &wantedId, const QString &wantedTrigger);
    bool open(const QString &wantedId, const QString &wantedTrigger);
    void activated(const QString &shortcutId);
    const Grab *grabOf(const QString &shortcutId) const;

    Offers m_offers;
    ShortcutOf m_shortcutOf;
    std::unique_ptr<PortalSession> m_session;
    QList<Grab> m_grabs;
    QList<QPair<QString, QString>> m_bound;
    // Per bound shortcut id: the trigger it was offered with.
    QHash<QString, QString> m_asked;
    GrabRefusal m_refusal = GrabRefusal::Unknown;
    int m_sessions = 0;
    bool m_offered = false; // the portal has global shortcuts
};

} // namespace soramine::platform::portal
