/*
 * Grabs key combinations on the root window and turns a matching press into a kWmHotKey message
 * for the target window. grab looks up the keycodes of a virtual key and grabs each of them under
 * every lock variant; nativeEventFilter then compares presses with the stored masks and codes. The
 * masks depend on m_numLock and m_super, which readModifierMap takes from the keyboard, so grabs
 * have to be undone before it runs again. A keyboard change does this through grabAgain.
 */
#include "x11_key_grabber.h"

#include "x11_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace soramine::platform::x11 {

namespace {
constexpr quint32 kNumLockSym = 0xff7f;
constexpr quint32 kSuperLSym = 0xffeb;
constexpr quint32 kSuperRSym = 0xffec;
// The modifiers that count for a press; the lock bits do not.
constexpr quint16 kModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
    | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

xcb_key_symbols_t *symbols(void *p) { return static_cast<xcb_key_symbols_t *>(p); }
} // namespace

std::unique_ptr<X11KeyGrabber> X11KeyGrabber::create()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    // No object is made without a connection and a screen, so the other methods use m_connection
    // and m_root unchecked.
    if (!c)
        return nullptr;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return nullptr;
    return std::make_unique<X11KeyGrabber>(c, screen->root);
}

X11KeyGrabber::X11KeyGrabber(xcb_connection_t *connection, quint32 root)
    : m_connection(connection), m_root(root), m_symbols(xcb_key_symbols_alloc(connection))
{
    // Has to run before the first grab, which builds its masks from the modifiers found here.
    readModifierMap();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabber::~X11KeyGrabber()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (Grab &g : m_grabs)
        ungrabCodes(g);
    // The ungrab requests are only queued until now, and the connection is Qt's and stays open, so
    // closing it does not send them.
    xcb_flush(m_connection);
    xcb_key_symbols_free(symbols(m_symbols));
}

void X11KeyGrabber::readModifierMap()
{
    m_numLock = 0;
    m_super = 0;
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply) {
        // Mod4 is where Super usually sits; it also serves below when no modifier holds a Super
        // key.
        m_super = XCB_MOD_MASK_4;
        return;
    }
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // A keysym can sit on several keycodes, so the whole list is searched. The list is allocated
    // for the caller and has to be freed.
    const auto holds = [this](xcb_keycode_t code, quint32 keysym) {
        xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols(m_symbols), keysym);
        bool found = false;
        for (xcb_keycode_t *k = list; k && *k != XCB_NO_SYMBOL; ++k)
            found = found || *k == code;
        free(list);
        return found;
    };
    // The eight modifiers in order: Shift, Lock, Control, Mod1 … Mod5.
    for (int m = 0; m < 8; ++m) {
        for (int i = 0; i < perModifier; ++i) {
            // The table has one row for each modifier. With 4 keycodes per modifier, Mod2 (m = 4)
            // has the entries 16 to 19 and the bit 1 << 4 = 16. An entry of 0 is an empty place.
            const xcb_keycode_t code = codes[m * perModifier + i];
            if (code == 0)
                continue;
            if (!m_numLock && holds(code, kNumLockSym))
                m_numLock = quint16(1 << m);
            if (!m_super && (holds(code, kSuperLSym) || holds(code, kSuperRSym)))
                m_super = quint16(1 << m);
        }
    }
    free(reply);
    if (!m_super)
        m_super = XCB_MOD_MASK_4;
}

bool X11KeyGrabber::grab(WindowId target, int id, int modifiers, int virtualKey)
{
    if (id == 0 || keysymForVirtualKey(virtualKey) == 0)
        return false;
    // Only the low four bits of the modifiers are compared: 2 and 18 are the same combination
    // here, and the second is refused.
    for (const Grab &g : m_grabs) {
        // One identifier, one hot key; one combination, one identifier.
        if (g.id == id || (g.virtualKey == virtualKey && (g.modifiers & 15) == (modifiers & 15)))
            return false;
    }
    Grab g;
    g.target = target;
    g.id = id;
    g.modifiers = modifiers;
    g.virtualKey = virtualKey;
    if (!grabCodes(g))
        return false;
    // Stored only after the grab has succeeded, so a refused combination leaves no entry that
    // would block a later try.
    m_grabs.push_back(std::move(g));
    return true;
}

