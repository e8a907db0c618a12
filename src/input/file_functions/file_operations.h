#pragma once
// What the file functions do to a file: copy or move it into a folder, put
// it into the trash, open it with a program. FileOperationsPort is what
// executeFunction calls; LocalFileOperations carries the operations out on
// this machine with the program's own questions, progress and error boxes.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct stat;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::input {

class FileOperationsPort {
public:
    virtual ~FileOperationsPort() = default;
    // Destination: the full path the file gets. True when it was done.
    virtual bool copyFile(const QString &source, const QString &destination) = 0;
    virtual bool moveFile(const QString &source, const QString &destination) = 0;
    // Into the trash, after asking.
    virtual bool deleteFile(const QString &path) = 0;
    // Starts the program with the path as its one argument; true when it started.
    virtual bool startProgram(const QString &program, const QString &path) = 0;
};

// The progress of a long copy (the windows show a dialog with a cancel
// button). A copy asks for it only above the threshold of LocalFileOperations.
class CopyProgressPort {
public:
    virtual ~CopyProgressPort() = default;
    virtual void begin(const QString &label, qint64 total) = 0;
    // The bytes copied so far; false when the user asked to cancel.
    virtual bool advance(qint64 done) = 0;
    virtual void end() = 0;
};

class LocalFileOperations : public FileOperationsPort {
public:
    explicit LocalFileOperations(platform::Prompt &prompt, CopyProgressPort *progress = nullptr)
        : m_prompt(prompt), m_progress(progress)
    {}

    bool copyFile(const QString &source, const QString &destination) override;
    bool moveFile(const QString &source, const QString &destination) override;
    bool deleteFile(const QString &path) override;
    bool startProgram(const QString &program, const QString &path) override;

    // Files of at least this size show the progress (a few hundred megabytes).
    static constexpr qint64 kProgressThreshold = 256LL * 1024 * 1024;
    void setProgressThreshold(qint64 bytes) { m_threshold = bytes; }
    void setProgress(CopyProgressPort *progress) { m_progress = progress; }
    // Variables the program set in its own environment; a started program
    // gets the environment without them.
    void setOwnEnvironment(QStringList names) { m_ownEnvironment = std::move(names); }

private:
    enum class Kind { Copy, Move };
    bool transfer(Kind kind, const QString &source, const QString &destination);
    // Copies the open file's contents into a new file beside the
    // destination, with its permissions and times, flushed, then renamed over
    // it. A source that changed while it was read fails the copy.
    enum class CopyResult { Done, Cancelled, Failed };
    CopyResult copyContents(Kind kind, int fd, const struct stat &st, const QByteArray &destination, QString *error);
    // The same, with the error box of a failed copy.
    CopyResult copyFrom(Kind kind, int fd, const struct stat &st, const QByteArray &to, const QString &destination);
    // A move of a file (not a link): the open file is given the
    // destination's name, or copied across file systems, or (where no
    // second name can be had) its name is renamed. What is left to do:
    // nothing (Failed, with its box shown, or Finished) or removing the
    // source's name.
    enum class MoveResult { Failed, Finished, RemoveSource };
    MoveResult moveByName(int fd, const QByteArray &from, const struct stat &srcName, const struct stat &src,
                          const QByteArray &to, const QString &destination);

    platform::Prompt &m_prompt;
    CopyProgressPort *m_progress;
    qint64 m_threshold = kProgressThreshold;
    QStringList m_ownEnvironment;
};

} // namespace soramine::input
