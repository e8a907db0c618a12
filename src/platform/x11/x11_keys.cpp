/*
 * Translates a stored hot key into the numbers an X11 key grab takes, with three functions that
 * share no state. The super and Num Lock masks are parameters because they depend on the keyboard
 * mapping of the running server.
 */
#include "x11_keys.h"

#include <xcb/xproto.h>

namespace soramine::platform::x11 {

quint32 keysymForVirtualKey(int vk)
{
    // The function keys have consecutive key syms, so 116 (F5) gives 0xffbe + 4 = 0xffc2.
    if (vk >= 112 && vk <= 123) // F1 … F12
        return 0xffbe + quint32(vk - 112);
    if (vk >= 'A' && vk <= 'Z') // the letters' key syms are the small ones
        return quint32(vk - 'A' + 'a');
    if (vk >= '1' && vk <= '9')
        return quint32(vk);
    switch (vk) {
    case 8: return 0xff08;   // BackSpace
    case 9: return 0xff09;   // Tab
    case 19: return 0xff13;  // Pause
    case 27: return 0xff1b;  // Escape
    case 32: return 0x0020;  // space
    case 33: return 0xff55;  // Prior
    case 34: return 0xff56;  // Next
    case 35: return 0xff57;  // End
    case 36: return 0xff50;  // Home
    case 37: return 0xff51;  // Left
    case 38: return 0xff52;  // Up
    case 39: return 0xff53;  // Right
    case 40: return 0xff54;  // Down
    case 42: return 0xff61;  // Print
    case 45: return 0xff63;  // Insert
    case 46: return 0xffff;  // Delete
    case 144: return 0xff7f; // Num_Lock
    case 145: return 0xff14; // Scroll_Lock
    default: return 0;
    }
}

quint16 modifierMaskForBits(int bits, quint16 superMask)
{
    quint16 mask = 0;
    if (bits & 1)
        mask |= XCB_MOD_MASK_1;
    if (bits & 2)
        mask |= XCB_MOD_MASK_CONTROL;
    if (bits & 4)
        mask |= XCB_MOD_MASK_SHIFT;
    // The bits add up independently: 6 gives Control | Shift, 4 | 1 = 5.
    if (bits & 8)
        mask |= superMask;
    return mask;
}

QVarLengthArray<quint16, 4> lockVariants(quint16 numLockMask)
{
    QVarLengthArray<quint16, 4> v{0, XCB_MOD_MASK_LOCK};
    // A Num Lock mask of 0 or equal to the Lock mask would only repeat the first two variants.
    // With 0x10 the list is 0, 2, 0x10, 0x12.
    if (numLockMask && numLockMask != XCB_MOD_MASK_LOCK) {
        v.append(numLockMask);
        v.append(quint16(numLockMask | XCB_MOD_MASK_LOCK));
    }
    return v;
}

} // namespace soramine::platform::x11
