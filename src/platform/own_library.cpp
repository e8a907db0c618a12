/*
 * Loads a shared library by trying the dynamic linker's search folders one by one with full paths,
 * then falls back to the plain name, whose failure is the one reported.
 */
#include "platform/own_library.h"

#include <dlfcn.h>
#include <link.h>

#include <vector>

namespace soramine::platform {

namespace {

void *open(const QByteArray &path, QByteArray *error)
{
    void *library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char *reason = dlerror();
        *error = reason ? QByteArray(reason) : QByteArray("cannot load ") + path;
    }
    return library;
}

} // namespace

void *openOwnLibrary(const QByteArray &name, QByteArray *error)
{
    if (name.contains('/'))
        return open(name, error);
    if (void *self = dlopen(nullptr, RTLD_LAZY)) {
        Dl_serinfo size{};
        // The first query yields only the byte count and the number of paths. The buffer is made
        // that large and starts with a copy of this header, which the second query needs filled in
        // before it writes the paths.
        if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
            std::vector<char> buffer(size.dls_size);
            auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
            *info = size;
            if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
                for (unsigned i = 0; i < info->dls_cnt; ++i) {
                    const QByteArray path = QByteArray(info->dls_serpath[i].dls_name) + '/' + name;
                    if (void *library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
                        dlclose(self);
                        return library;
                    }
                }
            }
        }
        dlclose(self);
    }
    return open(name, error);
}

} // namespace soramine::platform
