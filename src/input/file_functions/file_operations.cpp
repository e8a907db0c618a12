/*
 * Copies, moves, trashes and opens single files on the local disk, telling the user about most
 * failures itself and returning only success or not. Copy and move share transfer(), which checks
 * both ends and asks before overwriting; a move first tries a plain rename and falls back to
 * copying when the two ends lie on different file systems. copyContents() fills a temporary file
 * beside the destination, checks that the source held still, and renames the result into place.
 * The source of a move is unlinked last, after the copy has been flushed to disk.
 */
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

bool LocalFileOperations::transfer(Kind kind, const QString &source, const QString &destination)
{
    const QString word = kind == Kind::Copy ? kWordCopy : kWordMove;
    const auto error = [&](const QString &text) {
        m_prompt.message(text, PromptIcon::Error);
        return false;
    };
    const QByteArray from = lists::EncodeName(source);
    const QByteArray to = lists::EncodeName(destination);

    struct stat src;
    if (::stat(from.constData(), &src) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return error(kSourceMissing.arg(word, lists::DisplayName(source)));
        return error(kCopyFailed.arg(word, lists::DisplayName(destination), reason(errno)));
    }
    if (!S_ISREG(src.st_mode))
        return error(kCopyFailed.arg(word, lists::DisplayName(destination), reason(EINVAL)));

    // The folder without its "/": with it a file named like the folder is "not a folder" too.
    QString folder = lists::GetFolderName(destination);
    // The root folder "/" is one character long and must keep its slash.
    if (folder.size() > 1)
        lists::RemoveBackslash(folder);
    struct stat dir;
    const bool found = ::stat(lists::EncodeName(folder).constData(), &dir) == 0;
    if (!found || !S_ISDIR(dir.st_mode))
        return error((found ? kTargetNotFolder : kTargetMissing).arg(word, lists::DisplayName(folder)));

    struct stat dst;
    if (::stat(to.constData(), &dst) == 0) {
        // Device and inode are compared, not the text, so a link or another spelling of the path
        // is recognised too. Without this a move between two hard links of one file would seem to
        // succeed: rename() then reports success and leaves both names.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
            return error(kSameFile.arg(word, lists::DisplayName(destination)));
        if (S_ISDIR(dst.st_mode))
            return error(kFolderInTheWay.arg(word, lists::DisplayName(destination)));
        const PromptAnswer answer =
            m_prompt.show(PromptBox{kConfirmOverwrite.arg(lists::DisplayName(destination)), kProgramTitle,
                                    PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No});
        if (answer != PromptAnswer::Yes)
            return false;
    }

    QString why;
    struct stat copied {};
    if (kind == Kind::Move) {
        // Within one file system rename() replaces the destination in a single step and copies no
        // data.
        if (::rename(from.constData(), to.constData()) == 0) {
            syncFolder(folderOf(to));
            return true;
        }
        struct stat still;
        // ENOENT can also mean that the destination's folder has gone, so the source is looked up
        // again before it is reported missing.
        if (errno == ENOENT && ::lstat(from.constData(), &still) != 0)
            return error(kSourceMissing.arg(word, lists::DisplayName(source)));
        // EXDEV, two different file systems, is the one error that goes on to copy and delete.
        if (errno != EXDEV)
            return error(kCopyFailed.arg(word, lists::DisplayName(destination), reason(errno)));
    }
    switch (copyContents(kind, from, to, &copied, &why)) {
    case CopyResult::Cancelled: return false;
    case CopyResult::Failed: return error(kCopyFailed.arg(word, lists::DisplayName(destination), why));
    case CopyResult::Done: break;
    }
    if (kind == Kind::Copy)
        return true;
    // The source is removed only when it is still the file that was copied:
    // one put in its place meanwhile stays. One removed meanwhile is whole at
    // the destination (it was read to its end), which is what the move wanted.
    struct stat now;
    if (::lstat(from.constData(), &now) == 0 && (now.st_dev != copied.st_dev || now.st_ino != copied.st_ino))
        return error(kSourceNotRemoved.arg(lists::DisplayName(source), kSourceReplaced.arg(word)));
    if (::unlink(from.constData()) != 0 && errno != ENOENT)
        return error(kSourceNotRemoved.arg(lists::DisplayName(source), reason(errno)));
    // The destination's folder was synced in copyContents(), so a crash around here can leave the
    // file in both places but not in neither.
    syncFolder(folderOf(from));
    return true;
}

