// The plug-in parts at the main window's start-up: with a usable kit the
// manager exists, the "Susie" tab is the eighth and the route is there;
// without the kit, or with one that reports version 0, there is none of it,
// and a stored eighth tab falls back to tab 1. While the host for Windows
// plug-ins is first prepared, a progress window shows and the main window is
// disabled, and both are undone after.
#include "app/start/main_form_state.h"
#include "app/main_window_adapters.h"
#include "app/plugin_parts.h"
#include "fake_wine.h"
#include "plugins/manager/susie.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "support/engine_rig.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/dialogs/preparation_progress.h"
#include "ui/options/plugin_page.h"
#include "ui/viewer/viewer_window.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace soramine;

namespace {

class PluginPartsTest : public ::testing::Test, protected fakes::EngineRig {
protected:
    void SetUp() override
    {
        form.reset(); // the adapter leaves the window it was made for
        window = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        viewer = std::make_unique<ui::ViewerWindow>(*engine, options);
        parts = std::make_unique<app::PluginParts>(
            app::PluginContext{window.get(), viewer.get(), &profiles, &options, &store, &prompt});
        form = std::make_unique<app::MainFormAdapter>(
            *window, app::MainFormServices{engine.get(), &store, &profiles, nullptr, &prompt});
        form->setPluginManagerFactory([this] { created = parts->create(); });
        store.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("8"));
        store.setValue(QStringLiteral("Options"), QStringLiteral("SusiePlugin1"), QStringLiteral("/p/one.spi"));
    }
    void TearDown() override
    {
        parts.reset();
        form.reset();
        window.reset();
        viewer.reset();
        qunsetenv("SORAMINE_PLUGIN_KIT");
    }
    void start(const QByteArray &kit)
    {
        qputenv("SORAMINE_PLUGIN_KIT", kit);
        app::loadMainForm(store, profiles, *form);
    }

    settings::MemorySettingsStore store;
    settings::Profiles profiles{store, options, prompt, [] { return false; }};
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<ui::ViewerWindow> viewer;
    std::unique_ptr<app::MainFormAdapter> form;
    std::unique_ptr<app::PluginParts> parts;
    bool created = false;
};

} // namespace

TEST_F(PluginPartsTest, AUsableKitBringsTheSusieTab)
{
    start(SORAMINE_TEST_KIT);
    ASSERT_TRUE(created);
    ui::OptionPages *pages = window->optionPages();
    ASSERT_EQ(pages->count(), 8);
    EXPECT_EQ(pages->tabText(7), QStringLiteral("Susie"));
    EXPECT_EQ(window->selectedTab(), 8);
    ASSERT_NE(parts->route(), nullptr);
    ASSERT_NE(parts->page(), nullptr);
    // The profile loaded before the page existed; the page shows its list.
    EXPECT_EQ(parts->page()->list()->count(), 1);
    EXPECT_EQ(parts->page()->list()->item(0)->text(), QStringLiteral("/p/one.spi"));

    // A picture of the page for review.
    const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (!out.isEmpty() && QDir().mkpath(out)) {
        window->resize(760, 620);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->grab().save(out + QStringLiteral("/options-susie.png"));
    }
}

TEST_F(PluginPartsTest, NoKitNoTab)
{
    QTemporaryDir dir;
    // A kit without its host program reports version 0.
    const QString lonely = dir.filePath(QStringLiteral("libsoramine_spikit.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SORAMINE_TEST_KIT), lonely));
    for (const QByteArray &kit : {QByteArray("/nonexistent/libsoramine_spikit.so"), QFile::encodeName(lonely)}) {
        SetUp();
        start(kit);
        EXPECT_FALSE(created) << kit.constData();
        EXPECT_EQ(window->optionPages()->count(), 7) << kit.constData();
        EXPECT_EQ(window->selectedTab(), 1) << "the stored tab 8 is out of range";
        EXPECT_EQ(parts->route(), nullptr);
        EXPECT_EQ(parts->page(), nullptr);
        // The plug-in list is still the profile's.
        EXPECT_EQ(profiles.plugins(), QStringList{QStringLiteral("/p/one.spi")});
        TearDown();
    }
}

TEST_F(PluginPartsTest, TheFirstPreparationOfWindowsPluginsShowsProgress)
{
    fakes::FakeWine wine(QStringLiteral(SORAMINE_TEST_KIT), fakes::FakeWine::Start::Ready, false);
    start(QFile::encodeName(wine.kit()));
    ASSERT_TRUE(created);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The page's add button has the focus, as after its file dialog.
    QWidget *add = parts->page()->findChild<QWidget *>(QStringLiteral("cmdSusie0"));
    ASSERT_NE(add, nullptr);
    window->optionPages()->setCurrentWidget(parts->page());
    add->setFocus();
    // Looked at while the kit waits: the pending events run meanwhile.
    bool seen = false, shown = false, mainEnabled = true;
    QString text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen || !parts->preparation()->dialog())
            return;
        seen = true;
        QProgressDialog *dialog = parts->preparation()->dialog();
        shown = dialog->isVisible() && dialog->isEnabled();
        text = dialog->labelText();
        mainEnabled = window->isEnabled();
        // A picture of it for review.
        const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
        if (!out.isEmpty() && QDir().mkpath(out))
            dialog->grab().save(out + QStringLiteral("/wine-preparation.png"));
        wine.go();
    });
    watch.start(10);
    EXPECT_FALSE(parts->manager()->IsPlugin(wine.plugin())) << "the stand-in refuses it";
    ASSERT_TRUE(seen);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(text.startsWith(ui::kPreparationText)) << text.toStdString();
    EXPECT_FALSE(mainEnabled);
    EXPECT_EQ(parts->preparation()->dialog(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->focusWidget(), add) << "the focus is back where it was";
}
