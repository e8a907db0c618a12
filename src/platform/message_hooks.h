#pragma once
// Window messages the user-interface layer does not hand on as events (the
// hot-key message, for one) reach interested objects through a registry per
// window. Each of the program's windows that takes such messages has a window
// procedure, its own handling; hooking a window puts the registry's dispatch
// in its place, which hands every message to the registered handlers before
// (or instead of) the window's own procedure.
//
// Everything here runs on the user-interface thread.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace soramine::platform {

using WindowId = quintptr;    // a window's native id (0: none)
using MessageParam = qintptr; // wParam, lParam and results

inline constexpr quint32 kWmNotify = 0x4E;
inline constexpr quint32 kWmCommand = 0x111;
inline constexpr quint32 kWmHotKey = 0x312;

// What a notification's lParam points to.
struct NotifyHeader {
    WindowId from = 0;
    quintptr idFrom = 0;
    quint32 code = 0;
};

// The word and byte helpers on 32-bit values. The words are signed.
quint8 hiByte(qint32 value);
quint8 loByte(qint32 value);
quint16 makeWord(quint8 low, quint8 high);
qint32 makeLong(qint32 low, qint32 high);
qint32 hiWord(qint32 value);
qint32 loWord(qint32 value);

using WindowProcedure = std::function<MessageParam(WindowId, quint32, MessageParam, MessageParam)>;

// Installs the procedure of a window and returns the one that was in place
// (empty when there was none). An empty procedure removes the window's.
WindowProcedure setWindowProcedure(WindowId window, WindowProcedure procedure);
// Calls the window's procedure; 0 when the window has none.
MessageParam sendWindowMessage(WindowId window, quint32 message, MessageParam wParam, MessageParam lParam);

// A client of a registry. A handler sets answered when its result is to be
// the answer and the window's own procedure is not to run.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual MessageParam callBackWindow(WindowId &window, quint32 &message, MessageParam &wParam, MessageParam &lParam,
                                        bool &answered) = 0;
};

// The registry of one window. Handlers are not owned: a handler removes
// itself before it ends.
class MessageHooks {
public:
    MessageHooks() = default;
    ~MessageHooks();
    MessageHooks(const MessageHooks &) = delete;
    MessageHooks &operator=(const MessageHooks &) = delete;

    // The registry of a window while it is hooked, else nullptr.
    static MessageHooks *messageClass(WindowId window);

    int messageCount() const { return int(m_messages.size()); }
    int childMessageCount() const { return int(m_children.size()); }
    WindowId hookedWindow() const { return m_window; }

    // Registers a handler for all messages of the window; the first entry
    // hooks it. Refused when the registry already serves another window.
    bool addMessage(MessageHandler *handler, WindowId window, bool active);
    // Removes every entry of the handler; the last one unhooks the window.
    bool deleteMessage(MessageHandler *handler, WindowId window);
    // The command and notification messages of one child control. Refused
    // when that child already has an entry.
    bool addChildMessage(MessageHandler *handler, WindowId child, bool active);
    // Removes every entry for that child, whichever handler it names.
    bool deleteChildMessage(MessageHandler *handler, WindowId child);

    // Dispatches one message (the hooked window's procedure calls it).
    MessageParam callBackWindow(WindowId window, quint32 message, MessageParam wParam, MessageParam lParam);

private:
    struct Entry {
        MessageHandler *handler;
        WindowId window;
        bool active;
    };
    void hook(WindowId window);
    void unhook();

    WindowId m_window = 0;
    WindowProcedure m_previous;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Entry> m_messages;
    std::vector<Entry> m_children;
};

// Hooking a window for one handler: the window's registry, made when it has
// none, gets the handler for all messages. Unhooking removes it; a registry
// made here ends with its last entry.
bool hookWindow(MessageHandler *handler, WindowId window);
void unhookWindow(MessageHandler *handler, WindowId window);

} // namespace soramine::platform
