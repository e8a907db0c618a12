/*
 * Sets variables in the process environment and keeps their names, each once and in the order
 * first set, with one mutex held over both steps.
 */
#include "own_environment.h"

#include <QMutex>

namespace soramine::platform {

namespace {
QMutex g_lock;
QStringList &names()
{
    static QStringList list;
    return list;
}
} // namespace

void setOwnEnvironmentVariable(const char *name, const QByteArray &value)
{
    QMutexLocker locker(&g_lock);
    qputenv(name, value);
    const QString n = QString::fromLatin1(name);
    if (!names().contains(n))
        names().append(n);
}

QStringList ownEnvironmentVariables()
{
    QMutexLocker locker(&g_lock);
    return names();
}

} // namespace soramine::platform
