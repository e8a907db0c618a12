#pragma once
// Hot keys that act only while one of the program's own windows (the viewer
// or the main window) is active: each binding becomes a window shortcut of
// those windows, which sends the target the same hot-key message as a
// system-wide grab. No other program is asked for the key, so it cannot be
// taken. A bound key wins over the viewer's own keys (its scrolling keys)
// whichever widget of the window has the focus, as a system-wide grab does.
#include "platform/key_grabber.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

class QShortcut;

namespace soramine::ui {

// The key sequence of a stored key code and modifier bits; empty for a code
// the key list does not offer.
QKeySequence hotKeySequence(int virtualKey, int modifiers);

class LocalHotKeys : public platform::KeyGrabber {
public:
    LocalHotKeys() = default;
    ~LocalHotKeys() override;
    // The windows whose shortcuts the bindings become.
    void addWindow(QWidget *window) { m_windows.append(window); }

    bool grab(platform::WindowId target, int id, int modifiers, int virtualKey) override;
    bool release(platform::WindowId target, int id) override;

private:
    struct Binding {
        int id;
        QKeySequence keys;
        std::vector<QPointer<QShortcut>> shortcuts;
    };
    QList<QPointer<QWidget>> m_windows;
    std::vector<Binding> m_bindings;
};

// Grabs through whichever of two grabbers the user chose (system-wide or the
// program's own windows). Switch, or change the system-wide one, only while
// nothing is grabbed.
class SwitchableKeyGrabber : public platform::KeyGrabber {
public:
    SwitchableKeyGrabber(platform::KeyGrabber &systemWide, platform::KeyGrabber &local)
        : m_system(&systemWide), m_local(local)
    {}
    void setLocal(bool local) { m_useLocal = local; }
    bool isLocal() const { return m_useLocal; }
    void setSystemWide(platform::KeyGrabber &systemWide) { m_system = &systemWide; }
    bool grab(platform::WindowId target, int id, int modifiers, int virtualKey) override
    {
        return current().grab(target, id, modifiers, virtualKey);
    }
    bool release(platform::WindowId target, int id) override { return current().release(target, id); }
    platform::GrabRefusal lastRefusal() const override
    {
        return m_useLocal ? m_local.lastRefusal() : m_system->lastRefusal();
    }

private:
    platform::KeyGrabber &current() { return m_useLocal ? m_local : *m_system; }
    platform::KeyGrabber *m_system;
    platform::KeyGrabber &m_local;
    bool m_useLocal = false;
};

} // namespace soramine::ui
