/*
 * Runs plug-ins through the kit's function table, each loaded for one operation and released as
 * its Module goes out of scope. To show a picture, the file is offered to the listed plug-ins in
 * turn; the first to accept it is loaded again to decode, and the image goes to the sink. A
 * plug-in that crashes or times out while being asked joins a set-aside list, which a mutex guards
 * because lookups may come from several threads. A thread must choose its host before the kit
 * calls meant for it.
 */
#include "susie.h"

#include "dib_image.h"
#include "platform/fs/native_name.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::plugins {

namespace {

// The file system's bytes of a path (a name that is not UTF-8 still opens).
QByteArray bytes(const QString &path) { return platform::encodeName(path); }

// A plug-in loaded for the length of one operation.
class Module {
public:
    // The handle stays 0 when nothing was loaded, so users test the object before they use the
    // handle.
    Module(const KitFunctions &kit, const QString &path) : m_kit(kit)
    {
        // Only regular files: loading a FIFO or a device would block.
        if (!path.isEmpty() && platform::isRegularFile(path))
            m_handle = m_kit.load(bytes(path).constData());
    }
    ~Module() { m_kit.free(&m_handle); }
    // A copy would release the same handle a second time.
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    explicit operator bool() const { return m_handle != 0; }
    intptr_t handle() const { return m_handle; }

    QString info(int number, int length = kAboutLength) const
    {
        // The kit is told one byte less than there is, so a zero byte always follows the text.
        QByteArray buffer(length + 1, '\0');
        const int n = m_kit.info(m_handle, number, buffer.data(), length);
        if (n <= 0)
            return QString();
        // The text ends at the first zero byte and never goes past length: a reported 2000 with
        // length 1024 still reads at most 1024 bytes.
        return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), size_t(std::min(n, length))));
    }

private:
    const KitFunctions &m_kit;
    intptr_t m_handle = 0;
};

