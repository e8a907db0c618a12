// The main window with its file-list windows: the start command builds the
// play list behind the progress dialog (centred, in front, the main window
// disabled meanwhile, cancellable), and the editor command.
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "support/fake_ports.h"
#include "ui/add_folder_dialog.h"
#include "ui/file_list_editor.h"
#include "ui/list_windows.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/source_list_page.h"
#include "widget_app.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

using namespace soramine;
using soramine::testing::TempTree;

namespace {

// Checks the placement arithmetic alone, with no widget or application object.
TEST(ProgressDialogPlace, CentredOverTheOwner)
{
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint at;
    };
    // Each offset is half the size difference, rounded toward zero. Row one: x = 100 + (500 - 200)
    // / 2 = 250, y = 50 + 199 / 2 = 149. In row two the dialog is larger than its owner: -201 / 2
    // gives -100 and -1 / 2 gives 0, where rounding down would give -101 and -1. Negative results
    // are kept, not clamped to the screen edge.
    const Case cases[] = {
        {QRect(100, 50, 500, 300), QSize(200, 101), QPoint(250, 149)},
        {QRect(0, 0, 100, 100), QSize(301, 101), QPoint(-100, 0)},
        {QRect(-40, -20, 400, 200), QSize(400, 200), QPoint(-40, -20)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::CentredOver(c.owner, c.dialog), c.at) << c.owner.x() << "," << c.owner.y();
}

// Wires a real engine, main window and list windows to fake ports. What the progress dialog shows
// is copied into members while it is alive, because it is already destroyed when the tests make
// their checks.
class ListWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed.
        soramine::testing::app();
        engine = std::make_unique<core::Engine>(model, core::EngineServices{&options, &prompt, &clock, &random, &events});
        engine->setViewer(&viewer);
        routes.picture = &pictures;
        engine->setRoutes(routes);
        window = std::make_unique<ui::MainWindow>(*engine, prompt);
        engine->setMainWindow(window.get());
        lists = std::make_unique<ui::ListWindows>(*window, *engine, prompt, events, random, clock, &store);
        window->load();
        window->setGeometry(200, 100, 640, 480);
        window->show();
        options.setChecked(QStringLiteral("chkMinWhenStart"), false);
        // Gives the built list a fixed order that does not depend on the order in which the files
        // are created or found.
        options.setSelected(QStringLiteral("optSortByFileName"), true);
        lists->setProgressHook([this](ui::ProgressDialog &d) {
            dialog = &d;
            title = d.windowTitle();
            mainEnabledDuring = window->isEnabled();
            dialogShown = d.isVisible();
            place = d.frameGeometry();
            ownerAtStart = window->frameGeometry();
            // windowHandle() is null until the native window exists; the first operand then leaves
            // the result false instead of dereferencing null.
            ownedByMain = d.windowHandle() && d.windowHandle()->transientParent() == window->windowHandle();
            onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            cancelCaption = d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text();
        });
        events.hook = [this] {
            // Pumps outside the dialog's lifetime are ignored; the QPointer reads null both before
            // the hook above sets it and after the dialog is destroyed.
            if (!dialog)
                return;
            statusTexts << dialog->statusLabel()->text();
            countTexts << dialog->countLabel()->text();
            // Tested after the texts are recorded, so the state that triggers a cancel is in the
            // lists too. An empty cancelWhen means the test never cancels; calling it unchecked
            // would throw.
            if (cancelWhen && cancelWhen())
                dialog->cancelButton()->click();
        };
    }
    // Takes things down in reverse: the list windows hold references to the window and the engine,
    // and the engine must drop its window pointer before the window is deleted.
    void TearDown() override
    {
        lists.reset();
        engine->setMainWindow(nullptr);
        window.reset();
    }
    ui::SourceListPage &page() { return lists->sourceList(); }
    // The tests read their results as soon as this returns, so the whole build, dialog included,
    // has to run inside trigger().
    void start() { window->action(QStringLiteral("mnuOparation_Stop"))->trigger(); }

    core::RunModel model;
    settings::OptionsModel options;
    settings::MemorySettingsStore store;
    ScriptedPrompt prompt;
    TestClock clock;
    SequenceRandom random{{0.0}};
    TestEventPump events;
    fakes::FakeViewer viewer;
    fakes::FakeRoute pictures;
    core::DisplayRoutes routes;
    // Declared after the model and the ports it points to, so it is destroyed before them.
    std::unique_ptr<core::Engine> engine;
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<ui::ListWindows> lists;
    TempTree tree;

    QPointer<ui::ProgressDialog> dialog;
    QString title, cancelCaption;
    // The first three start as the opposite of what the first test expects, so a hook that never
    // ran makes it fail.
    bool mainEnabledDuring = true, dialogShown = false, ownedByMain = false, onTop = false;
    QRect place, ownerAtStart;
    QStringList statusTexts, countTexts;
    std::function<bool()> cancelWhen;
};