bool X11KeyGrabber::grabCodes(Grab &g)
{
    g.codes.clear();
    g.mask = modifierMaskForBits(g.modifiers, m_super);
    xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols(m_symbols), keysymForVirtualKey(g.virtualKey));
    std::vector<quint8> codes;
    for (xcb_keycode_t *k = list; k && *k != XCB_NO_SYMBOL; ++k) {
        if (std::find(codes.begin(), codes.end(), *k) == codes.end())
            codes.push_back(*k);
    }
    free(list);
    if (codes.empty())
        return false;
    // Every request is checked: a refused one (BadAccess) undoes the others.
    struct Request {
        quint8 code;
        quint16 mask;
        xcb_void_cookie_t cookie;
    };
    std::vector<Request> requests;
    // Presses are always reported to the root window, also while one of the
    // program's own windows has the focus (owner_events off).
    for (quint8 code : codes) {
        // X compares the whole modifier state with the grab, so a grab of the bare mask would miss
        // the press while Num Lock is on. Two keycodes with four variants make eight requests.
        for (quint16 lock : lockVariants(m_numLock))
            requests.push_back({code, quint16(g.mask | lock),
                                xcb_grab_key_checked(m_connection, 0, m_root, quint16(g.mask | lock), code,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
    }
    bool ok = true;
    std::vector<const Request *> made;
    // All requests are sent before the first check, which saves a wait for each one. The vector no
    // longer grows, so the pointers kept in made stay valid.
    for (const Request &r : requests) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, r.cookie)) {
            ok = false;
            free(error);
        } else {
            made.push_back(&r);
        }
    }
    if (!ok) {
        for (const Request *r : made)
            xcb_ungrab_key(m_connection, r->code, m_root, r->mask);
        xcb_flush(m_connection);
        return false;
    }
    // Filled in only when every request succeeded. After a failure the list is empty: no press
    // matches the entry and there is nothing to ungrab.
    g.codes = std::move(codes);
    return true;
}

void X11KeyGrabber::ungrabCodes(Grab &g)
{
    // Has to meet the same mask and m_numLock as the grab did, or the requests name combinations
    // that were never grabbed and the real ones stay.
    for (quint8 code : g.codes) {
        for (quint16 lock : lockVariants(m_numLock))
            xcb_ungrab_key(m_connection, code, m_root, quint16(g.mask | lock));
    }
    g.codes.clear();
}

bool X11KeyGrabber::release(WindowId, int id)
{
    // The window is not needed, as grab lets each identifier in only once.
    const auto it = std::find_if(m_grabs.begin(), m_grabs.end(), [id](const Grab &g) { return g.id == id; });
    if (it == m_grabs.end())
        return false;
    ungrabCodes(*it);
    xcb_flush(m_connection);
    m_grabs.erase(it);
    return true;
}

void X11KeyGrabber::grabAgain()
{
    // Comes before readModifierMap, while m_numLock still has the value the grabs were made with.
    // An entry that fails below keeps its place and is tried again at the next change.
    for (Grab &g : m_grabs)
        ungrabCodes(g);
    readModifierMap();
    // A combination that cannot be grabbed on the new keyboard stays inactive.
    for (Grab &g : m_grabs)
        grabCodes(g);
    xcb_flush(m_connection);
    ++m_mappingChanges;
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client; without it both kinds compare equal to
    // the event's number.
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        // The grabs report to the root window; a press for another window is left to Qt.
        if (press->event != m_root)
            return false;
        // Num Lock, Caps Lock and mouse buttons drop out. Control with both locks on, Num Lock
        // being Mod2, is 4 + 16 + 2 = 22 and becomes 4, the mask stored for Control alone.
        const quint16 state = press->state & kModifierBits & ~m_numLock;
        for (const Grab &g : m_grabs) {
            if (g.mask == state && std::find(g.codes.begin(), g.codes.end(), press->detail) != g.codes.end()) {
                sendWindowMessage(g.target, kWmHotKey, g.id, makeLong(g.modifiers, g.virtualKey));
                return true;
            }
        }
        return false;
    }
    case XCB_MAPPING_NOTIFY: {
        auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            // The symbols are refreshed first, since grabAgain looks up the new keycodes in them.
            xcb_refresh_keyboard_mapping(symbols(m_symbols), mapping);
            grabAgain();
        }
        return false; // Qt follows the new keyboard too
    }
    default: return false;
    }
}

} // namespace soramine::platform::x11
