#pragma once
// The program's hot keys: each is registered under a name (the caption of
// its function) for one target window, whose messages the registry hooks to
// catch the hot-key message; a press raises hotKey(). Everything it grabbed
// is released when it ends.
#include "hot_key_names.h"
#include "platform/key_grabber.h"
#include "platform/message_hooks.h"

#include <QObject>
#include <QStringList>

namespace soramine::input {

class HotKeyRegistry : public QObject, public MessageHandler {
    Q_OBJECT
public:
    HotKeyRegistry(KeyGrabber &grabber, HotKeyNameTable &names, QObject *parent = nullptr);
    ~HotKeyRegistry() override;

    // Registers the key under the name. Fails without a target, for a name
    // that is already in the name table, or when the grab fails.
    bool addHotKey(const QString &name, int virtualKey, int modifiers);
    // Releases the hot key of that name; false when this registry has none.
    bool deleteHotKey(const QString &name);
    // Releases every hot key; the target stays.
    void releaseAll();

    // Sets the target window once and hooks it; later calls are ignored.
    // When hooking fails the target stays unset.
    void setTarget(WindowId window);
    WindowId target() const { return m_target; }
    // Detaches from the target window.
    void unhook();

    // The names registered, in registration order.
    QStringList names() const { return m_names; }

    MessageParam callBackWindow(WindowId &window, quint32 &message, MessageParam &wParam, MessageParam &lParam,
                                bool &booReturn) override;

Q_SIGNALS:
    void hotKey(const QString &key, int mask, int virtualKey);

private:
    bool releaseHotKey(const QString &name);

    KeyGrabber &m_grabber;
    HotKeyNameTable &m_table;
    WindowId m_target = 0;
    QStringList m_names;
};

} // namespace soramine::input
