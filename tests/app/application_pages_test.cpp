// The settings pages wired to the program's other windows.
#include "support/qt_application.h"

#include "app/application.h"
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_window.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace soramine;
namespace opt = settings::opt;

namespace {

// "現在位置" copies the viewer's place, the two "..." buttons its outer width
// and height, in pixels.
TEST(ApplicationPages, TheViewerSizeButtonsCopyTheViewersPlaceAndSize)
{
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    settings::OptionsModel &options = application.engine().options();
    // The options are checked before the cases run, because each button is asserted to be enabled
    // before it is clicked.
    for (settings::CheckKey key : {opt::chkFixForm, opt::chkMaxWidth, opt::chkMaxHeight})
        options.setChecked(key, true);
    ui::ViewerWindow &viewer = application.viewer();
    ui::OptionPages *pages = application.mainWindow().optionPages();
    // QWidget::resize sets the size without the frame, while the buttons copy the outer size, so
    // this extent is added to the expected width and height.
    const QSize frame = viewer.frameExtent();
    // The second case goes to the edges: a place left of the screen's origin, which must come
    // through as "-21", and a height of one pixel, expected as 1 plus the frame's height.
    const struct {
        QPoint place;
        QSize size;
    } cases[] = {{{123, 45}, {300, 200}}, {{-21, 7}, {641, 1}}};
    for (const auto &c : cases) {
        viewer.move(c.place);
        viewer.resize(c.size);
        for (const char *n : {"cmdGetResentLocation", "cmdMaxWidth", "cmdMaxHeight"}) {
            QPushButton *button = pages->button(QString::fromLatin1(n));
            ASSERT_NE(button, nullptr) << n;
            ASSERT_TRUE(button->isEnabled()) << n;
            button->click();
        }
        EXPECT_EQ(options.text(opt::txtFixX), QString::number(c.place.x()));
        EXPECT_EQ(options.text(opt::txtFixY), QString::number(c.place.y()));
        EXPECT_EQ(options.text(opt::txtMaxWidth), QString::number(c.size.width() + frame.width()));
        EXPECT_EQ(options.text(opt::txtMaxHeight), QString::number(c.size.height() + frame.height()));
    }
    // None of the clicks may bring up a message.
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace
