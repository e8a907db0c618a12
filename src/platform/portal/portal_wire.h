#pragma once
// The portal's names and the D-Bus form of its shortcut lists, a(sa{sv}):
// each entry an id and a dictionary ("description", "preferred_trigger" when
// offered; "description", "trigger_description" when bound).
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace soramine::platform::portal {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

struct WireShortcut {
    QString id;
    QVariantMap info;
};
using WireShortcuts = QList<WireShortcut>;

inline QDBusArgument &operator<<(QDBusArgument &argument, const WireShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.info;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, WireShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.info;
    argument.endStructure();
    return argument;
}

// Registers the list's D-Bus form (once is enough; again is harmless).
void registerWireTypes();

// The last element of a request's or a session's object path is the
// caller's token; the one before it the caller's unique name without its
// colon and with "_" for ".".
QString senderElement(const QString &uniqueName);

} // namespace soramine::platform::portal

Q_DECLARE_METATYPE(soramine::platform::portal::WireShortcut)