// The picture file opened for reading and locked against other processes;
// invalid when it cannot be (missing, not a regular file, locked elsewhere).
class ExclusiveFile {
public:
    explicit ExclusiveFile(const QString &path)
    {
        // O_NONBLOCK keeps the opening of a FIFO from waiting for a writer; the check below then
        // turns it away.
        m_fd = open(bytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st {};
        // The lock is advisory, holding off only those who also ask for one, and LOCK_NB gives up
        // at once instead of waiting. It lasts until the descriptor is closed.
        if (m_fd >= 0 && (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(m_fd, LOCK_EX | LOCK_NB) != 0)) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~ExclusiveFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

// The list, the kit and the prompt are kept by reference and must outlive this object; a change to
// the list counts from the next lookup.
Susie::Susie(const Kit &kit, const QStringList &list, platform::Prompt &prompt)
    : m_owner(kit), m_kit(kit.functions()), m_list(list), m_prompt(prompt), m_folders(pluginFoldersOf(kit))
{}

int Susie::ProgressCallback(int done, int total, int)
{
    QString caption;
    // Testing for 0 first means 0 of 0 reads as a start. Later, 3 of 8 gives 300 / 8 = 37%,
    // multiplied in 64 bits so that large counts do not overflow.
    if (done == 0)
        caption = QStringLiteral("展開開始");
    else if (done == total)
        caption = QStringLiteral("展開完了 (100%)");
    else if (total != 0)
        caption = QStringLiteral("展開中 (") + QString::number(qint64(done) * 100 / total) + QStringLiteral("%)");
    if (m_caption && !caption.isEmpty())
        m_caption(caption);
    return 0;
}

int Susie::GetSplayVersion() const { return m_kit.version ? m_kit.version() : 0; }

int Susie::GetPluginFileName(const QString &path, QStringList &files) const
{
    files.clear();
    QString folder = path;
    platform::ensureTrailingSlash(folder);
    QList<platform::FolderEntry> entries;
    if (!platform::readFolder(folder, &entries))
        return -1;
    // In the order of the names compared upper-cased, code unit by code unit,
    // as a Windows folder lists them, whatever order this file system keeps.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const platform::FolderEntry &a, const platform::FolderEntry &b) {
                         // Case folding decides where "_" goes: it sorts after upper-case letters
                         // but before lower-case ones. Names that differ only in case keep the
                         // order in which they were read.
                         return a.name.toUpper() < b.name.toUpper();
                     });
    for (const platform::FolderEntry &e : entries) {
        if (e.isFolder || !e.name.endsWith(QLatin1String(".spi"), Qt::CaseInsensitive))
            continue;
        const QString full = folder + e.name;
        if (IsPlugin(full))
            files.append(full);
    }
    // Three files answer 2 and none answers -1, the same as for a folder that cannot be read.
    return int(files.size()) - 1;
}

bool Susie::IsPlugin(const QString &pluginName) const { return bool(Module(m_kit, pluginName)); }

QString Susie::GetPluginAPIVersion(const QString &pluginName) const
{
    const Module module(m_kit, pluginName);
    if (!module)
        return QString();
    return module.info(0).trimmed().toUpper();
}

int Susie::GetPluginCorrespondExtension(const QString &pluginName, QStringList &extensions,
                                        QStringList &fileTypes) const
{
    extensions.clear();
    fileTypes.clear();
    const Module module(m_kit, pluginName);
    if (!module)
        return 0;
    // Pairs start at number 2: n = 0 asks for 2 and 3, n = 1 for 4 and 5. The first empty pattern
    // ends the list, while an empty description does not.
    for (int n = 0;; ++n) {
        const QString pattern = module.info(2 * n + 2);
        if (pattern.isEmpty())
            break;
        extensions.append(pattern);
        fileTypes.append(module.info(2 * n + 3));
    }
    return int(extensions.size());
}

QString Susie::aboutText(const QString &pluginName) const
{
    const Module module(m_kit, pluginName);
    return module ? module.info(1, kAboutLength) : QString();
}

QString Susie::ShowAbout(const QString &pluginName)
{
    QString text = aboutText(pluginName);
    if (!text.isEmpty())
        m_prompt.message(text, platform::PromptIcon::None, kAboutTitle);
    return text;
}

int Susie::ShowConfigurationDlg(const QString &pluginName, int fnc, quintptr parent)
{
    if (pluginName.isEmpty())
        return -2;
    const Module module(m_kit, pluginName);
    if (!module)
        return -2;
    return m_kit.configure(module.handle(), parent, fnc);
}

bool Susie::isSetAside(const QString &plugin) const
{
    const std::lock_guard lock(m_setAsideMutex);
    return m_setAside.contains(plugin);
}

// Call this on the thread of the kit call in question and before its next one, since it reads how
// that thread's last call ended. True means the plug-in is set aside, whether now or earlier.
bool Susie::setAsideOnFailure(const QString &plugin) const
{
    if (m_owner.lastCallFailure() == SPI_CALL_ANSWERED)
        return false;
    {
        // Looking and adding under one lock lets just one of two threads report the same plug-in.
        // The lock is gone before the report runs, so the report may call isSetAside without a
        // deadlock.
        const std::lock_guard lock(m_setAsideMutex);
        if (m_setAside.contains(plugin))
            return true;
        m_setAside.append(plugin);
    }
    if (m_setAsideReport)
        m_setAsideReport(plugin, m_owner.hostOutput());
    return true;
}

QString Susie::GetSupportPlugin(const QString &openFileName) const { return supportPlugin(m_list, openFileName); }

QString Susie::supportPluginOn(const QStringList &list, const QString &openFileName, int slot) const
{
    m_owner.setThreadHost(slot);
    return supportPlugin(list, openFileName);
}

QString Susie::supportPlugin(const QStringList &list, const QString &openFileName) const
{
    const QByteArray file = bytes(openFileName);
    for (const QString &plugin : list) {
        if (isSetAside(plugin))
            continue;
        // A fresh opening starts reading at the first byte again. The previous one is closed at
        // the end of its round, which matters because flock treats two openings as rivals even
        // within one process.
        const ExclusiveFile picture(openFileName);
        if (picture.fd() < 0)
            return QString();
        const Module module(m_kit, plugin);
        if (!module) {
            setAsideOnFailure(plugin); // a constructor that hangs, a crash while loading
            continue;
        }
        if (m_kit.isSupported(module.handle(), file.constData(), picture.fd()) != 0)
            return plugin;
        // This is asked while the module is still loaded, because its release is another kit call.
        setAsideOnFailure(plugin);
    }
    return QString();
}

QImage Susie::decodeWithPlugins(const QStringList &list, const QString &openFileName, int slot) const
{
    // The choice outlasts this call: later kit calls of the thread go to the same host until it
    // chooses again.
    m_owner.setThreadHost(slot);
    const QString plugin = supportPlugin(list, openFileName);
    if (plugin.isEmpty())
        return QImage();
    const Module module(m_kit, plugin);
    if (!module)
        return QImage();
    void *info = nullptr;
    void *bits = nullptr;
    if (m_kit.picture(module.handle(), bytes(openFileName).constData(), 0, 0, &info, &bits, nullptr, 0) != 0)
        return QImage(); // one picture failed: the plug-in is tried again on the next
    // The kit has checked the blocks already.
    QImage image = dibToImage(info, m_kit.pictureSize(info), bits, m_kit.pictureSize(bits));
    // Both blocks came from the kit, so they go back through its own release function, after the
    // image has been made from them.
    m_kit.freePicture(info);
    m_kit.freePicture(bits);
    return image;
}

bool Susie::LoadPicture(const QString &openFileName, const std::function<void()> &beforeSink)
{
    QImage image = decodeWithPlugins(m_list, openFileName, 0);
    // Leaving here before beforeSink runs keeps the old picture on the viewer when no plug-in
    // could decode the new one.
    if (image.isNull() || !m_sink)
        return false;
    if (beforeSink)
        beforeSink();
    return m_sink(openFileName, std::move(image));
}

QStringList pluginFoldersOf(const Kit &kit)
{
    QStringList folders;
    const auto add = [&folders](QString folder) {
        if (!folder.isEmpty() && platform::isFolder(folder)) {
            platform::ensureTrailingSlash(folder);
            folders.append(folder);
        }
    };
    if (!kit.folder().isEmpty())
        add(kit.folder() + QStringLiteral("plugins"));
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the usual
    // folder in the home directory is used.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    add(data + QStringLiteral("/soramine/plugins"));
    return folders;
}

} // namespace soramine::plugins
