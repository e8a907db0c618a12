#include "plugin_parts.h"

#include "core/call_hold.h"
#include "plugins/manager/kit.h"
#include "plugins/manager/plugin_route.h"
#include "plugins/manager/susie.h"
#include "settings/profiles.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/dialogs/busy_wait.h"
#include "ui/dialogs/preparation_progress.h"
#include "ui/options/plugin_page.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_window.h"

namespace soramine::app {

PluginParts::PluginParts(const PluginContext &context) : m_context(context) {}

PluginParts::~PluginParts() = default;

bool PluginParts::create()
{
    m_kit = plugins::Kit::Load();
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
    m_kit->setPreparation([progress = m_preparation.get(), hold](plugins::Preparation state) {
        switch (state) {
        case plugins::Preparation::Begin:
            hold->begin();
            progress->begin();
            break;
        case plugins::Preparation::Wait: progress->wait(); break;
        case plugins::Preparation::End:
            progress->end();
            hold->end();
            break;
        }
    });
    // Any other call that takes long (a hung plug-in waits for the time-out):
    // the windows are drawn, the busy cursor shows, the run waits for it.
    m_busy = std::make_unique<ui::BusyWait>(*hold);
    m_kit->setCallWaits(
        [busy = m_busy.get()](plugins::CallWait state) {
            switch (state) {
            case plugins::CallWait::Begin: busy->begin(); break;
            case plugins::CallWait::Tick: busy->tick(); break;
            case plugins::CallWait::End: busy->end(); break;
            }
        },
        kPluginWaitDelayMs);
    // The picture goes to the viewer's surface at the bitmap's size, as it
    // is: the surface keeps it whole and never decodes the file again.
    m_susie->setPictureSink([viewer](const QString &path, QImage image) {
        ui::DecodedPicture picture;
        picture.ok = true;
        picture.path = path;
        picture.stamp = ui::StampOf(path);
        picture.natural = image.size();
        picture.image = std::move(image);
        return viewer->surface()->loadPic(std::move(picture));
    });
    m_susie->setCaptionSink([viewer](const QString &caption) { viewer->setCaption(caption); });
    m_page = new ui::PluginPage(*m_susie, m_context.profiles->plugins(), *m_context.options, *m_context.prompt,
                                *m_context.store);
    m_context.main->optionPages()->addPluginPage(m_page);
    QObject::connect(m_context.profiles, &settings::Profiles::pluginsLoaded, m_page, &ui::PluginPage::reloadList);
    m_route = std::make_unique<plugins::PluginRoute>(*m_susie);
    return true;
}

core::DisplayRoute *PluginParts::route() const { return m_route.get(); }

} // namespace soramine::app
