#pragma once
// The movie module (libsoramine_mpv.so, see mpv_module/mpv_core.h): loaded
// on the first call, found like the program's own libraries (its run path
// names lib/soramine below the build folder and beside bin/ installed).
// SORAMINE_MPV_MODULE, when set, names the file instead.
#include <QString>

namespace soramine::media {

struct MpvModuleApi;

// The module's interface; null when the module (or libmpv, which it links)
// cannot be loaded or is of another version. Tried once per run.
const MpvModuleApi *loadMpvModule();
// Why the module could not be loaded; empty when it was (or was not tried).
QString mpvModuleError();
// Whether the module is loaded now.
bool mpvModuleLoaded();

} // namespace soramine::media
