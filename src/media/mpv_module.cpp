/*
 * Opens the library that wraps mpv on first demand and keeps the outcome, an interface or an error
 * text, in one static record. The two query functions read that record and load nothing
 * themselves.
 */
#include "mpv_module.h"

#include "media/mpv_module/mpv_core.h"
#include "platform/own_library.h"

#include <dlfcn.h>

namespace soramine::media {

namespace {

struct Module {
    bool tried = false;
    const MpvModuleApi *api = nullptr;
    QString error;
};

Module &theModule()
{
    static Module module;
    return module;
}

} // namespace

const MpvModuleApi *loadMpvModule()
{
    Module &m = theModule();
    // A failure is remembered like a success: later calls return null at once and leave the first
    // error text in place.
    if (m.tried)
        return m.api;
    m.tried = true;
    QByteArray file = qgetenv("SORAMINE_MPV_MODULE");
    if (file.isEmpty())
        file = "libsoramine_mpv.so";
    QByteArray reason;
    // The module stays loaded for good: mpv's threads run in it.
    void *library = platform::openOwnLibrary(file, &reason);
    if (!library) {
        m.error = QString::fromLocal8Bit(reason);
        return nullptr;
    }
    using Entry = const MpvModuleApi *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, SORAMINE_MPV_MODULE_ENTRY));
    const MpvModuleApi *api = entry ? entry() : nullptr;
    // A library without the entry symbol also ends here, since api is then null. The version is
    // compared before any function pointer of the table is used.
    if (!api || api->version != kMpvModuleVersion) {
        m.error = QStringLiteral("%1: not this program's version of the module").arg(QString::fromLocal8Bit(file));
        dlclose(library);
        return nullptr;
    }
    m.api = api;
    return api;
}

QString mpvModuleError() { return theModule().error; }

bool mpvModuleLoaded() { return theModule().api != nullptr; }

} // namespace soramine::media
