#include "pointer_motion_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace soramine::platform::x11 {

namespace {

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

PointerMotionWatch::PointerMotionWatch(QObject *parent) : QObject(parent)
{
    if (xcb_connection_t *c = connection()) {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_input_id);
        if (ext && ext->present)
            m_opcode = ext->major_opcode;
    }
}

PointerMotionWatch::~PointerMotionWatch()
{
    stop();
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool PointerMotionWatch::select(bool on)
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
    if (!screen || m_opcode < 0)
        return false;
    // Our own entry for the master devices: Qt's selections on the root
    // window are made for all devices and stay as they are.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u;
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, screen->root, 1, &mask.head));
    const bool ok = error == nullptr;
    std::free(error);
    return ok;
}

bool PointerMotionWatch::start()
{
    if (m_active)
        return true;
    if (!m_filtering && m_opcode >= 0) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    m_active = select(true);
    return m_active;
}

void PointerMotionWatch::stop()
{
    if (!m_active)
        return;
    m_active = false;
    select(false);
}

bool PointerMotionWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_active || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto *ge = static_cast<const xcb_ge_generic_event_t *>(message);
    if (ge->extension == m_opcode && ge->event_type == XCB_INPUT_RAW_MOTION)
        Q_EMIT moved();
    return false; // Qt sees every event as before
}

} // namespace soramine::platform::x11
