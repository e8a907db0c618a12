/*
 * Registers the shortcut types with Qt's D-Bus marshalling and turns a unique bus name such as
 * ":1.42" into the path element "1_42".
 */
#include "portal_wire.h"

#include <QDBusMetaType>

namespace soramine::platform::portal {

void registerWireTypes()
{
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<WireShortcuts>();
}

QString senderElement(const QString &uniqueName)
{
    QString s = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    return s.replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace soramine::platform::portal
