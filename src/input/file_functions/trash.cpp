#include "trash.h"

#include "file_function_texts.h"
#include "platform/fs/native_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::input {

namespace {

QString reason(int err) { return qt_error_string(err); }

QString folderText(const QByteArray &folder) { return platform::displayName(platform::decodeName(folder)); }

// Creates the folder with mode 0700 unless it exists; then it must be a
// real folder (not a link) that belongs to the user. The error says which.
bool ensurePrivateFolder(const QByteArray &folder, QString *error)
{
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        *error = folderText(folder) + QStringLiteral(": ") + reason(errno);
        return false;
    }
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0) {
        *error = folderText(folder) + QStringLiteral(": ") + reason(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *error = kTrashFolderIsLink.arg(folderText(folder));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = kTrashFolderNotFolder.arg(folderText(folder));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *error = kTrashFolderOfAnotherUser.arg(folderText(folder)).arg(st.st_uid);
        return false;
    }
    return true;
}

// Every missing folder of the path, created with mode 0700.
bool ensureFolders(const QByteArray &folder, QString *error)
{
    struct stat st;
    if (::stat(folder.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *error = platform::displayName(platform::decodeName(folder)) + QStringLiteral(": ") + reason(ENOTDIR);
        return false;
    }
    const int slash = folder.lastIndexOf('/');
    if (slash > 0 && !ensureFolders(folder.left(slash), error))
        return false;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        *error = platform::displayName(platform::decodeName(folder)) + QStringLiteral(": ") + reason(errno);
        return false;
    }
    return true;
}

// The trash's files/ and info/ folders.
bool ensureTrashFolders(const QByteArray &trash, QString *error)
{
    // The trash itself must exist before its subfolders, and the first failure stops the chain
    // with its own error text.
    return ensurePrivateFolder(trash, error) && ensurePrivateFolder(trash + "/files", error)
        && ensurePrivateFolder(trash + "/info", error);
}

// The device of the nearest folder of the path that exists.
dev_t deviceOfNearest(QByteArray path)
{
    // The trash may not exist yet, so the path is climbed until stat succeeds. Folders created
    // later below that point land on the same device.
    struct stat st;
    for (;;) {
        if (::stat(path.constData(), &st) == 0)
            return st.st_dev;
        if (path == "/" || path.isEmpty())
            return 0;
        const int slash = path.lastIndexOf('/');
        path = slash > 0 ? path.left(slash) : QByteArray("/");
    }
}

// The n-th name tried for a file in the trash: the name, then "stem.2.ext",
// ... A name too long for its info file's name ("NAME.trashinfo") to fit the
// file system is shortened at the end of its stem, never inside a UTF-8
// character, keeping its extension; the info's Path keeps the whole name.
QByteArray candidateName(const QByteArray &name, int n, qsizetype maxSize)
{
    int dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot > maxSize / 2)
        dot = static_cast<int>(name.size());
    const QByteArray extension = name.mid(dot);
    QByteArray stem = name.left(dot);
    const QByteArray number = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
    const qsizetype room = maxSize - extension.size() - number.size();
    if (stem.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem.at(cut)) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    if (n == 1 && stem.size() == dot)
        return name;
    return stem + number + extension;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what was done; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Renames without replacing an existing entry.
int renameNoReplace(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean the flag is not supported. Other errors, EEXIST among them, go back
    // to the caller, which tries the next name on EEXIST.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot promise it: look first.
    struct stat st;
    if (::lstat(to, &st) == 0)
        return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

TrashOutcome fail(const QString &path, const QString &why)
{
    TrashOutcome out;
    out.error = kTrashFailed.arg(platform::displayName(path), why);
    return out;
}

} // namespace

QByteArray homeTrashFolder()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = qgetenv("HOME") + "/.local/share";
    while (data.size() > 1 && data.endsWith('/'))
        data.chop(1);
    return data + "/Trash";
}

