#pragma once
// Word of the pointer moving anywhere on the screen, without asking the X
// server again and again: XInput 2's raw motion events on the root window
// (they come for every move of a pointer device, whichever window is under
// it). Where there is no such word (not X11, no XInput 2) the caller polls.

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace soramine::platform::x11 {

class PointerMotionWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit PointerMotionWatch(QObject *parent = nullptr);
    ~PointerMotionWatch() override;

    // Asks for the events (true when they will come) or stops them.
    bool start();
    void stop();
    bool isActive() const { return m_active; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // The pointer moved (once for each motion event: callers coalesce).
    void moved();

private:
    bool select(bool on);

    int m_opcode = -1; // XInput's major opcode; -1: not there
    bool m_active = false;
    bool m_filtering = false;
};

} // namespace soramine::platform::x11
