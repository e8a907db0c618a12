/*
 * Each hot key is held in three places: an identifier in the name table, a grab on the target
 * window and an entry in m_commands. setTarget must have succeeded before addHotKey can register
 * anything. A hot-key message at the hooked window brings the identifier back, and callBackWindow
 * turns it into the hotKey signal.
 */
#include "hot_key_registry.h"

namespace soramine::input {

HotKeyRegistry::HotKeyRegistry(platform::KeyGrabber &grabber, HotKeyNameTable &names, QObject *parent)
    : QObject(parent), m_grabber(grabber), m_table(names)
{}

HotKeyRegistry::~HotKeyRegistry()
{
    // The releases pass m_target to the grabber, so it is cleared only after them.
    unhook();
    releaseAll();
    m_target = 0;
}

bool HotKeyRegistry::addHotKey(CommandId command, int virtualKey, int modifiers)
{
    if (!m_target)
        return false;
    if (m_table.find(command))
        return false;
    const int id = m_table.add(command);
    if (!id)
        return false;
    if (!m_grabber.grab(m_target, id, modifiers, virtualKey)) {
        // Gives the identifier back; otherwise find would see the command as taken and every later
        // try would be refused.
        m_table.remove(id);
        return false;
    }
    m_commands.append(command);
    return true;
}

bool HotKeyRegistry::releaseHotKey(CommandId command)
{
    // The table belongs to the caller and may hold other commands; only those this registry added
    // are released.
    if (!m_commands.contains(command))
        return false;
    const int id = m_table.find(command);
    if (!id)
        return false;
    m_grabber.release(m_target, id);
    m_table.remove(id);
    return true;
}

bool HotKeyRegistry::deleteHotKey(CommandId command)
{
    if (!releaseHotKey(command))
        return false;
    m_commands.removeAll(command);
    return true;
}

void HotKeyRegistry::releaseAll()
{
    // releaseHotKey leaves m_commands as it is, so the loop can walk the list, which is emptied
    // afterwards.
    for (const CommandId command : std::as_const(m_commands))
        releaseHotKey(command);
    m_commands.clear();
}

void HotKeyRegistry::setTarget(platform::WindowId window)
{
    if (m_target || !window)
        return;
    m_target = window;
    if (!platform::hookWindow(this, window))
        m_target = 0;
}

void HotKeyRegistry::unhook()
{
    if (m_target)
        platform::unhookWindow(this, m_target);
}

platform::MessageParam HotKeyRegistry::callBackWindow(platform::WindowId &, quint32 &message,
                                                      platform::MessageParam &wParam, platform::MessageParam &lParam,
                                                      bool &)
{
    if (message != platform::kWmHotKey)
        return 0;
    // The low 16 bits of wParam are the identifier; lParam holds the modifier mask in its low word
    // and the key in its high word. An identifier not in the table raises no signal.
    if (const std::optional<CommandId> command = m_table.command(int(wParam & 0xFFFF)))
        Q_EMIT hotKey(*command, platform::loWord(qint32(lParam)), platform::hiWord(qint32(lParam)));
    return 0;
}

} // namespace soramine::input
