#include "plugin_list_form.h"

#include "kit.h"

#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/own_library.h"

#include <QFileInfo>

#include <algorithm>

#include <dlfcn.h>

namespace soramine::plugins {

ShippedPluginForm::ShippedPluginForm(QString ownFolder) : m_folder(std::move(ownFolder)) {}

QString ShippedPluginForm::OwnPluginFolder()
{
    QByteArray file = qgetenv("SORAMINE_PLUGIN_KIT");
    if (file.isEmpty())
        file = SPI_KIT_NAME;
    // The kit stays loaded for good, as the manager loads it later anyway.
    void *library = platform::OpenOwnLibrary(file);
    if (!library)
        return {};
    void *symbol = dlsym(library, "VBGetSplaySubsetVersion");
    Dl_info where{};
    if (!symbol || !dladdr(symbol, &where) || !where.dli_fname)
        return {};
    QString folder =
        QFileInfo(platform::DecodeName(QByteArray(where.dli_fname))).absolutePath() + QStringLiteral("/plugins/");
    return platform::IsFolder(folder) ? folder : QString();
}

QStringList ShippedPluginForm::shipped() const
{
    if (m_folder.isEmpty())
        return {};
    QList<platform::FolderEntry> entries;
    platform::ReadFolder(m_folder, &entries);
    QStringList names;
    for (const platform::FolderEntry &e : entries)
        if (!e.isFolder && e.name.endsWith(QLatin1String(".spi"), Qt::CaseInsensitive))
            names.append(e.name);
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : std::as_const(names))
        if (platform::IsRegularFile(m_folder + name))
            paths.append(m_folder + name);
    return paths;
}

QString ShippedPluginForm::resolve(const QString &stored) const
{
    if (m_folder.isEmpty())
        return stored;
    if (!stored.contains(platform::kSeparator)) {
        const QString path = m_folder + stored;
        return platform::IsRegularFile(path) ? path : QString();
    }
    if (platform::IsRegularFile(stored))
        return stored;
    const QString here = m_folder + platform::GetFileName(stored);
    return platform::IsRegularFile(here) ? here : QString();
}

QString ShippedPluginForm::storedForm(const QString &path) const
{
    if (!m_folder.isEmpty() && platform::GetFolderName(path) == m_folder)
        return platform::GetFileName(path);
    return path;
}

} // namespace soramine::plugins
