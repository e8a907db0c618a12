/*
 * Converts plug-in list entries between the stored form and the path to load. The folder beside
 * the kit is found by loading the kit and asking the loader which file it came from. Storing
 * shortens a path inside that folder to its name and resolving joins the two again, so a list
 * survives a move of the program.
 */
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

QString ShippedPluginForm::ownPluginFolder()
{
    QByteArray file = qgetenv("SORAMINE_PLUGIN_KIT");
    if (file.isEmpty())
        file = SPI_KIT_NAME;
    // The kit stays loaded for good, as the manager loads it later anyway.
    void *library = platform::openOwnLibrary(file);
    if (!library)
        return {};
    // The symbol is needed only for its address: dladdr answers the file that holds it, which
    // tells where the library search found a kit given by bare name.
    void *symbol = dlsym(library, "VBGetSplaySubsetVersion");
    Dl_info where{};
    if (!symbol || !dladdr(symbol, &where) || !where.dli_fname)
        return {};
    QString folder =
        QFileInfo(platform::decodeName(QByteArray(where.dli_fname))).absolutePath() + QStringLiteral("/plugins/");
    return platform::isFolder(folder) ? folder : QString();
}

QStringList ShippedPluginForm::shipped() const
{
    if (m_folder.isEmpty())
        return {};
    QList<platform::FolderEntry> entries;
    platform::readFolder(m_folder, &entries);
    QStringList names;
    for (const platform::FolderEntry &e : entries)
        if (!e.isFolder && e.name.endsWith(QLatin1String(".spi"), Qt::CaseInsensitive))
            names.append(e.name);
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : std::as_const(names))
        if (platform::isRegularFile(m_folder + name))
            paths.append(m_folder + name);
    return paths;
}

QString ShippedPluginForm::resolve(const QString &stored) const
{
    if (m_folder.isEmpty())
        return stored;
    if (!stored.contains(platform::kSeparator)) {
        const QString path = m_folder + stored;
        return platform::isRegularFile(path) ? path : QString();
    }
    if (platform::isRegularFile(stored))
        return stored;
    // With /old/plugins/a.spi gone, a.spi in the own folder takes its place.
    const QString here = m_folder + platform::getFileName(stored);
    return platform::isRegularFile(here) ? here : QString();
}

QString ShippedPluginForm::storedForm(const QString &path) const
{
    // This compares text, so m_folder must keep its final "/", and the same folder reached by
    // another spelling keeps the full path.
    if (!m_folder.isEmpty() && platform::getFolderName(path) == m_folder)
        return platform::getFileName(path);
    return path;
}

} // namespace soramine::plugins
