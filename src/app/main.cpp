#include "application.h"
#include "app/start/command_line.h"
#include "app/start/start_routine.h"
#include "platform/single_instance.h"
#include "ui/dialogs/qt_prompt.h"

#include <QApplication>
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

int main(int argc, char **argv)
{
    PreferXcbOnWayland();
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("soramine"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORAMINE_VERSION));
    QGuiApplication::setApplicationDisplayName(QString());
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
