/*
 * Runs ui::showProgressDialog over a three-file source list and checks what shows during the build
 * and what is left afterwards. The fixture ties one BuildRequest to its own play list, sources,
 * options, clock and event pump, so a test sets the pump's hook and makes the call. The call
 * returns once the build has ended, so the live dialog is examined or clicked from inside the
 * hook, or from a queued call when there is no pump. True means the build finished, false that it
 * was cancelled with the files added so far kept.
 */
#include "core/play_list.h"
#include "lists/play_list_builder.h"
#include "lists/source_list.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/qt_printers.h"
#include "ui/lists/progress_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace soramine;

namespace {

class ProgressDialogTest : public ::testing::Test {
protected:
    ProgressDialogTest()
    {
        main.setGeometry(100, 100, 800, 600);
        main.show();
        request.playList = &list;
        request.sources = &sources;
        request.options = &options;
        request.random = &random;
        request.clock = &clock;
        request.events = &events;
        for (const char *name : {"/a.jpg", "/b.jpg", "/c.jpg"})
            sources.append(lists::SourceEntry{QString::fromUtf8(name), lists::kFilePropertyText, true, false});
    }
    // showProgressDialog hands back no more than a bool, so the dialog is looked up among the
    // application's top-level widgets. Null means none exists, which is how the first test shows
    // that it is gone.
    static ui::ProgressDialog *dialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ui::ProgressDialog *>(w))
                return d;
        return nullptr;
    }

    QMainWindow main;
    core::PlayList list;
    lists::SourceList sources;
    settings::OptionsModel options;
    platform::SequenceRandom random;
    platform::TestClock clock;
    platform::TestEventPump events;
    ui::BuildRequest request;
};

TEST_F(ProgressDialogTest, ShowsTheBuildOverADisabledMainWindow)
{
    QStringList counts;
    // And-ed on each hook call, so a single call that finds the main window enabled leaves it
    // false for good.
    bool mainDisabled = true;
    events.hook = [&] {
        ui::ProgressDialog *d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("しばらくお待ち下さい・・・"));
        EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("キャンセル"));
        EXPECT_EQ(d->cursor().shape(), Qt::WaitCursor);
        mainDisabled = mainDisabled && !main.isEnabled();
        EXPECT_TRUE(d->isEnabled());
        EXPECT_EQ(d->windowHandle()->transientParent(), main.windowHandle()) << "kept in front of the main window";
        counts.append(d->countLabel()->text());
        const QRect m = main.frameGeometry(), g = d->frameGeometry();
        EXPECT_EQ(g.left(), m.left() + (m.width() - g.width()) / 2);
        EXPECT_EQ(g.top(), m.top() + (m.height() - g.height()) / 2);
    };
    EXPECT_TRUE(ui::showProgressDialog(&main, false, request));
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(main.isEnabled()) << "enabled again afterwards";
    // Three files give four hook calls: one after each file is added, and one more with the count
    // still at 3.
    EXPECT_EQ(counts,
              (QStringList{QStringLiteral("1枚の画像ファイルを追加しました。"),
                           QStringLiteral("2枚の画像ファイルを追加しました。"),
                           QStringLiteral("3枚の画像ファイルを追加しました。"),
                           QStringLiteral("3枚の画像ファイルを追加しました。")}));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(dialog(), nullptr) << "unloaded";
}

TEST_F(ProgressDialogTest, TheCancelButtonStopsAtTheNextCheck)
{
    events.hook = [&] {
        // The hook first runs with one file in the list; a click at that moment must stop the
        // build before the second is added.
        if (list.count() == 1)
            QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
    };
    EXPECT_FALSE(ui::showProgressDialog(&main, false, request));
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ProgressDialogTest, EscapeCancelsToo)
{
    // Sent at the first hook call, when the list holds one file, hence the count of 1 below.
    events.hook = [&] { QTest::keyClick(dialog(), Qt::Key_Escape); };
    EXPECT_FALSE(ui::showProgressDialog(&main, true, request));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(ProgressDialogTest, RealEventsRunWhenNoPumpIsGiven)
{
    request.events = nullptr;
    // A click queued before the build is delivered when events first run.
    QMetaObject::invokeMethod(
        &main,
        [this] {
            if (ui::ProgressDialog *d = dialog())
                d->cancelButton()->click();
        },
        Qt::QueuedConnection);
    EXPECT_FALSE(ui::showProgressDialog(&main, false, request));
    EXPECT_EQ(list.count(), 1);
}

} // namespace
