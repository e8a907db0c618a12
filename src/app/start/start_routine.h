#pragma once
// The start routine's steps that act on the command line, and the start of a
// run over one folder.
#include <QString>

namespace soramine {
namespace platform {
class Prompt;
class Random;
class Clock;
} // namespace platform
namespace core {
class Engine;
class MainWindowPort;
} // namespace core
} // namespace soramine

namespace soramine::app {

// What the start routine asks of the main window.
class StartHost {
public:
    virtual ~StartHost() = default;
    // Selects the profile of that name; with onlyExist, only when it exists.
    virtual bool setSetting(const QString &name, bool onlyExist) = 0;
    // The Start/Stop command: builds the play list from the profile's sources and starts.
    virtual void startStopCommand() = 0;
    // Reads a bookmark file, restores its profile and play list and begins the run.
    virtual bool readBookmark(const QString &path) = 0;
};

struct StartContext {
    core::Engine *engine = nullptr;
    core::MainWindowPort *mainWindow = nullptr;
    StartHost *host = nullptr;
    platform::Prompt *prompt = nullptr;
    platform::Random *random = nullptr;
    platform::Clock *clock = nullptr;
};

inline const QString kSecondInstance = QStringLiteral("ソラミネは複数起動できません。");
inline const QString kProfileNotFound = QStringLiteral("設定が見つかりませんでした。");
inline const QString kFileStartFailed = QStringLiteral("ファイルを指定しての起動に失敗しました。");
inline const QString kFolderStartFailed = QStringLiteral("フォルダを指定しての起動に失敗しました。");

// Removes the settings and tells the user how it went.
void removeSettings(platform::Prompt &prompt);

// Acts on a non-empty command line (step 5 of the start routine).
void actOnCommandLine(const QString &commandLine, const StartContext &context);
// The same for the argument itself (taken from a command line).
void actOnArgument(const QString &argument, const StartContext &context);

// Starts a run over the files of a folder; with a file, the run begins at it.
// Returns true when a run was started.
bool startFromPath(QString folder, const QString &file, const StartContext &context);

} // namespace soramine::app