QByteArray mountTop(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return QByteArray();
    const dev_t device = st.st_dev;
    QByteArray top = path;
    while (top != "/") {
        const int slash = top.lastIndexOf('/');
        const QByteArray parent = slash > 0 ? top.left(slash) : QByteArray("/");
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

QByteArray topdirTrashFolder(const QByteArray &topdir, uid_t uid, QString *error)
{
    const QByteArray base = topdir == "/" ? QByteArray() : topdir;
    const QByteArray shared = base + "/.Trash";
    struct stat st;
    QString ignored;
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        QByteArray own = shared + '/' + QByteArray::number(uid);
        if (ensureTrashFolders(own, &ignored))
            return own;
    }
    QByteArray own = base + "/.Trash-" + QByteArray::number(uid);
    if (ensureTrashFolders(own, error))
        return own;
    return QByteArray();
}

QByteArray encodeTrashPath(const QByteArray &path) { return path.toPercentEncoding("/"); }

QByteArray trashInfoText(const QByteArray &path, const QDateTime &deleted)
{
    return "[Trash Info]\nPath=" + encodeTrashPath(path)
        + "\nDeletionDate=" + deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

TrashOutcome moveToTrash(const QString &path)
{
    const QByteArray source = platform::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return fail(path, reason(errno));
    const dev_t device = st.st_dev;

    // The home trash when the file lives on its file system.
    QByteArray trash;
    QByteArray original = source;
    const QByteArray home = homeTrashFolder();
    QString error;
    // The home trash serves the file system of the folder that holds it; a
    // home trash that is a link (to another file system, say) is refused for
    // those files, never passed over for another trash.
    if (deviceOfNearest(home.left(home.lastIndexOf('/'))) == device) {
        if (!ensureFolders(home.left(home.lastIndexOf('/')), &error) || !ensureTrashFolders(home, &error))
            return fail(path, error);
        struct stat ts;
        if (::stat(home.constData(), &ts) != 0 || ts.st_dev != device)
            return fail(path, kNoTrashFolder);
        trash = home;
    } else {
        const QByteArray top = mountTop(source);
        trash = topdirTrashFolder(top, ::geteuid(), &error);
        if (trash.isEmpty())
            return fail(path, kNoTrashFolder + QLatin1Char('\n') + error);
        struct stat ts;
        if (::stat(trash.constData(), &ts) != 0 || ts.st_dev != device)
            return fail(path, kNoTrashFolder);
        // Below the top the original path is kept relative to it.
        original = top == "/" ? source.mid(1) : source.mid(top.size() + 1);
    }

    const QByteArray name = source.mid(source.lastIndexOf('/') + 1);
    const QByteArray text = trashInfoText(original, QDateTime::currentDateTime());
    const long nameMax = ::pathconf((trash + "/info").constData(), _PC_NAME_MAX);
    const qsizetype maxEntry = (nameMax > 0 ? nameMax : 255) - qsizetype(sizeof(".trashinfo") - 1);
    for (int n = 1; n < 10000; ++n) {
        const QByteArray entry = candidateName(name, n, maxEntry);
        const QByteArray target = trash + "/files/" + entry;
        const QByteArray info = trash + "/info/" + entry + ".trashinfo";
        struct stat existing;
        if (::lstat(target.constData(), &existing) == 0)
            continue;
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(path, platform::displayName(platform::decodeName(info)) + QStringLiteral(": ") + reason(errno));
        }
        const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
        const int writeErr = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(info.constData());
            return fail(path,
                        platform::displayName(platform::decodeName(info)) + QStringLiteral(": ")
                            + reason(written ? errno : writeErr));
        }
        const int err = renameNoReplace(source.constData(), target.constData());
        if (err == 0) {
            TrashOutcome out;
            out.ok = true;
            out.trashed = target;
            out.info = info;
            return out;
        }
        ::unlink(info.constData());
        if (err != EEXIST)
            return fail(path, reason(err));
    }
    return fail(path, reason(EEXIST));
}

} // namespace soramine::input