TEST_F(ListWindowsTest, StartBuildsFromAFolderBehindTheProgressDialog)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    tree.file(QStringLiteral("pics/b.png"));
    tree.file(QStringLiteral("pics/a.png"));
    tree.file(QStringLiteral("pics/c.txt"));
    // Added through the add-folder dialog, as the user does.
    page().setFolderDialogInteraction([&](ui::AddFolderDialog &d) {
        // The helper's path ends in a separator, which is cut here as a typed folder name would
        // lack it; the expected play list paths still contain it.
        d.findChild<QLineEdit *>(QStringLiteral("txtFolderName"))->setText(folder.chopped(1));
        d.clickOk();
    });
    page().addMenu()->actions().at(1)->trigger();
    start();

    ASSERT_TRUE(model.has(core::Running));
    QStringList built;
    // Play list positions run from 1 to count().
    for (int i = 1; i <= model.playList.count(); ++i)
        built << model.playList.path(i);
    // Created as b, a, c but expected in name order, which shows the sort ran. The .txt file is
    // listed as well.
    EXPECT_EQ(built, (QStringList{folder + QStringLiteral("a.png"), folder + QStringLiteral("b.png"),
                                                   folder + QStringLiteral("c.txt")}));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(title, QStringLiteral("しばらくお待ち下さい・・・"));
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(mainEnabledDuring) << "the main window is disabled while the list is built";
    EXPECT_TRUE(window->isEnabled()) << "and enabled again afterwards";
    EXPECT_TRUE(ownedByMain);
    EXPECT_FALSE(onTop);
    // Both rectangles include the window frame, so they are compared on the same terms.
    EXPECT_EQ(place.topLeft(), ui::CentredOver(ownerAtStart, place.size()));
    EXPECT_EQ(countTexts.first(), QStringLiteral("0枚の画像ファイルを追加しました。"));
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("フォルダ\n") + folder + QStringLiteral("\n内の画像ファイルを追加中です。")));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("並び替えています。"));
    EXPECT_EQ(countTexts.last(), QStringLiteral("3枚の画像ファイルを追加しました。"));
    EXPECT_EQ(cancelCaption, QStringLiteral("キャンセル"));
    EXPECT_TRUE(dialog.isNull()) << "the dialog is gone";
}

TEST_F(ListWindowsTest, CancelDuringAFolderLetsItFinishAndStartsNothing)
{
    const QString first = tree.folder(QStringLiteral("first"));
    const QString second = tree.folder(QStringLiteral("second"));
    for (int i = 0; i < 50; ++i)
        tree.file(QStringLiteral("first/%1.png").arg(i));
    tree.file(QStringLiteral("second/z.png"));
    // Drops go to the top: "first" ends up above "second".
    page().dropPaths({second.chopped(1), first.chopped(1)});
    // A click during the search of "first" is seen at the first pump after it.
    cancelWhen = [&] { return dialog->countLabel()->text().startsWith(QStringLiteral("50枚")); };
    start();
    EXPECT_FALSE(model.has(core::Running));
    EXPECT_EQ(model.playList.count(), 50) << "the folder being searched finishes, the next is not searched";
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("ユーザーにより作業がキャンセルされました。"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(dialog.isNull()) << "the dialog is gone";
}

TEST_F(ListWindowsTest, NoCheckedRowReportsNoFiles)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    tree.file(QStringLiteral("pics/a.png"));
    page().dropPaths({folder.chopped(1)});
    // The row stays in the list; only its check mark is removed, and that alone must keep its
    // folder out of the build.
    page().listView()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    start();
    EXPECT_FALSE(model.has(core::Running));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("画像ファイルがありません。"));
    for (const QString &t : countTexts)
        EXPECT_EQ(t, QStringLiteral("0枚の画像ファイルを追加しました。"));
}

TEST_F(ListWindowsTest, TheDialogStaysOnTopWhenTheMainWindowDoes)
{
    tree.file(QStringLiteral("a.png"));
    page().dropPaths({tree.path(QStringLiteral("a.png"))});
    // Set before start(), since the hook reads the dialog's flags during the build.
    window->action(QStringLiteral("mnuView_AlwaysOnTop"))->setChecked(true);
    start();
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(model.has(core::Running));
}

TEST_F(ListWindowsTest, TheEditorOpensFromTheViewMenuAndTheMakeButton)
{
    window->action(QStringLiteral("mnuView_FileList"))->trigger();
    ui::FileListEditor *editor = lists->fileListEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isModal());
    page().button(QStringLiteral("cmdMakeFileList"))->click();
    EXPECT_EQ(lists->fileListEditor(), editor) << "the open editor is brought up";
    editor->close();
    // No event loop runs here, so the deletion that close() posted is delivered by hand; a null
    // receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lists->fileListEditor(), nullptr);
    page().button(QStringLiteral("cmdMakeFileList"))->click();
    ASSERT_NE(lists->fileListEditor(), nullptr);
    EXPECT_EQ(lists->fileListEditor()->list()->count(), 0);

    // Leaving the program closes the editor, which remembers its place.
    lists->fileListEditor()->move(30, 40);
    window->close();
    // The position is stored as text, at 15 units per pixel: 30 becomes 450 and 40 becomes 600.
    EXPECT_EQ(store.getValue(ui::kFileListEditorSection, QStringLiteral("Left")), QStringLiteral("450"));
    EXPECT_EQ(store.getValue(ui::kFileListEditorSection, QStringLiteral("Top")), QStringLiteral("600"));
}

} // namespace
