#pragma once
// System-wide hot keys as the platform offers them: a key with modifiers is
// grabbed for a window under an identifier; each press of it sends that
// window the hot-key message (kWmHotKey: the identifier in wParam, the
// modifier bits in the low word of lParam and the key's code in its high
// word, through sendWindowMessage).
#include "message_hooks.h"

namespace soramine::platform {

// Modifier bits and key codes as stored ("65,3" is Ctrl+Alt+A).
enum KeyModifier { KeyModAlt = 1, KeyModCtrl = 2, KeyModShift = 4, KeyModWindows = 8 };

// Why a grab failed, as far as the grabber can tell: Declined, the desktop
// would not bind the key; Cancelled, the user said no to it; NoAnswer, the
// desktop's service did not answer; Ended, the program ended the wait for it.
enum class GrabRefusal { Unknown, Declined, Cancelled, NoAnswer, Ended };

class KeyGrabber {
public:
    virtual ~KeyGrabber() = default;
    // Fails when the key is unknown, the combination is taken (by another
    // program or under another identifier) or the platform has no grabs;
    // a failure leaves nothing grabbed.
    virtual bool grab(WindowId target, int id, int modifiers, int virtualKey) = 0;
    // Fails when nothing is grabbed under that identifier.
    virtual bool release(WindowId target, int id) = 0;
    // Why the last grab that failed did; Unknown where the grabber cannot tell.
    virtual GrabRefusal lastRefusal() const { return GrabRefusal::Unknown; }
};

// Where the platform cannot grab keys (Wayland without XWayland): every grab fails.
class NoKeyGrabber : public KeyGrabber {
public:
    bool grab(WindowId, int, int, int) override { return false; }
    bool release(WindowId, int) override { return false; }
};

} // namespace soramine::platform
