#pragma once
// The plug-in list as a profile stores it: the plug-ins shipped with the
// program (those in its own plug-in folder, "plugins" beside the kit) by
// name, every other one by its full path.
#include "settings/profiles.h"

#include <QString>
#include <QStringList>

namespace soramine::plugins {

class ShippedPluginForm : public settings::PluginListForm {
public:
    // `ownFolder` ends in "/"; empty when the program has none (then every
    // entry is kept as it is stored).
    explicit ShippedPluginForm(QString ownFolder);

    // The program's own plug-in folder, found where the kit is; empty when
    // the kit cannot be loaded or the folder is not there.
    static QString ownPluginFolder();

    // Every "*.spi" file of the own folder, in name order.
    QStringList shipped() const override;
    // A bare name is a file of the own folder; a full path that is gone is
    // looked for there by its name. Empty when neither is there.
    QString resolve(const QString &stored) const override;
    // The name alone for a plug-in of the own folder.
    QString storedForm(const QString &path) const override;

private:
    QString m_folder;
};

} // namespace soramine::plugins
