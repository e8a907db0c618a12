/*
 * Turns a function number and a file path into one call on the file-operations port. The number
 * selects a settings value, which is split into code and path; the code becomes an operation, and
 * a switch hands the file to the port, whose result decides the return value. Questions about
 * overwriting or trashing are left to the port; here only a missing source or an unset target
 * folder is reported. The running flag spans the port call, so a nested request is turned down.
 */
#include "file_functions.h"

#include "file_function_texts.h"
#include "file_operations.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "platform/fs/native_name.h"

#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>

namespace soramine::input {

QString functionCode(FunctionOperation operation)
{
    switch (operation) {
    case FunctionOperation::Copy: return QStringLiteral("CP");
    case FunctionOperation::Move: return QStringLiteral("MV");
    case FunctionOperation::Delete: return QStringLiteral("RM");
    case FunctionOperation::Start: return QStringLiteral("ST");
    case FunctionOperation::None: break;
    }
    return QString();
}

FunctionOperation functionFromCode(const QString &code)
{
    for (FunctionOperation op :
         {FunctionOperation::Copy, FunctionOperation::Move, FunctionOperation::Delete, FunctionOperation::Start})
        if (code == functionCode(op))
            return op;
    return FunctionOperation::None;
}

// "CP|/home/me/keep/" gives "CP" and "/home/me/keep/"; the character between them is skipped
// whatever it is. A value of three characters or fewer gives an empty path.
StoredFunction splitFunctionValue(const QString &value) { return {value.left(2), value.mid(3)}; }

bool FileFunctions::executeFunction(int number, const QString &path)
{
    // A refused nested call has to leave here, before the scope guard below exists, or its return
    // would clear the flag of the call still running.
    if (m_running || number < 0 || number > 9 || path.isEmpty() || path.contains(QLatin1String("://")))
        return false;
    const QString value = m_store.getValue(settings::key::FileFunctions.name(), QString::number(number));
    if (value.isEmpty())
        return false;
    const StoredFunction stored = splitFunctionValue(value);
    // functionFromCode compares exactly, so upper-casing lets a stored "cp" work as well.
    const FunctionOperation operation = functionFromCode(stored.code.toUpper());
    // A program to start gets the path whatever became of the file: it is
    // the program's to say what it makes of a name that is gone.
    struct stat st;
    // lstat looks at the name itself, so a link that leads nowhere passes and can still be
    // trashed; for a copy or move, transfer then finds its file missing.
    if (operation != FunctionOperation::Start && ::lstat(platform::encodeName(path).constData(), &st) != 0) {
        // Moved or deleted meanwhile (by an earlier function, say).
        if (operation == FunctionOperation::Copy || operation == FunctionOperation::Move)
            m_prompt.message(kSourceMissing.arg(operation == FunctionOperation::Copy ? kWordCopy : kWordMove,
                                                platform::displayName(path)),
                             platform::PromptIcon::Error);
        else if (operation == FunctionOperation::Delete)
            m_prompt.message(kTrashSourceMissing.arg(platform::displayName(path)), platform::PromptIcon::Error);
        return false;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    QString target = stored.path;
    switch (operation) {
    case FunctionOperation::Copy:
    case FunctionOperation::Move: {
        const QString word = operation == FunctionOperation::Copy ? kWordCopy : kWordMove;
        if (target.isEmpty()) {
            m_prompt.message(kNoTarget.arg(word), platform::PromptIcon::Error);
            return false;
        }
        // The port wants the full path of the new file: "/home/me/keep/" and "/music/a.flac" give
        // "/home/me/keep/a.flac".
        const QString destination = platform::ensureTrailingSlash(target) + platform::getFileName(path);
        return operation == FunctionOperation::Copy ? m_operations.copyFile(path, destination)
                                                    : m_operations.moveFile(path, destination);
    }
    case FunctionOperation::Delete: return m_operations.deleteFile(path);
    case FunctionOperation::Start:
        // Started or not, a program's start is never reported as done.
        m_operations.startProgram(target, path);
        return false;
    case FunctionOperation::None: break;
    }
    // Reached for a code that matches no operation, such as "XX".
    return false;
}

} // namespace soramine::input
