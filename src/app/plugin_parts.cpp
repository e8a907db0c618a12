#include "plugin_parts.h"

#include "core/call_hold.h"
#include "plugins/manager/kit.h"
#include "plugins/manager/susie.h"
#include "platform/fs/native_name.h"
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "settings/profiles.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/dialogs/busy_wait.h"
#include "ui/dialogs/preparation_progress.h"
#include "ui/options/plugin_page.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_window.h"

#include <QCoreApplication>
#include <QThread>

namespace soramine::app {

namespace {

bool onUserInterfaceThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs the action on the user-interface thread: now when this is it, else from its event loop.
void onUserInterface(QObject *context, std::function<void()> action)
{
    if (onUserInterfaceThread())
        action();
    else
        QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// The message for a plug-in set aside for the session, with the last lines its host wrote.
QString setAsideText(const QString &plugin, const QString &output)
{
    QString text = QStringLiteral("Susie Plug-in「%1」が読み込み中か判定中に応答しなくなったか、異常終了しました。"
                                  "このプラグインは終了するまで使いません。")
                       .arg(platform::displayName(plugin));
    QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    while (lines.size() > 5)
        lines.removeFirst();
    const QString tail = lines.join(QLatin1Char('\n')).right(400);
    if (!tail.isEmpty())
        text += QStringLiteral("\n\n") + tail;
    return text;
}

} // namespace

PluginParts::PluginParts(const PluginContext &context) : m_context(context) {}

PluginParts::~PluginParts()
{
    // The decodes ahead use the manager: they end before it goes.
    if (m_susie)
        m_context.viewer->pictureRoute()->setPluginStage({});
}

bool PluginParts::create()
{
    m_kit = plugins::Kit::load();
    if (!m_kit)
        return false;
    m_susie = std::make_unique<plugins::Susie>(*m_kit, m_context.profiles->plugins(), *m_context.prompt);
    if (m_susie->GetSplayVersion() < 1) {
        m_susie.reset();
        return false;
    }
    ui::ViewerWindow *viewer = m_context.viewer;
    core::CallHold *hold = m_context.hold;
    if (!hold) {
        m_ownHold = std::make_unique<core::CallHold>();
        hold = m_ownHold.get();
    }
    // Making the Wine prefix on first use takes seconds: the user sees why
    // the program waits. The run does not move meanwhile.
    m_preparation = std::make_unique<ui::PreparationProgress>(QList<QWidget *>{m_context.main, viewer});
    // A decode ahead (on a worker) that starts the host shows the progress too;
    // nothing waits for it on the user-interface thread.
    m_kit->setPreparation([progress = m_preparation.get(), hold, main = m_context.main](plugins::Preparation state) {
        const bool here = onUserInterfaceThread();
        switch (state) {
        case plugins::Preparation::Begin:
            if (here)
                hold->begin();
            onUserInterface(main, [progress] { progress->begin(); });
            break;
        case plugins::Preparation::Wait: onUserInterface(main, [progress] { progress->wait(); }); break;
        case plugins::Preparation::End:
            onUserInterface(main, [progress] { progress->end(); });
            if (here)
                hold->end();
            break;
        }
    });
    // Any other call that takes long (a hung plug-in waits for the time-out):
    // the windows are drawn, the busy cursor shows, the run waits for it.
    m_busy = std::make_unique<ui::BusyWait>(*hold);
    m_kit->setCallWaits(
        [busy = m_busy.get()](plugins::CallWait state) {
            if (!onUserInterfaceThread())
                return; // a decode ahead: nobody waits for it
            switch (state) {
            case plugins::CallWait::Begin: busy->begin(); break;
            case plugins::CallWait::Tick: busy->tick(); break;
            case plugins::CallWait::End: busy->end(); break;
            }
        },
        kPluginWaitDelayMs);
    m_susie->setCaptionSink([viewer](const QString &caption) { viewer->setCaption(caption); });
    m_page = new ui::PluginPage(*m_susie, m_context.profiles->plugins(), *m_context.options, *m_context.prompt,
                                *m_context.store);
    m_page->setCallHold(hold);
    m_context.main->optionPages()->addPluginPage(m_page);
    QObject::connect(m_context.profiles, &settings::Profiles::pluginsLoaded, m_page, &ui::PluginPage::reloadList);
    // A plug-in that hangs or crashes while it loads or looks at a file is
    // set aside for the session: the user hears of it once.
    m_susie->setSetAsideReport([main = m_context.main, prompt = m_context.prompt](const QString &plugin,
                                                                                  const QString &output) {
        const QString text = setAsideText(plugin, output);
        QMetaObject::invokeMethod(
            main, [prompt, text] { prompt->message(text, platform::PromptIcon::Exclamation); }, Qt::QueuedConnection);
    });
    // The run's plug-in pictures are decoded ahead like any other, on the
    // picture route's workers.
    ui::PluginStage stage;
    stage.enabled = [options = m_context.options] { return options->checkState(opt::chkUseSusiePlugin) == 1; };
    stage.list = [profiles = m_context.profiles] { return profiles->plugins(); };
    stage.decode = [susie = m_susie.get()](const QStringList &list, const QString &path, int slot) {
        return susie->decodeWithPlugins(list, path, slot);
    };
    stage.wouldTake = [susie = m_susie.get()](const QStringList &list, const QString &path, int slot) {
        return !susie->supportPluginOn(list, path, slot).isEmpty();
    };
    stage.hold = hold;
    stage.waitBegins = [busy = m_busy.get()] { busy->begin(); };
    stage.waitEnds = [busy = m_busy.get()] { busy->end(); };
    viewer->pictureRoute()->setPluginStage(std::move(stage));
    return true;
}

core::DisplayRoute *PluginParts::route() const
{
    return m_susie ? m_context.viewer->pictureRoute()->pluginRoute() : nullptr;
}

} // namespace soramine::app
