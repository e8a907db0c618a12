#pragma once
// The program's hot keys: each is registered for the command it runs, for
// one target window, whose messages the registry hooks to
// catch the hot-key message; a press raises hotKey(). Everything it grabbed
// is released when it ends.
#include "hot_key_names.h"
#include "platform/key_grabber.h"
#include "platform/message_hooks.h"

#include <QObject>
#include <QList>

namespace soramine::input {

class HotKeyRegistry : public QObject, public platform::MessageHandler {
    Q_OBJECT
public:
    HotKeyRegistry(platform::KeyGrabber &grabber, HotKeyNameTable &names, QObject *parent = nullptr);
    ~HotKeyRegistry() override;

    using CommandId = core::commands::CommandId;
    // Registers the key for the command. Fails without a target, for a
    // command that is already in the table, or when the grab fails.
    bool addHotKey(CommandId command, int virtualKey, int modifiers);
    // Releases the hot key of that command; false when this registry has none.
    bool deleteHotKey(CommandId command);
    // Releases every hot key; the target stays.
    void releaseAll();

    // Sets the target window once and hooks it; later calls are ignored.
    // When hooking fails the target stays unset.
    void setTarget(platform::WindowId window);
    platform::WindowId target() const { return m_target; }
    // Detaches from the target window.
    void unhook();

    // The commands registered, in registration order.
    QList<CommandId> commands() const { return m_commands; }

    platform::MessageParam callBackWindow(platform::WindowId &window, quint32 &message, platform::MessageParam &wParam,
                                          platform::MessageParam &lParam, bool &answered) override;

Q_SIGNALS:
    void hotKey(soramine::core::commands::CommandId command, int mask, int virtualKey);

private:
    bool releaseHotKey(CommandId command);

    platform::KeyGrabber &m_grabber;
    HotKeyNameTable &m_table;
    platform::WindowId m_target = 0;
    QList<CommandId> m_commands;
};

} // namespace soramine::input
