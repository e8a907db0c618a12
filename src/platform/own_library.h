#pragma once
// Shared libraries of the program's own that it loads at run time (the
// plug-in kit, the movie module): found where the program's own libraries
// are, so the same binary runs from the build tree, an install prefix and
// the package.
#include <QByteArray>

namespace soramine::platform {

// Opens the library (RTLD_NOW | RTLD_LOCAL). A bare name is looked for in
// the folders the dynamic linker lists for the program (its run path,
// LD_LIBRARY_PATH, the system's folders); a name with "/" is taken as it
// is. Null when it cannot be loaded; `error`, when given, then gets the
// dynamic linker's reason.
void *openOwnLibrary(const QByteArray &name, QByteArray *error = nullptr);

} // namespace soramine::platform
