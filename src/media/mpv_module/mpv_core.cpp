// The module that holds libmpv: MpvCore on mpv's client and render API.
#include "media/mpv_module/mpv_core.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace soramine::media {

namespace {

// Owns the mpv handle from construction on, and the render context while there is one. A null
// m_render means "no renderer", and the render methods test it before they touch mpv.
class LibMpvCore final : public MpvCore {
public:
    explicit LibMpvCore(mpv_handle *mpv) : m_mpv(mpv) {}
    ~LibMpvCore() override
    {
        // Teardown runs from the outside in: no more wakeups into the caller's context, then the
        // render context, which libmpv wants freed before its core, then the core itself.
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        freeRenderer();
        mpv_terminate_destroy(m_mpv);
    }
    LibMpvCore(const LibMpvCore &) = delete;
    LibMpvCore &operator=(const LibMpvCore &) = delete;

    // The cast only bridges mpv's signature, which lacks the inner const.
    int command(const char *const *argv) override { return mpv_command(m_mpv, const_cast<const char **>(argv)); }
    int setString(const char *name, const char *value) override { return mpv_set_property_string(m_mpv, name, value); }
    int setFlag(const char *name, bool value) override
    {
        // mpv reads a flag property through a pointer to int, so a bool's address would not do.
        int flag = value ? 1 : 0;
        return mpv_set_property(m_mpv, name, MPV_FORMAT_FLAG, &flag);
    }
    int setDouble(const char *name, double value) override
    {
        return mpv_set_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value);
    }
    bool getString(const char *name, std::string &value) override
    {
        char *text = mpv_get_property_string(m_mpv, name);
        // On failure value keeps what the caller had in it. On success the text is copied first,
        // because mpv allocated it and it must go back through mpv_free.
        if (!text)
            return false;
        value = text;
        mpv_free(text);
        return true;
    }
    bool getDouble(const char *name, double &value) override
    {
        return mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) >= 0;
    }
    bool getInt(const char *name, int64_t &value) override
    {
        return mpv_get_property(m_mpv, name, MPV_FORMAT_INT64, &value) >= 0;
    }
    bool getFlag(const char *name, bool &value) override
    {
        int flag = 0;
        if (mpv_get_property(m_mpv, name, MPV_FORMAT_FLAG, &flag) < 0)
            return false;
        value = flag != 0;
        return true;
    }
    // With MPV_FORMAT_NONE a change event carries only the property's name. Whoever handles it
    // reads the current value separately.
    void observe(const char *name) override { mpv_observe_property(m_mpv, 0, name, MPV_FORMAT_NONE); }

    MpvCoreEvent waitEvent(double timeoutSeconds) override
    {
        // The event and its data belong to mpv and last only until the next mpv_wait_event on this
        // handle, so everything needed is copied into out, the property name as a std::string.
        const mpv_event *event = mpv_wait_event(m_mpv, timeoutSeconds);
        MpvCoreEvent out;
        switch (event->event_id) {
        case MPV_EVENT_NONE: out.kind = MpvCoreEvent::Kind::None; break;
        case MPV_EVENT_START_FILE: {
            out.kind = MpvCoreEvent::Kind::StartFile;
            if (const auto *start = static_cast<const mpv_event_start_file *>(event->data))
                out.entryId = start->playlist_entry_id;
            break;
        }
        case MPV_EVENT_FILE_LOADED: out.kind = MpvCoreEvent::Kind::FileLoaded; break;
        case MPV_EVENT_END_FILE: {
            out.kind = MpvCoreEvent::Kind::EndFile;
            if (const auto *end = static_cast<const mpv_event_end_file *>(event->data)) {
                out.entryId = end->playlist_entry_id;
                out.reason = static_cast<int>(end->reason);
                out.error = end->error;
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            out.kind = MpvCoreEvent::Kind::PropertyChange;
            if (const auto *change = static_cast<const mpv_event_property *>(event->data))
                out.property = change->name;
            break;
        }
        // Must differ from None: a caller that empties the queue stops at None and would leave the
        // events behind this one unread.
        default: out.kind = MpvCoreEvent::Kind::Other; break;
        }
        return out;
    }
    void setWakeup(MpvCallback callback, void *context) override { mpv_set_wakeup_callback(m_mpv, callback, context); }

    bool createSoftwareRenderer() override
    {
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        // A failed creation leaves m_render null, so hasRenderer() says no and another kind of
        // renderer can still be tried.
        if (mpv_render_context_create(&m_render, m_mpv, params) < 0)
            m_render = nullptr;
        return m_render != nullptr;
    }
    bool createOpenGlRenderer(MpvProcAddress procAddress, void *context) override
    {
        mpv_opengl_init_params init{procAddress, context};
        // Advanced control stays off: with it, mpv waits on the render thread
        // while a synchronous property read waits on mpv.
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&m_render, m_mpv, params) < 0)
            m_render = nullptr;
        return m_render != nullptr;
    }
    void freeRenderer() override
    {
        // Makes a second call harmless. The destructor calls this again even when the owner has
        // already freed the renderer.
        if (!m_render)
            return;
        // The update callback goes first, so that mpv does not call into its context while the
        // renderer is being taken down.
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv_render_context_free(m_render);
        m_render = nullptr;
    }
    bool hasRenderer() const override { return m_render != nullptr; }
    void setRenderUpdate(MpvCallback callback, void *context) override
    {
        if (m_render)
            mpv_render_context_set_update_callback(m_render, callback, context);
    }
    // The update call returns a set of flags, and only the frame bit counts here. Without a
    // renderer mpv is not asked.
    bool takeNewFrame() override { return m_render && (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME); }
    int renderSoftware(int width, int height, std::size_t stride, void *pixels) override
    {
        if (!m_render)
            return MPV_ERROR_UNINITIALIZED;
        // mpv takes size and stride by address and the pixels as the pointer itself. rgb0 is four
        // bytes a pixel with the last one unused, so stride must be at least width * 4.
        int size[2] = {width, height};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, size},      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, pixels},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_render(m_render, params);
    }
    int renderOpenGl(int framebuffer, int width, int height) override
    {
        if (!m_render)
            return MPV_ERROR_UNINITIALIZED;
        // The final 0 leaves the framebuffer's internal format unspecified.
        mpv_opengl_fbo target{framebuffer, width, height, 0};
        int flip = 0; // the framebuffer is read back top row first
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_render(m_render, params);
    }

private:
    mpv_handle *m_mpv;
    mpv_render_context *m_render = nullptr;
};

MpvCore *createCore(const char *const *options)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return nullptr;
    // Steps over name and value together until a null name; a null list means no options. This has
    // to come before mpv_initialize, since options such as "config" are read there.
    for (const char *const *o = options; o && o[0]; o += 2)
        mpv_set_option_string(mpv, o[0], o[1]);
    if (mpv_initialize(mpv) < 0) {
        // No LibMpvCore owns the handle yet, so it is destroyed here by hand.
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return new LibMpvCore(mpv);
}

const char *errorString(int error) { return mpv_error_string(error); }
unsigned long clientApiVersion() { return mpv_client_api_version(); }

// Filled by position, so the order must follow the fields of MpvModuleApi.
const MpvModuleApi kApi{kMpvModuleVersion, &createCore, &errorString, &clientApiVersion};

} // namespace

} // namespace soramine::media

// C linkage keeps the name unmangled and the visibility attribute exports it, so that dlsym can
// find it by the plain string in SORAMINE_MPV_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const soramine::media::MpvModuleApi *soramine_mpv_module()
{
    return &soramine::media::kApi;
}
