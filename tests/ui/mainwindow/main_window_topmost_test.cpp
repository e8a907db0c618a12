// "Always on top" on a real X server without a window manager, which can
// keep no window above the others: the main window's item does not stay
// checked, and with it off the viewer's own setting is applied again, which
// fails the same way.
#include "platform/x11/window_manager.h"
#include "support/engine_rig.h"
#include "support/qt_application.h"
#include "ui/mainwindow/main_window.h"
#include "ui/viewer/viewer_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

using namespace soramine;

namespace {

class TopmostTest : public ::testing::Test, protected fakes::EngineRig {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_FALSE(platform::x11::windowManagerKeepsAbove()) << "no window manager runs here";
        window = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        viewerWindow = std::make_unique<ui::ViewerWindow>(*engine, options);
        // As the program wires them.
        QObject::connect(window.get(), &ui::MainWindow::viewerTopmostRequested, viewerWindow.get(), [this] {
            ++viewerRequests;
            viewerWindow->applyViewerTopmost();
        });
        QObject::connect(viewerWindow.get(), &ui::ViewerWindow::topmostRefused, window.get(),
                         [this] { window->sayTopmostRefused(); });
        window->load();
        window->show();
        QCoreApplication::processEvents();
        onTop = window->action(core::commands::CommandId::MainOnTop);
    }
    bool mainKeptAbove() const { return window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<ui::ViewerWindow> viewerWindow;
    QAction *onTop = nullptr;
    int viewerRequests = 0;
};

TEST_F(TopmostTest, TheItemIsUncheckedWhenTheWindowManagerCannotKeepTheWindowOnTop)
{
    ASSERT_FALSE(onTop->isChecked());
    onTop->trigger(); // the user checks it
    EXPECT_FALSE(onTop->isChecked());
    EXPECT_FALSE(mainKeptAbove());
    EXPECT_EQ(viewerRequests, 0) << "the checked branch leaves the viewer alone";
}

// The refusal is said once, whichever window asked first, however often.
TEST_F(TopmostTest, TheRefusalIsSaidOnce)
{
    const QString said = QStringLiteral("このウィンドウ マネージャーでは、ウィンドウを常に手前に表示できません。");
    onTop->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{said});
    onTop->trigger();
    options.setCheckState(opt::chkAlwaysOnTop, 1);
    viewerWindow->applyViewerTopmost();
    EXPECT_EQ(prompt.texts(), QStringList{said});
}

TEST_F(TopmostTest, WithTheItemOffTheViewersSettingIsAppliedAgain)
{
    struct Case {
        int viewerOption; // chkAlwaysOnTop
        int requests;
        int optionAfter; // the viewer cannot stay on top either: its option is cleared
    } cases[] = {{1, 1, 0}, {0, 0, 0}};
    for (const Case &c : cases) {
        viewerRequests = 0;
        options.setCheckState(opt::chkAlwaysOnTop, c.viewerOption);
        onTop->setChecked(true);
        onTop->trigger(); // the user unchecks it
        EXPECT_FALSE(onTop->isChecked()) << c.viewerOption;
        EXPECT_FALSE(mainKeptAbove()) << c.viewerOption;
        EXPECT_EQ(viewerRequests, c.requests) << c.viewerOption;
        EXPECT_EQ(options.checkState(opt::chkAlwaysOnTop), c.optionAfter) << c.viewerOption;
    }
}

} // namespace
