/*
 * Turns stored key codes into Qt shortcuts on the program's own windows. grab() translates the
 * key, refuses what is unknown or already bound, and makes one shortcut per live window; pressing
 * it sends the target a hot-key message. Windows must be added before grab(), as existing bindings
 * are not extended to later ones. release() and the destructor delete the shortcuts.
 */
#include "local_hot_keys.h"

#include <QShortcut>
#include <algorithm>

namespace soramine::ui {

QKeySequence hotKeySequence(int vk, int modifiers)
{
    int key = 0;
    // F1 to F12 are consecutive in both numberings: 116 gives Key_F1 + 4, which is F5.
    if (vk >= 112 && vk <= 123)
        key = Qt::Key_F1 + (vk - 112);
    else if ((vk >= 'A' && vk <= 'Z') || (vk >= '1' && vk <= '9'))
        key = vk; // Qt's codes of letters and digits are theirs
    else {
        switch (vk) {
        case 8: key = Qt::Key_Backspace; break;
        case 9: key = Qt::Key_Tab; break;
        case 19: key = Qt::Key_Pause; break;
        case 27: key = Qt::Key_Escape; break;
        case 32: key = Qt::Key_Space; break;
        case 33: key = Qt::Key_PageUp; break;
        case 34: key = Qt::Key_PageDown; break;
        case 35: key = Qt::Key_End; break;
        case 36: key = Qt::Key_Home; break;
        case 37: key = Qt::Key_Left; break;
        case 38: key = Qt::Key_Up; break;
        case 39: key = Qt::Key_Right; break;
        case 40: key = Qt::Key_Down; break;
        case 42: key = Qt::Key_Print; break;
        case 45: key = Qt::Key_Insert; break;
        case 46: key = Qt::Key_Delete; break;
        case 144: key = Qt::Key_NumLock; break;
        case 145: key = Qt::Key_ScrollLock; break;
        // The empty sequence makes grab() refuse the key, whatever the modifiers.
        default: return QKeySequence();
        }
    }
    Qt::KeyboardModifiers mods;
    if (modifiers & platform::KeyModAlt)
        mods |= Qt::AltModifier;
    if (modifiers & platform::KeyModCtrl)
        mods |= Qt::ControlModifier;
    if (modifiers & platform::KeyModShift)
        mods |= Qt::ShiftModifier;
    if (modifiers & platform::KeyModWindows)
        mods |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

LocalHotKeys::~LocalHotKeys()
{
    // The windows own their shortcuts and may be gone already; the QPointers are null then, and
    // deleting null does nothing.
    for (Binding &b : m_bindings) {
        for (QPointer<QShortcut> &s : b.shortcuts)
            delete s.data();
    }
}

bool LocalHotKeys::grab(platform::WindowId target, int id, int modifiers, int virtualKey)
{
    const QKeySequence keys = hotKeySequence(virtualKey, modifiers);
    if (keys.isEmpty() || id == 0)
        return false;
    // Both id and keys must be unique: release() finds a binding by id alone, and Qt reports two
    // equal shortcuts in one window as ambiguous instead of activating either.
    if (std::any_of(m_bindings.begin(), m_bindings.end(),
                    [&](const Binding &b) { return b.id == id || b.keys == keys; }))
        return false;
    Binding binding{id, keys, {}};
    // A destroyed window is skipped. The binding is recorded even if no window is left, and the
    // grab still succeeds.
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (!window)
            continue;
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        // The values are copied, so the shortcut needs nothing from this object when it fires. The
        // message carries the stored key code and modifier bits, not Qt's.
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [target, id, modifiers, virtualKey] {
            platform::sendWindowMessage(target, platform::kWmHotKey, id, platform::makeLong(modifiers, virtualKey));
        });
        binding.shortcuts.push_back(shortcut);
    }
    m_bindings.push_back(std::move(binding));
    return true;
}

// The target is not needed, because an id is bound once across all targets.
bool LocalHotKeys::release(platform::WindowId, int id)
{
    const auto it = std::find_if(m_bindings.begin(), m_bindings.end(), [id](const Binding &b) { return b.id == id; });
    if (it == m_bindings.end())
        return false;
    // QPointer does not own what it points to, so erasing the binding alone would leave the
    // shortcuts active in their windows.
    for (QPointer<QShortcut> &s : it->shortcuts)
        delete s.data();
    m_bindings.erase(it);
    return true;
}

} // namespace soramine::ui
