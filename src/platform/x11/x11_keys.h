#pragma once
// How the stored key codes and modifier bits map to X11 key syms and
// modifier masks.
#include <QVarLengthArray>
#include <QtGlobal>

namespace soramine::platform::x11 {

// The key sym of a stored key code (the codes of the hot-key page's key
// list); 0 for a code the list does not offer.
quint32 keysymForVirtualKey(int virtualKey);

// The X11 modifier mask of the stored bits: Alt is Mod1, Ctrl Control, Shift
// Shift and Windows the modifier that holds Super (superMask).
quint16 modifierMaskForBits(int bits, quint16 superMask);

// The masks each combination is grabbed with, so that it acts whatever the
// state of Caps Lock and Num Lock: none, Caps Lock, Num Lock, both (Num Lock
// only when the keyboard has it, numLockMask != 0).
QVarLengthArray<quint16, 4> lockVariants(quint16 numLockMask);

} // namespace soramine::platform::x11
