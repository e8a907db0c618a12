/*
 * Keeps a table of window procedures and lets a registry put its own dispatch in a window's place
 * there. sendWindowMessage looks the procedure up and calls it; for a hooked window that leads to
 * MessageHooks::callBackWindow, which runs the child's handler, then the window's handlers, and
 * falls through to the displaced procedure unless a handler answered. The first handler added
 * hooks the window, and removing the last puts the displaced procedure back. The procedures, the
 * hooking registries and the registries hookWindow owns sit in three static tables used without a
 * lock.
 */
#include "message_hooks.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace soramine::platform {

namespace {

// An entry is never an empty function: setWindowProcedure erases instead, so sendWindowMessage can
// call whatever it finds.
std::unordered_map<WindowId, WindowProcedure> &procedures()
{
    static std::unordered_map<WindowId, WindowProcedure> table;
    return table;
}

// Which registry serves a hooked window (it stands for a property on the window).
std::unordered_map<WindowId, MessageHooks *> &registries()
{
    static std::unordered_map<WindowId, MessageHooks *> table;
    return table;
}

// The registries hookWindow made; they end with their last entry.
std::unordered_map<MessageHooks *, std::unique_ptr<MessageHooks>> &ownedRegistries()
{
    static std::unordered_map<MessageHooks *, std::unique_ptr<MessageHooks>> table;
    return table;
}

} // namespace

quint8 hiByte(qint32 value) { return quint8((quint32(value) >> 8) & 0xFF); }
quint8 loByte(qint32 value) { return quint8(quint32(value) & 0xFF); }
quint16 makeWord(quint8 low, quint8 high) { return quint16(high * 256 + low); }
// The low part is masked so that a negative one cannot spill into the high word. Ctrl+Alt+A,
// modifiers 3 and key 65, gives 65 * 65536 + 3 = 4259843, from which hiWord returns 65 and loWord
// 3.
qint32 makeLong(qint32 low, qint32 high) { return qint32((quint32(high) << 16) | (quint32(low) & 0xFFFF)); }
qint32 hiWord(qint32 value) { return qint16(quint16(quint32(value) >> 16)); }
qint32 loWord(qint32 value) { return qint16(quint16(quint32(value) & 0xFFFF)); }

WindowProcedure setWindowProcedure(WindowId window, WindowProcedure procedure)
{
    auto &table = procedures();
    WindowProcedure previous;
    if (const auto it = table.find(window); it != table.end()) {
        previous = std::move(it->second);
        table.erase(it);
    }
    if (procedure)
        table.emplace(window, std::move(procedure));
    return previous;
}

MessageParam sendWindowMessage(WindowId window, quint32 message, MessageParam wParam, MessageParam lParam)
{
    const auto &table = procedures();
    const auto it = table.find(window);
    if (it == table.end())
        return 0;
    // A copy: the procedure may replace itself while it runs.
    const WindowProcedure procedure = it->second;
    return procedure(window, message, wParam, lParam);
}

MessageHooks::~MessageHooks()
{
    *m_alive = false;
    if (m_window)
        unhook();
}

MessageHooks *MessageHooks::messageClass(WindowId window)
{
    const auto it = registries().find(window);
    return it == registries().end() ? nullptr : it->second;
}

bool MessageHooks::addMessage(MessageHandler *handler, WindowId window, bool active)
{
    // An empty list refuses nothing, so the first entry decides which window the registry serves.
    // The same handler may be listed twice and is then called once per active entry.
    if (std::any_of(m_messages.begin(), m_messages.end(), [window](const Entry &e) { return e.window != window; }))
        return false;
    m_messages.push_back(Entry{handler, window, active});
    if (m_messages.size() == 1)
        hook(window);
    return true;
}

bool MessageHooks::deleteMessage(MessageHandler *handler, WindowId)
{
    const auto before = m_messages.size();
    std::erase_if(m_messages, [handler](const Entry &e) { return e.handler == handler; });
    const bool removed = m_messages.size() != before;
    if (m_messages.empty() && m_window)
        unhook();
    return removed;
}

bool MessageHooks::addChildMessage(MessageHandler *handler, WindowId child, bool active)
{
    if (std::any_of(m_children.begin(), m_children.end(), [child](const Entry &e) { return e.window == child; }))
        return false;
    m_children.push_back(Entry{handler, child, active});
    return true;
}

