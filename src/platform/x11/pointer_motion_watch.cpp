#include "pointer_motion_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace soramine::platform::x11 {

namespace {

// The one XInput 2 request and event the watch needs, spoken on the wire
// (the X Input Extension protocol, version 2.0): the client library of the
// extension would be one more library mapped for two numbers and a struct.
xcb_extension_t xinput = {"XInputExtension", 0};
constexpr uint8_t kSelectEvents = 46; // XISelectEvents
constexpr uint16_t kRawMotion = 17;   // XI_RawMotion
constexpr uint16_t kAllMasterDevices = 1;

struct SelectEventsRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t window;
    uint16_t numMasks;
    uint16_t pad;
    // one mask: its device, its length in 4-byte units, its bits
    uint16_t deviceId;
    uint16_t maskLength;
    uint8_t bits[4]; // bit n of the mask is bit n % 8 of byte n / 8
};
static_assert(sizeof(SelectEventsRequest) == 20);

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
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xinput);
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
    SelectEventsRequest request{};
    request.window = screen->root;
    request.numMasks = 1;
    request.deviceId = kAllMasterDevices;
    request.maskLength = 1;
    if (on)
        request.bits[kRawMotion / 8] = uint8_t(1u << (kRawMotion % 8));
    iovec parts[3]{}; // xcb may use the two before the request
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const xcb_protocol_request_t kind{1, &xinput, kSelectEvents, 1};
    const xcb_void_cookie_t cookie{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind)};
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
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
    if (ge->extension == m_opcode && ge->event_type == kRawMotion)
        Q_EMIT moved();
    return false; // Qt sees every event as before
}

} // namespace soramine::platform::x11
