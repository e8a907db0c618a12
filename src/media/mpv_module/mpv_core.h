#pragma once
// What the players use of libmpv, behind a small interface: the module that
// implements it (libsoramine_mpv.so, which alone links libmpv and so FFmpeg)
// is loaded on first use (see media/mpv_module.h), so the program starts
// without them and a show of stills never loads them.
//
// Plain C++ without Qt: the module and the program are built together, so
// the interface's layout is checked by its version only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace soramine::media {

// Raised with every change of the interface below.
inline constexpr int kMpvModuleVersion = 1;

// One event of a core, as far as the players read it.
struct MpvCoreEvent {
    enum class Kind { None, StartFile, FileLoaded, EndFile, PropertyChange, Other };
    Kind kind = Kind::None;
    int64_t entryId = 0;  // StartFile, EndFile: the playlist entry
    int reason = 0;       // EndFile: mpv's end-file reason
    int error = 0;        // EndFile: mpv's error code
    std::string property; // PropertyChange: the property's name
};

// Called on one of mpv's threads.
using MpvCallback = void (*)(void *context);
// Looks up an OpenGL function of the context the renderer runs in.
using MpvProcAddress = void *(*)(void *context, const char *name);

// One mpv core (created, given its options and initialised) and at most one
// render context. Errors are mpv's codes (negative; 0 is success).
class MpvCore {
public:
    virtual ~MpvCore() = default;

    virtual int command(const char *const *argv) = 0; // null-terminated
    virtual int setString(const char *name, const char *value) = 0;
    virtual int setFlag(const char *name, bool value) = 0;
    virtual int setDouble(const char *name, double value) = 0;
    virtual bool getString(const char *name, std::string &value) = 0;
    virtual bool getDouble(const char *name, double &value) = 0;
    virtual bool getInt(const char *name, int64_t &value) = 0;
    virtual bool getFlag(const char *name, bool &value) = 0;
    // Asks for PropertyChange events of this property.
    virtual void observe(const char *name) = 0;
    // The next event, waiting at most this long (0: none waits).
    virtual MpvCoreEvent waitEvent(double timeoutSeconds) = 0;
    virtual void setWakeup(MpvCallback callback, void *context) = 0;

    // The render context: mpv's software renderer, or its OpenGL renderer in
    // the context that is current (and current again when it is freed).
    virtual bool createSoftwareRenderer() = 0;
    virtual bool createOpenGlRenderer(MpvProcAddress procAddress, void *context) = 0;
    virtual void freeRenderer() = 0;
    virtual bool hasRenderer() const = 0;
    virtual void setRenderUpdate(MpvCallback callback, void *context) = 0;
    // Whether a new frame is there to render (mpv_render_context_update).
    virtual bool takeNewFrame() = 0;
    // Renders into rgb0 pixels of this size and stride.
    virtual int renderSoftware(int width, int height, std::size_t stride, void *pixels) = 0;
    // Renders into the framebuffer object, top row first.
    virtual int renderOpenGl(int framebuffer, int width, int height) = 0;
};

// The module's one export.
struct MpvModuleApi {
    int version; // kMpvModuleVersion of the module's build
    // A new core with these options (name, value pairs, ending in a null
    // name), initialised; null when mpv cannot make one.
    MpvCore *(*createCore)(const char *const *options);
    const char *(*errorString)(int error);
    unsigned long (*clientApiVersion)();
};

} // namespace soramine::media

// The symbol the program looks up in the module.
#define SORAMINE_MPV_MODULE_ENTRY "soramine_mpv_module"
extern "C" const soramine::media::MpvModuleApi *soramine_mpv_module();
