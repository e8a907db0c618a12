#include "application.h"
#include "app/start/command_line.h"
#include "app/start/start_routine.h"
#include "platform/heap_memory.h"
#include "platform/own_environment.h"
#include "platform/quit_signals.h"
#include "platform/single_instance.h"
#include "ui/dialogs/qt_prompt.h"

#include <QApplication>
#include <QScopeGuard>
#include <cstdlib>
#include <cstdio>
#include <memory>

using namespace soramine;

// The viewer places its own window, which Wayland does not allow: on a
// Wayland session with XWayland, run as an X11 client unless the user chose
// a platform.
static void preferXcbOnWayland()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return; // not Wayland, or no XWayland to run on
    platform::setOwnEnvironmentVariable("QT_QPA_PLATFORM", "xcb");
}

// "--help" and "--version" are answered on standard output before anything
// else: no window, no display, no settings.
static bool answerInfoRequest(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::InfoRequest request = app::takeInfoRequest(app::joinCommandLine(arguments));
    if (request == app::InfoRequest::None)
        return false;
    const QString text = request == app::InfoRequest::Usage ? app::usageText() : app::versionText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

int main(int argc, char **argv)
{
    platform::tuneHeapForPictures();
    if (answerInfoRequest(argc, argv))
        return 0;
    preferXcbOnWayland();
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("soramine"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORAMINE_VERSION));
    QGuiApplication::setApplicationDisplayName(QString());
    QGuiApplication::setDesktopFileName(QStringLiteral("soramine"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ui::installJapaneseTranslation();

    std::unique_ptr<platform::Prompt> prompt;
    const QString log = qEnvironmentVariable("SORAMINE_PROMPT_LOG");
    if (!log.isEmpty())
        prompt = std::make_unique<platform::LoggingPrompt>(log, qEnvironmentVariable("SORAMINE_PROMPT_ANSWERS"));
    else
        prompt = std::make_unique<ui::QtPrompt>();

    const QString commandLine = app::joinCommandLine(app::nativeArguments(argc, argv));
    platform::SingleInstance instance;
    if (!instance.acquire()) {
        // A later start: the running program acts on its command line (the
        // settings of a running program are not removed).
        if (!app::isUninstall(commandLine)
            && platform::SingleInstance::handOver(platform::SingleInstance::defaultSocketPath(),
                                                  app::handOverMessage(app::workingFolder(), commandLine)))
            return 0;
        prompt->message(app::kSecondInstance, platform::PromptIcon::Critical);
        return 0;
    }

    if (app::isUninstall(commandLine)) {
        app::removeSettings(*prompt);
        return 0;
    }

    app::Application application(*prompt);
    // A logout (SIGTERM), Ctrl+C in the shell (SIGINT) or a closed terminal
    // (SIGHUP) ends the program as closing its main window does.
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::received, &qapp,
                     [&application] { application.quitOnSignal(); });
    instance.setWilling([&application] { return !application.isExiting(); });
    QObject::connect(&instance, &platform::SingleInstance::received, &qapp,
                     [&application](const QByteArray &message) { application.actOnHandOver(message); });
    application.random().seedFromClock(application.clock());
    // When the display connection breaks, the platform ends the process at
    // once (exit with status 1) from inside the event loop, with no window
    // closed: the exit procedure's data is written then, from the exit
    // handlers, while every object still lives. Disarmed before they go.
    // (Armed once the main window is loaded: a half-made window's state is
    // never stored.)
    static app::Application *withoutExitProcedure = nullptr;
    std::atexit([] {
        if (withoutExitProcedure)
            withoutExitProcedure->quitWithoutDisplay();
    });
    const auto disarm = qScopeGuard([] { withoutExitProcedure = nullptr; });
    application.start(commandLine, [&application] { withoutExitProcedure = &application; });
    if (application.isExiting())
        return 0; // ended while a box of the start was open
    return qapp.exec();
}