LocalFileOperations::CopyResult LocalFileOperations::copyContents(Kind kind, const QByteArray &source,
                                                                  const QByteArray &destination, struct stat *copied,
                                                                  QString *error)
{
    // Opening a FIFO put here since the caller's check would block without O_NONBLOCK. The type is
    // tested again on the open descriptor, which can no longer be swapped, and the flag is then
    // cleared for the reads.
    Fd in{::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = reason(in.fd < 0 ? errno : EINVAL);
        return CopyResult::Failed;
    }
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);

    // A new name beside the destination: a cut-off copy never carries the real name.
    const QByteArray folder = folderOf(destination);
    const QByteArray name = destination.mid(destination.lastIndexOf('/') + 1);
    QByteArray temp;
    Fd out;
    // O_EXCL refuses a name that exists, so no other file is overwritten; only that refusal is
    // worth another random name. Mode 0600 keeps the contents private until the source's
    // permissions are applied.
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        temp = folder + "/." + name + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        out.fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out.fd < 0 && errno != EEXIST)
            break;
    }
    if (out.fd < 0) {
        *error = reason(errno);
        return CopyResult::Failed;
    }
    // The error number comes in by value because close() and unlink() may change errno.
    const auto failWith = [&](int err) {
        ::close(out.release());
        ::unlink(temp.constData());
        *error = reason(err);
        return CopyResult::Failed;
    };

    const bool showProgress = m_progress && st.st_size >= m_threshold;
    if (showProgress)
        m_progress->begin(
            kProgressLabel.arg(lists::DisplayName(lists::DecodeName(name)), kind == Kind::Copy ? kWordCopy : kWordMove),
            st.st_size);
    const auto endProgress = [&] {
        if (showProgress)
            m_progress->end();
    };
    constexpr size_t kChunk = 1 << 20;
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            endProgress();
            return failWith(err);
        }
        if (n == 0)
            break;
        // write() may take less than it was given: if 4096 of 1048576 bytes go out, the next round
        // starts at offset 4096.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.fd, buffer.constData() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                endProgress();
                return failWith(err);
            }
            written += w;
        }
        done += n;
        // Cancelling takes effect between chunks of 1 MiB; only the temporary file is lost, and an
        // existing destination is untouched.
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
    if (::fstat(in.fd, &after) != 0)
        return failWith(errno);
    // The sizes catch growth and truncation; the modification time catches a rewrite of equal
    // length. A file renamed over the source is not seen here, as the descriptor still refers to
    // the old one; transfer() checks for that.
    if (done != after.st_size || after.st_size != st.st_size || after.st_mtim.tv_sec != st.st_mtim.tv_sec
        || after.st_mtim.tv_nsec != st.st_mtim.tv_nsec) {
        ::close(out.release());
        ::unlink(temp.constData());
        *error = kSourceChanged.arg(kind == Kind::Copy ? kWordCopy : kWordMove);
        return CopyResult::Failed;
    }
    *copied = st;

    // The source's permissions and times, then everything on disk before the rename.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // The times are set after the last write, which would otherwise change them again. The mask
    // drops the file type bits: 0100644 becomes 0644.
    if (::fchmod(out.fd, st.st_mode & 07777) != 0 || ::futimens(out.fd, times) != 0 || ::fsync(out.fd) != 0)
        return failWith(errno);
    // Some file systems report a failed write only on close(), so the result counts. The
    // descriptor is gone either way, leaving just the name to remove.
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
    // lstat() lets a link with a missing target be trashed as well.
    if (::lstat(lists::EncodeName(path).constData(), &st) != 0) {
        m_prompt.message(kTrashSourceMissing.arg(lists::DisplayName(path)), PromptIcon::Error);
        return false;
    }
    const PromptAnswer answer = m_prompt.show(PromptBox{kConfirmTrash.arg(lists::DisplayName(path)), kProgramTitle,
                                                        PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes});
    if (answer != PromptAnswer::Yes)
        return false;
    const TrashOutcome outcome = MoveToTrash(path);
    if (!outcome.ok)
        m_prompt.message(outcome.error, PromptIcon::Error);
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
