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
// to bind them again. The portal is asked in the background; only a grab
// that needs a new binding waits for it, in a local event loop that goes on
// taking the user's input.
#include "platform/key_grabber.h"

#include <QEventLoop>
#include <QHash>
#include <QObject>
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

// A key written as a portal trigger ("CTRL+ALT+a", "F8", "SHIFT+Prior");
// empty for a key it has no name for.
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
    // shortcuts. Asked in the background: done is called with the answer,
    // and never once the grabber is gone, abandon is called or another
    // binding is asked meanwhile (a portal that never answers never calls it
    // but with false after kResponseTimeoutMs).
    void bindOffersLater(std::function<void(bool)> done);
    // The same, waited for.
    bool bindOffers();
    // Drops the binding under way and its answer, and ends a wait for it
    // (the program is ending): the grab waiting fails with GrabRefusal::Ended.
    void abandon();
    // Ends the session when nothing is grabbed (the desktop has its keys
    // back); a later grab binds again.
    void endIdleSession();
    // Whether a binding is under way; whether a grab waits for it.
    bool bindingUnderWay() const { return m_opening != nullptr; }
    bool waiting() const { return m_loop != nullptr; }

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
    bool bind(const QString &wantedId, const QString &wantedTrigger);
    void bindLater(const QString &wantedId, const QString &wantedTrigger, std::function<void(bool)> done,
                   const QString &closing = QString());
    void waitForBindings();
    void activated(const QString &shortcutId);
    const Grab *grabOf(const QString &shortcutId) const;

    Offers m_offers;
    ShortcutOf m_shortcutOf;
    std::unique_ptr<PortalSession> m_session; // the bound one
    std::unique_ptr<PortalSession> m_opening; // the binding under way
    std::unique_ptr<PortalSession> m_spent;   // the last that bound nothing (gone at the next)
    QEventLoop *m_loop = nullptr;             // a grab's wait
    bool m_woken = false;                     // the wait ended by an answer
    int m_serial = 0;                         // of the last binding asked or abandoned
    QObject m_context;                        // of the answers called back later
    QList<Grab> m_grabs;
    QList<QPair<QString, QString>> m_bound;
    // Per bound shortcut id: the trigger it was offered with.
    QHash<QString, QString> m_asked;
    GrabRefusal m_refusal = GrabRefusal::Unknown;
    int m_sessions = 0;
    bool m_offered = false; // the portal has global shortcuts
};

} // namespace soramine::platform::portal
