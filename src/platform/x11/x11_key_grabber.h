#pragma once
// System-wide hot keys on X11: passive key grabs on the root window, made on
// Qt's own connection to the X server; the presses come through a native
// event filter on the user-interface thread.
#include "platform/key_grabber.h"

#include <QAbstractNativeEventFilter>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace soramine::platform::x11 {

class X11KeyGrabber : public KeyGrabber, public QAbstractNativeEventFilter {
public:
    // The grabber of the running application; nullptr when it does not run
    // on X11 (Wayland without XWayland, the offscreen platform).
    static std::unique_ptr<X11KeyGrabber> create();
    X11KeyGrabber(xcb_connection_t *connection, quint32 root);
    ~X11KeyGrabber() override;

    // Grabs the combination on every key code of its key sym, with each
    // lock variant; when any of these grabs is refused (another client holds
    // it) the ones made are released and the grab fails.
    bool grab(WindowId target, int id, int modifiers, int virtualKey) override;
    bool release(WindowId target, int id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    quint16 numLockMask() const { return m_numLock; }
    quint16 superMask() const { return m_super; }
    // How often the keyboard mapping changed and the keys were grabbed again.
    int mappingChanges() const { return m_mappingChanges; }

private:
    struct Grab {
        WindowId target = 0;
        int id = 0;
        int modifiers = 0;
        int virtualKey = 0;
        quint16 mask = 0;
        std::vector<quint8> codes; // empty while the grab is not in force
    };
    bool grabCodes(Grab &grab);
    void ungrabCodes(Grab &grab);
    void readModifierMap();
    void grabAgain();

    xcb_connection_t *m_connection;
    quint32 m_root;
    void *m_symbols; // xcb_key_symbols_t
    quint16 m_numLock = 0;
    quint16 m_super = 0;
    std::vector<Grab> m_grabs;
    int m_mappingChanges = 0;
};

} // namespace soramine::platform::x11
