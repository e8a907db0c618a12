#pragma once
// The ten file functions: "Function"/"0" … "9" of the settings hold a
// two-letter code, "|" and a path ("CP|/home/me/keep/"). executeFunction
// carries one out on one file through the file-operations port. The play
// list is never changed: a file moved or trashed is dropped by the run when
// it comes round again and can no longer be shown.
#include <QString>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::settings {
class SettingsStore;
}

namespace soramine::input {

class FileOperationsPort;

// The operations of the page, by index of cmbFunction_Operate.
enum class FunctionOperation { None = 0, Copy = 1, Move = 2, Delete = 3, Start = 4 };
// "CP", "MV", "RM", "ST"; empty for None.
QString functionCode(FunctionOperation operation);
// The operation whose code is exactly this text (None for any other).
FunctionOperation functionFromCode(const QString &code);

// Function n's stored value split: characters 1–2 and the text from character 4.
struct StoredFunction {
    QString code;
    QString path;
};
StoredFunction splitFunctionValue(const QString &value);

class FileFunctions {
public:
    FileFunctions(const settings::SettingsStore &store, FileOperationsPort &operations, platform::Prompt &prompt)
        : m_store(store), m_operations(operations), m_prompt(prompt)
    {}

    // Carries out function 0–9 on the file; true when a copy, move or trash
    // was done (a program's start is always false). URLs and functions
    // without an entry do nothing; so does a function asked for while one is
    // still running (its questions and progress let events, and so hot keys,
    // through). A file that no longer exists is an error for a copy, move or
    // trash; a program to start still gets its path.
    bool executeFunction(int number, const QString &path);

private:
    const settings::SettingsStore &m_store;
    FileOperationsPort &m_operations;
    platform::Prompt &m_prompt;
    bool m_running = false;
};

} // namespace soramine::input
