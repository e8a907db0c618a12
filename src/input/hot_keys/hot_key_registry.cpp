/*
 * Ties three things together for each hot key: an identifier in the name table, a grab on the
 * target window and an entry in the list of names. Hot-key messages caught by the window hook are
 * turned back into names and emitted as a signal. The target must be set before keys are added.
 */
#include "hot_key_registry.h"

namespace soramine::input {

HotKeyRegistry::HotKeyRegistry(KeyGrabber &grabber, HotKeyNameTable &names, QObject *parent)
    : QObject(parent), m_grabber(grabber), m_table(names)
{}

HotKeyRegistry::~HotKeyRegistry()
{
    // The grabs are released while m_target is still set, because the grabber needs the window.
    unhook();
    releaseAll();
    m_target = 0;
}

bool HotKeyRegistry::addHotKey(const QString &name, int virtualKey, int modifiers)
{
    if (!m_target)
        return false;
    if (m_table.find(name))
        return false;
    // The grab needs the identifier, so the name is entered first and taken out again if the grab
    // fails.
    const int id = m_table.add(name);
    if (!id)
        return false;
    if (!m_grabber.grab(m_target, id, modifiers, virtualKey)) {
        m_table.remove(id);
        return false;
    }
    m_names.append(name);
    return true;
}

bool HotKeyRegistry::releaseHotKey(const QString &name)
{
    if (!m_names.contains(name))
        return false;
    const int id = m_table.find(name);
    if (!id)
        return false;
    m_grabber.release(m_target, id);
    m_table.remove(id);
    return true;
}

bool HotKeyRegistry::deleteHotKey(const QString &name)
{
    if (!releaseHotKey(name))
        return false;
    m_names.removeAll(name);
    return true;
}

void HotKeyRegistry::releaseAll()
{
    // releaseHotKey leaves m_names alone, so the list can be walked here and cleared afterwards.
    for (const QString &name : std::as_const(m_names))
        releaseHotKey(name);
    m_names.clear();
}

void HotKeyRegistry::setTarget(WindowId window)
{
    if (m_target || !window)
        return;
    m_target = window;
    if (!HookWindow(this, window))
        m_target = 0;
}

void HotKeyRegistry::unhook()
{
    if (m_target)
        UnhookWindow(this, m_target);
}

MessageParam HotKeyRegistry::callBackWindow(WindowId &, quint32 &message, MessageParam &wParam, MessageParam &lParam,
                                            bool &)
{
    if (message != kWmHotKey)
        return 0;
    // The low 16 bits carry the identifier. One that is not in the table gives an empty name and
    // no signal.
    const QString name = m_table.name(int(wParam & 0xFFFF));
    if (!name.isEmpty())
        Q_EMIT hotKey(name, LoWord(qint32(lParam)), HiWord(qint32(lParam)));
    return 0;
}

} // namespace soramine::input
