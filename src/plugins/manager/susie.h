#pragma once
// The plug-in manager. Plug-ins are reached only through the kit; the list
// of plug-ins (full paths, in the order they are tried) belongs to the
// profile and is the plug-in page's list. Every module is loaded for one
// operation and released before it returns.
#include "kit.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::plugins {

inline const QString kAboutTitle = QStringLiteral("Susie Plugin情報");
inline constexpr int kAboutLength = 1024;

class Susie {
public:
    // `list` is the plug-in list the manager works on (it is kept by the page).
    Susie(const Kit &kit, const QStringList &list, platform::Prompt &prompt);

    // Where a decoded picture goes (the viewer's surface, at the picture's
    // size); false when it could not be taken.
    void setPictureSink(std::function<bool(const QString &path, QImage image)> sink) { m_sink = std::move(sink); }
    // The viewer window's caption, for ProgressCallback.
    void setCaptionSink(std::function<void(const QString &)> sink) { m_caption = std::move(sink); }
    // The folders automatic search looks in, first the program's own plug-in
    // folder, then the user's; only those that exist (see pluginFoldersOf).
    void setPluginFolders(const QStringList &folders) { m_folders = folders; }

    int ProgressCallback(int done, int total, int data);
    int GetSplayVersion() const;
    // The first plug-in folder, empty when there is none.
    QString GetSusiePluginFolder() const { return m_folders.value(0); }
    const QStringList &pluginFolders() const { return m_folders; }
    // The loadable "*.spi" files of a folder in the order the folder lists
    // them; answers the last index, -1 when none.
    int GetPluginFileName(const QString &path, QStringList &files) const;
    bool IsPlugin(const QString &pluginName) const;
    // Information number 0 trimmed and upper-cased; empty when the file
    // cannot be loaded.
    QString GetPluginAPIVersion(const QString &pluginName) const;
    // The pattern and description pairs; answers how many.
    int GetPluginCorrespondExtension(const QString &pluginName, QStringList &extensions, QStringList &fileTypes) const;
    // Shows information number 1 in a box titled "Susie Plugin情報" and
    // answers it; empty (and no box) when there is none.
    QString ShowAbout(const QString &pluginName);
    // Information number 1 alone (any thread; no box): empty when there is none.
    QString aboutText(const QString &pluginName) const;
    // The plug-in's ConfigurationDlg(parent, fnc); -1 when it has none, -2
    // when the name is empty or the file cannot be loaded.
    int ShowConfigurationDlg(const QString &pluginName, int fnc, quintptr parent);
    // The first listed plug-in that accepts the file; empty when none. The
    // file is opened afresh for every plug-in; one that cannot be opened for
    // exclusive reading (missing, not a regular file, locked by another
    // process) is offered to none.
    QString GetSupportPlugin(const QString &openFileName) const;
    // The same question for any thread, on the calling thread's host of the
    // kit (`slot`), with the plug-in list as it is given.
    QString supportPluginOn(const QStringList &list, const QString &openFileName, int slot) const;
    // Decodes the file with that plug-in into the picture sink. `beforeSink`
    // is called once the picture is decoded, just before it goes there (not
    // when the decode fails).
    bool LoadPicture(const QString &openFileName, const std::function<void()> &beforeSink = {});

    // The same decode for any thread, on the calling thread's host of the kit
    // (`slot`), with the plug-in list as it is given: the picture of the
    // first listed plug-in that accepts the file, a null image when none
    // takes it or the decode fails.
    QImage decodeWithPlugins(const QStringList &list, const QString &openFileName, int slot) const;

    // A plug-in whose host crashed or did not answer in time while it was
    // loaded or answered IsSupported is set aside: no file is offered to it
    // for the rest of the session. `report` hears of each once (on the thread
    // that found it), with the plug-in's file and the last output of its host.
    void setSetAsideReport(std::function<void(const QString &plugin, const QString &output)> report)
    {
        m_setAsideReport = std::move(report);
    }
    bool isSetAside(const QString &plugin) const;
    // The host the calling thread's kit calls go to from now on (0 …
    // SPI_HOST_SLOTS - 1); a thread starts with 0.
    void useHost(int slot) const { m_owner.setThreadHost(slot); }

private:
    QString supportPlugin(const QStringList &list, const QString &openFileName) const;
    // Sets the plug-in aside when the thread's last kit call crashed or timed out.
    bool setAsideOnFailure(const QString &plugin) const;

    const Kit &m_owner;
    const KitFunctions &m_kit;
    const QStringList &m_list;
    platform::Prompt &m_prompt;
    QStringList m_folders;
    std::function<bool(const QString &, QImage)> m_sink;
    std::function<void(const QString &)> m_caption;
    std::function<void(const QString &, const QString &)> m_setAsideReport;
    mutable std::mutex m_setAsideMutex;
    mutable QStringList m_setAside;
};

// The program's own plug-in folder ("plugins" beside the kit) and the user's
// ($XDG_DATA_HOME/soramine/plugins), each ending in "/", those that exist.
QStringList pluginFoldersOf(const Kit &kit);

} // namespace soramine::plugins
