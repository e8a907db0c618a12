#include "file_operations.h"

#include "file_function_texts.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "trash.h"
#include "platform/fs/native_name.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::input {

namespace {

QString reason(int err) { return qt_error_string(err); }

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Gives up ownership, so that the caller can close the descriptor itself and check the result
    // without the destructor closing it a second time.
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// A rename or unlink changes the folder, not the file, so the folder needs its own fsync() to
// survive a power cut. Failure is ignored: the change itself has already been made.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes all n bytes: 0, or the errno of the write that failed.
int writeAll(int fd, const char *data, size_t n)
{
    for (size_t written = 0; written < n;) {
        const ssize_t w = ::write(fd, data + written, n - written);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += size_t(w);
    }
    return 0;
}

// "/a/b.png" gives "/a"; for "/b.png" the slash is at 0, and "/" is returned instead of an empty
// name.
QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

} // namespace

bool LocalFileOperations::copyFile(const QString &source, const QString &destination)
{
    return transfer(Kind::Copy, source, destination);
}

bool LocalFileOperations::moveFile(const QString &source, const QString &destination)
{
    return transfer(Kind::Move, source, destination);
}

namespace {

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens the file a name stood for when it was checked: the name itself when
// it was a regular file (a link put in its place is refused), the file it
// named when it was a link. Only that very file, still regular, is opened;
// else -1 with errno set (ESTALE for another file in its place).
int openTheSameFile(const QByteArray &path, const struct stat &name, const struct stat &file)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (S_ISLNK(name.st_mode) ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.constData(), flags);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(st, file)) {
        ::close(fd);
        errno = ESTALE;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether the name still stands where it stood when it was checked.
bool nameUnchanged(const QByteArray &path, const struct stat &name)
{
    struct stat now;
    return ::lstat(path.constData(), &now) == 0 && sameFile(now, name)
        && (now.st_mode & S_IFMT) == (name.st_mode & S_IFMT);
}

// A new name beside `destination` that does not exist yet.
QByteArray tempNameBeside(const QByteArray &destination)
{
    const QByteArray folder = folderOf(destination);
    const QByteArray name = destination.mid(destination.lastIndexOf('/') + 1);
    return folder + "/." + name + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

// Gives the open file a second name beside the destination and renames that
// over the destination: what lands there is the very file that was checked,
// whatever is put at the source's name meanwhile. -1 with errno set when the
// file system cannot (EXDEV: another file system).
int renameOpenFileOver(int fd, const QByteArray &destination)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = tempNameBeside(destination);
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::rename(temp.constData(), destination.constData()) != 0) {
            const int err = errno;
            ::unlink(temp.constData());
            errno = err;
            return -1;
        }
        return 0;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool LocalFileOperations::transfer(Kind kind, const QString &source, const QString &destination)
{
    const QString word = kind == Kind::Copy ? kWordCopy : kWordMove;
    const auto error = [&](const QString &text) {
        m_prompt.message(text, platform::PromptIcon::Error);
        return false;
    };
    const QByteArray from = platform::encodeName(source);
    const QByteArray to = platform::encodeName(destination);

    // The source's name (a link or the file) and the file it stands for.
    struct stat srcName;
    struct stat src;
    if (::lstat(from.constData(), &srcName) != 0 || ::stat(from.constData(), &src) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return error(kSourceMissing.arg(word, platform::displayName(source)));
        return error(kCopyFailed.arg(word, platform::displayName(destination), reason(errno)));
    }
    if (!S_ISREG(src.st_mode))
        return error(kCopyFailed.arg(word, platform::displayName(destination), reason(EINVAL)));

    // The folder without its "/": with it a file named like the folder is "not a folder" too.
    QString folder = platform::getFolderName(destination);
    if (folder.size() > 1)
        platform::dropTrailingSlash(folder);
    struct stat dir;
    const bool found = ::stat(platform::encodeName(folder).constData(), &dir) == 0;
    if (!found || !S_ISDIR(dir.st_mode))
        return error((found ? kTargetNotFolder : kTargetMissing).arg(word, platform::displayName(folder)));

    // Any name at the destination is asked about, a link that leads nowhere too.
    struct stat dstName;
    if (::lstat(to.constData(), &dstName) == 0) {
        struct stat dst;
        if (::stat(to.constData(), &dst) == 0) {
            if (sameFile(dst, src))
                return error(kSameFile.arg(word, platform::displayName(destination)));
            if (S_ISDIR(dst.st_mode))
                return error(kFolderInTheWay.arg(word, platform::displayName(destination)));
        }
        const platform::PromptAnswer answer = m_prompt.show(platform::PromptBox{
            kConfirmOverwrite.arg(platform::displayName(destination)), platform::kProgramTitle,
            platform::PromptIcon::Question, platform::PromptButtons::YesNo, platform::PromptAnswer::No});
        if (answer != platform::PromptAnswer::Yes)
            return false;
    }

    // From here on only the file that was checked (and asked about) is acted
    // on: another file, a link or a FIFO put at the source's name meanwhile
    // is refused and nothing changes.
    Fd in{openTheSameFile(from, srcName, src)};
    if (in.fd < 0 || !nameUnchanged(from, srcName)) {
        if (in.fd < 0 && (errno == ENOENT || errno == ENOTDIR))
            return error(kSourceMissing.arg(word, platform::displayName(source)));
        return error(kCopyFailed.arg(word, platform::displayName(destination), kSourceSwapped.arg(word)));
    }

    // A move of a file (not a link) within its file system renames it: the
    // open file itself is given the destination's name.
    // A source whose name cannot be removed is not moved at all (the
    // destination is not replaced by a second name of it).
    if (kind == Kind::Move && ::faccessat(AT_FDCWD, folderOf(from).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return error(kCopyFailed.arg(word, platform::displayName(destination), reason(errno)));
    if (kind == Kind::Move && S_ISREG(srcName.st_mode)) {
        const MoveResult moved = moveByName(in.fd, from, srcName, src, to, destination);
        if (moved != MoveResult::RemoveSource)
            return moved == MoveResult::Finished;
    } else if (copyFrom(kind, in.fd, src, to, destination) != CopyResult::Done) {
        return false;
    }
    if (kind == Kind::Copy)
        return true;
    // The source's name is removed only when it still stands for what was
    // moved: a file put in its place meanwhile stays. A link that was moved
    // is removed as a link; the file it named stays where it is. A name
    // removed meanwhile leaves the moved file whole at the destination.
    struct stat now;
    if (::lstat(from.constData(), &now) == 0 && !sameFile(now, srcName))
        return error(kSourceNotRemoved.arg(platform::displayName(source), kSourceReplaced.arg(word)));
    if (::unlink(from.constData()) != 0 && errno != ENOENT)
        return error(kSourceNotRemoved.arg(platform::displayName(source), reason(errno)));
    syncFolder(folderOf(from));
    return true;
}

LocalFileOperations::MoveResult LocalFileOperations::moveByName(int fd, const QByteArray &from,
                                                                const struct stat &srcName, const struct stat &src,
                                                                const QByteArray &to, const QString &destination)
{
    const auto error = [&](const QString &why) {
        m_prompt.message(kCopyFailed.arg(kWordMove, platform::displayName(destination), why),
                         platform::PromptIcon::Error);
        return MoveResult::Failed;
    };
    if (renameOpenFileOver(fd, to) == 0) {
        syncFolder(folderOf(to));
        return MoveResult::RemoveSource;
    }
    if (errno == EXDEV)
        return copyFrom(Kind::Move, fd, src, to, destination) == CopyResult::Done ? MoveResult::RemoveSource
                                                                                  : MoveResult::Failed;
    if (errno != EPERM && errno != EACCES && errno != ENOENT && errno != EMLINK && errno != ENOTSUP)
        return error(reason(errno));
    // No second name can be had here (a file system without hard links, or
    // a file of another user's that the system lets no one else link): the
    // name is renamed, after checking it once more.
    if (!nameUnchanged(from, srcName))
        return error(kSourceSwapped.arg(kWordMove));
    if (::rename(from.constData(), to.constData()) != 0)
        return error(reason(errno));
    syncFolder(folderOf(to));
    return MoveResult::Finished;
}

LocalFileOperations::CopyResult LocalFileOperations::copyFrom(Kind kind, int fd, const struct stat &st,
                                                              const QByteArray &to, const QString &destination)
{
    QString why;
    const CopyResult result = copyContents(kind, fd, st, to, &why);
    if (result == CopyResult::Failed)
        m_prompt.message(
            kCopyFailed.arg(kind == Kind::Copy ? kWordCopy : kWordMove, platform::displayName(destination), why),
            platform::PromptIcon::Error);
    return result;
}

LocalFileOperations::CopyResult LocalFileOperations::copyContents(Kind kind, int inFd, const struct stat &st,
                                                                  const QByteArray &destination, QString *error)
{
    // A new name beside the destination: a cut-off copy never carries the real name.
    const QByteArray folder = folderOf(destination);
    const QByteArray name = destination.mid(destination.lastIndexOf('/') + 1);
    QByteArray temp;
    Fd out;
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        temp = tempNameBeside(destination);
        out.fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out.fd < 0 && errno != EEXIST)
            break;
    }
    if (out.fd < 0) {
        *error = reason(errno);
        return CopyResult::Failed;
    }
    const auto failWith = [&](int err) {
        ::close(out.release());
        ::unlink(temp.constData());
        *error = reason(err);
        return CopyResult::Failed;
    };

    const bool showProgress = m_progress && st.st_size >= m_threshold;
    if (showProgress)
        m_progress->begin(kProgressLabel.arg(platform::displayName(platform::decodeName(name)),
                                             kind == Kind::Copy ? kWordCopy : kWordMove),
                          st.st_size);
    const auto endProgress = [&] {
        if (showProgress)
            m_progress->end();
    };
    constexpr size_t kChunk = 1 << 20;
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::read(inFd, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            endProgress();
            return failWith(err);
        }
        if (n == 0)
            break;
        if (const int err = writeAll(out.fd, buffer.constData(), size_t(n)); err != 0) {
            endProgress();
            return failWith(err);
        }
        done += n;
        if (showProgress && !m_progress->advance(done)) {
            endProgress();
            ::close(out.release());
            ::unlink(temp.constData());
            return CopyResult::Cancelled;
        }
    }
    endProgress();

    // A source that another program shortened, lengthened or rewrote while it
    // was read would give a copy that is neither the old file nor the new.
    struct stat after;
    if (::fstat(inFd, &after) != 0)
        return failWith(errno);
    if (done != after.st_size || after.st_size != st.st_size || after.st_mtim.tv_sec != st.st_mtim.tv_sec
        || after.st_mtim.tv_nsec != st.st_mtim.tv_nsec) {
        ::close(out.release());
        ::unlink(temp.constData());
        *error = kSourceChanged.arg(kind == Kind::Copy ? kWordCopy : kWordMove);
        return CopyResult::Failed;
    }

    // The source's permissions and times, then everything on disk before the rename.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(out.fd, st.st_mode & 07777) != 0 || ::futimens(out.fd, times) != 0 || ::fsync(out.fd) != 0)
        return failWith(errno);
    if (::close(out.release()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        *error = reason(err);
        return CopyResult::Failed;
    }
    if (::rename(temp.constData(), destination.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        *error = reason(err);
        return CopyResult::Failed;
    }
    syncFolder(folder);
    return CopyResult::Done;
}

bool LocalFileOperations::deleteFile(const QString &path)
{
    struct stat st;
    if (::lstat(platform::encodeName(path).constData(), &st) != 0) {
        m_prompt.message(kTrashSourceMissing.arg(platform::displayName(path)), platform::PromptIcon::Error);
        return false;
    }
    const platform::PromptAnswer answer = m_prompt.show(platform::PromptBox{
        kConfirmTrash.arg(platform::displayName(path)), platform::kProgramTitle, platform::PromptIcon::Question,
        platform::PromptButtons::YesNo, platform::PromptAnswer::Yes});
    if (answer != platform::PromptAnswer::Yes)
        return false;
    const TrashOutcome outcome = moveToTrash(path);
    if (!outcome.ok)
        m_prompt.message(outcome.error, platform::PromptIcon::Error);
    return outcome.ok;
}

bool LocalFileOperations::startProgram(const QString &program, const QString &path)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    // The path is passed as one argument with no shell between, so "a b.png" needs no quoting.
    process.setArguments({path});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : m_ownEnvironment)
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // True means that the program was started, not that it could open the file; it keeps running
    // after this process ends.
    return process.startDetached();
}

} // namespace soramine::input
