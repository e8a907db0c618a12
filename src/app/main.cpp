#include "application.h"
#include "app/start/command_line.h"
#include "app/start/start_routine.h"
#include "platform/single_instance.h"
#include "ui/dialogs/qt_prompt.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace soramine;

// The viewer places its own window, which Wayland does not allow: on a
// Wayland session with XWayland, run as an X11 client unless the user chose
// a platform.
static void PreferXcbOnWayland()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return; // not Wayland, or no XWayland to run on
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// --help and --version, the two options every program of the desktop answers
// (without a display). Any other argument is the program's one argument.
static bool AnswerStandardOption(int argc, char **argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("soramine %s\n", SORAMINE_VERSION);
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: soramine [FOLDER | FILE | BOOKMARK.smb | PROFILE]\n"
                    "       soramine /uninstall\n"
                    "\n"
                    "With no argument the main window opens. A folder is shown as a slideshow;\n"
                    "a picture or movie starts the slideshow of its folder at that file; a\n"
                    "bookmark resumes its run; a setting profile's name selects it and starts\n"
                    "its slideshow. /uninstall removes the settings and ends.\n"
                    "\n"
                    "  --help     show this and end\n"
                    "  --version  show the version and end\n"
                    "\n"
                    "See soramine(1).\n");
        return true;
    }
    return false;
}

int main(int argc, char **argv)
{
    if (AnswerStandardOption(argc, argv))
        return 0;
    PreferXcbOnWayland();
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("soramine"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORAMINE_VERSION));
    QGuiApplication::setApplicationDisplayName(QString());
    QGuiApplication::setDesktopFileName(QStringLiteral("soramine"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ui::installJapaneseTranslation();

    std::unique_ptr<Prompt> prompt;
    const QString log = qEnvironmentVariable("SORAMINE_PROMPT_LOG");
    if (!log.isEmpty())
        prompt = std::make_unique<LoggingPrompt>(log, qEnvironmentVariable("SORAMINE_PROMPT_ANSWERS"));
    else
        prompt = std::make_unique<ui::QtPrompt>();

    SingleInstance instance;
    if (!instance.acquire()) {
        prompt->message(app::kSecondInstance, PromptIcon::Critical);
        return 0;
    }

    const QString commandLine = app::JoinCommandLine(app::NativeArguments(argc, argv));
    if (app::IsUninstall(commandLine)) {
        app::RemoveSettings(*prompt);
        return 0;
    }

    app::Application application(*prompt);
    application.random().seedFromClock(application.clock());
    application.load();
    application.actOnCommandLine(commandLine);
    return qapp.exec();
}