bool MessageHooks::deleteChildMessage(MessageHandler *, WindowId child)
{
    const auto before = m_children.size();
    std::erase_if(m_children, [child](const Entry &e) { return e.window == child; });
    return m_children.size() != before;
}

void MessageHooks::hook(WindowId window)
{
    m_window = window;
    registries()[window] = this;
    // No previous procedure (a window that has none) does not undo the hook.
    m_previous = setWindowProcedure(window, [this](WindowId w, quint32 m, MessageParam wp, MessageParam lp) {
        return callBackWindow(w, m, wp, lp);
    });
}

void MessageHooks::unhook()
{
    setWindowProcedure(m_window, std::move(m_previous));
    m_previous = nullptr;
    // Another registry hooking the same window overwrites this entry, so it is removed only while
    // it still names this one.
    if (const auto it = registries().find(m_window); it != registries().end() && it->second == this)
        registries().erase(it);
    // Cleared last, since both lookups above need it; 0 also tells the destructor that there is
    // nothing left to undo.
    m_window = 0;
}

MessageParam MessageHooks::callBackWindow(WindowId window, quint32 message, MessageParam wParam, MessageParam lParam)
{
    bool answered = false;
    MessageParam result = 0;
    // A handler may end this registry (by unhooking the last entry): what
    // the answer needs is kept here.
    const std::shared_ptr<bool> alive = m_alive;
    const WindowProcedure previous = m_previous;
    // Messages that arrive while the handlers run are not dispatched again.
    if (!m_busy) {
        // While this is set, a nested message goes straight to the displaced procedure, so a
        // handler that sends to its own window does not recurse.
        m_busy = true;
        const auto call = [&](MessageHandler *handler) {
            // Each handler gets fresh copies, so what one writes into its arguments reaches
            // neither the next handler nor the displaced procedure.
            WindowId w = window;
            quint32 m = message;
            MessageParam wp = wParam, lp = lParam;
            try {
                result = handler->callBackWindow(w, m, wp, lp, answered);
            } catch (...) {
                // A failing handler does not stop the others.
            }
        };
        // Copies: a handler may add or remove entries while it runs.
        if (message == kWmCommand || message == kWmNotify) {
            WindowId from = 0;
            if (message == kWmCommand)
                from = WindowId(lParam);
            else if (lParam)
                // A notification carries its header's address.
                // NOLINTNEXTLINE(performance-no-int-to-ptr)
                from = reinterpret_cast<const NotifyHeader *>(lParam)->from;
            const auto children = m_children;
            const auto it = std::find_if(children.begin(), children.end(),
                                         [from](const Entry &e) { return e.window == from && e.active; });
            if (from && it != children.end())
                call(it->handler);
        }
        const auto entries = m_messages;
        for (const Entry &e : entries) {
            // Asked before m_messages is touched: an earlier handler may have destroyed the
            // registry together with its members.
            if (!*alive)
                break;
            // The copied list can still name a handler that an earlier one removed and that may no
            // longer exist, so the live list decides. A handler added during this round waits for
            // the next message.
            if (e.active && std::any_of(m_messages.begin(), m_messages.end(), [&e](const Entry &now) {
                    return now.handler == e.handler;
                }))
                call(e.handler);
        }
        if (*alive)
            m_busy = false;
    }
    if (answered)
        return result;
    return previous ? previous(window, message, wParam, lParam) : 0;
}

bool hookWindow(MessageHandler *handler, WindowId window)
{
    MessageHooks *hooks = MessageHooks::messageClass(window);
    if (!hooks) {
        auto made = std::make_unique<MessageHooks>();
        hooks = made.get();
        if (!hooks->addMessage(handler, window, true))
            return false;
        ownedRegistries().emplace(hooks, std::move(made));
        return true;
    }
    return hooks->addMessage(handler, window, true);
}

void unhookWindow(MessageHandler *handler, WindowId window)
{
    MessageHooks *hooks = MessageHooks::messageClass(window);
    if (!hooks)
        return;
    hooks->deleteMessage(handler, window);
    // deleteMessage has unhooked the window by now, but the registry object still exists; erasing
    // its entry destroys it. A registry absent from the table belongs to someone else and is left
    // alone.
    if (hooks->messageCount() == 0) {
        if (const auto it = ownedRegistries().find(hooks); it != ownedRegistries().end())
            ownedRegistries().erase(it);
    }
}

} // namespace soramine::platform
