#pragma once
// Variables the program sets in its own environment for itself (the Qt
// platform when it prefers XWayland). Programs it starts for the user get
// the environment the user gave it, without these.
#include <QByteArray>
#include <QStringList>

namespace soramine::platform {

// Sets the variable and remembers that the program set it.
void setOwnEnvironmentVariable(const char *name, const QByteArray &value);
QStringList ownEnvironmentVariables();

} // namespace soramine::platform
