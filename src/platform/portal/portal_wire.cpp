#include "portal_wire.h"

#include <QDBusMetaType>

namespace soramine::platform::portal {

void RegisterWireTypes()
{
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<WireShortcuts>();
}

QString SenderElement(const QString &uniqueName)
{
    QString s = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    return s.replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace soramine::platform::portal
