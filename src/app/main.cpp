#include "application.h"
#include "command_line.h"
#include "start_routine.h"
#include "platform/single_instance.h"
#include "ui/qt_prompt.h"

#include <QApplication>
#include <memory>

using namespace soramine;

int main(int argc, char **argv)
{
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

    const QString commandLine = app::JoinCommandLine(QCoreApplication::arguments());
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
