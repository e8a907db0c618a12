// The main window with its file-list windows: the source list on the first
// tab, the start command building the play list behind the progress dialog
// (in front, the main window disabled meanwhile, cancellable), the editor
// command, and the profile's list in the store.
#include "app/list_windows_wiring.h"
#include "core/commands/command_bus.h"
#include "support/temp_tree.h"
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "support/fake_ports.h"
#include "support/qt_application.h"
#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/file_list_editor.h"
#include "ui/lists/list_windows.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/lists/progress_dialog.h"
#include "ui/lists/source_list_panel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace soramine;
using soramine::testing::TempTree;

namespace {

// Runs the real engine, main window and list windows against scripted services. The event pump's
// hook is the observation point: the builder calls it while it works, so the fixture can look at
// the progress dialog, or press its cancel button, in the middle of a build.
class ListWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine is handed pointers to fixture members, and the window and list windows are
        // built on references to the engine, so construction goes from the engine outwards. The
        // window exists before the lists are wired to it.
        engine =
            std::make_unique<core::Engine>(model, core::EngineServices{&options, &prompt, &clock, &random, &events});
        engine->setViewer(&viewer);
        routes.picture = &pictures;
        engine->setRoutes(routes);
        window = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        engine->setMainWindow(window.get());
        lists = app::wireListWindows(*window, *engine, prompt, events, random, clock, &store);
        window->load();
        window->setGeometry(200, 100, 640, 480);
        window->show();
        options.setChecked(opt::chkMinWhenStart, false);
        // Sorting by name makes the play list order independent of the order in which the files
        // are created or found.
        options.setSelected(opt::optSortByFileName, true);
        // What the progress dialog shows each time the builder lets events run.
        events.hook = [this] {
            // The dialog is looked up once per build and its window properties are noted then;
            // later calls just collect texts. If the dialog is destroyed, the pointer turns null
            // and the next build is searched afresh.
            if (!dialog) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("frmProgress") && w->isVisible())
                        dialog = qobject_cast<ui::ProgressDialog *>(w);
                if (!dialog)
                    return;
                title = dialog->windowTitle();
                mainEnabledDuring = window->isEnabled();
                // The native window handle may not exist yet, so it is tested before its transient
                // parent is read.
                ownedByMain =
                    dialog->windowHandle() && dialog->windowHandle()->transientParent() == window->windowHandle();
                onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                cancelCaption = dialog->cancelButton()->text();
            }
            // One entry per pump, so first() and last() show how a build began and ended.
            statusTexts << dialog->statusLabel()->text();
            countTexts << dialog->countLabel()->text();
            // An unset cancelWhen counts as "do not cancel". The click happens inside the pump, as
            // a user's click would while the build is running.
            if (cancelWhen && cancelWhen())
                dialog->cancelButton()->click();
        };
    }
    void TearDown() override
    {
        // Taken down in reverse: the list windows go before the main window they are wired to, and
        // the engine lets go of the window before it is destroyed, so it is not left with a
        // dangling pointer.
        lists.reset();
        engine->setMainWindow(nullptr);
        window.reset();
    }
    ui::SourceListPanel &panel() { return lists->sourceList(); }
    QPushButton *button(const char *name) { return panel().findChild<QPushButton *>(QString::fromLatin1(name)); }
    // The builds in these tests are started through this action, despite the "Stop" in its name.
    void start() { window->action(QStringLiteral("mnuOparation_Stop"))->trigger(); }
    // Adds a folder row through the add-folder dialog, as the user does.
    void addFolder(const QString &folder)
    {
        // Queued before the menu action is triggered, because the modal dialog blocks until it is
        // closed. The timer fires inside the dialog's own event loop, fills in the folder and
        // presses OK.
        QTimer::singleShot(0, [folder] {
            auto *d = qobject_cast<ui::AddFolderDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QLineEdit *>(QStringLiteral("txtFolderName"))->setText(folder);
            d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        panel().addMenu()->findChild<QAction *>(QStringLiteral("mnuAddToList_Folder"))->trigger();
    }

    core::RunModel model;
    core::commands::CommandBus bus;
    settings::OptionsModel options;
    settings::MemorySettingsStore store;
    platform::ScriptedPrompt prompt;
    platform::TestClock clock;
    platform::SequenceRandom random{{0.0}};
    platform::TestEventPump events;
    fakes::FakeViewer viewer;
    fakes::FakeRoute pictures;
    core::DisplayRoutes routes;
    std::unique_ptr<core::Engine> engine;
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<ui::ListWindows> lists;
    TempTree tree;

    // The dialog belongs to the code under test. The guarded pointer becomes null when it is
    // destroyed, so tests can ask about it after a build.
    QPointer<ui::ProgressDialog> dialog;
    QString title, cancelCaption;
    // The first two start at the opposite of what the build test expects, so a hook that never
    // found the dialog makes that test fail.
    bool mainEnabledDuring = true, ownedByMain = false, onTop = false;
    QStringList statusTexts, countTexts;
    std::function<bool()> cancelWhen;
};

TEST_F(ListWindowsTest, TheSourceListIsOnTheFirstTab)
{
    // The page is checked through its widget tree, so the panel has to sit inside it, not merely
    // exist.
    QWidget *page = window->optionPages()->sourceListPage();
    EXPECT_TRUE(page->isAncestorOf(&panel()));
    EXPECT_NE(page->findChild<QTreeWidget *>(QStringLiteral("lvwFileList")), nullptr);
    EXPECT_EQ(window->optionPages()->tabText(0), QStringLiteral("ﾘｽﾄの編集"));
}

TEST_F(ListWindowsTest, StartBuildsFromAFolderAddedThroughTheDialog)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    tree.file(QStringLiteral("pics/b.png"));
    tree.file(QStringLiteral("pics/a.png"));
    tree.file(QStringLiteral("pics/c.txt"));
    // TempTree returns folders with a trailing slash, as the paths built further down show; the
    // last character is cut off to enter the folder without it.
    addFolder(folder.chopped(1));
    ASSERT_EQ(panel().sourceList().count(), 1);
    int offers = 0;
    // Counts the calls, which shows that one start runs the callback exactly once, and before the
    // hook has seen any dialog.
    lists->setBeforeBuild([&] {
        ++offers;
        EXPECT_TRUE(dialog.isNull()) << "before the dialog comes up";
    });
    start();
    EXPECT_EQ(offers, 1);

    ASSERT_TRUE(model.has(core::Running));
    // The play list counts from 1, so the loop runs up to and including count().
    QStringList built;
    for (int i = 1; i <= model.playList.count(); ++i)
        built << model.playList.path(i);
    // b.png was created first, yet a.png leads because of sorting by name. c.txt is included too,
    // as the added row does not restrict the file type.
    EXPECT_EQ(built,
              (QStringList{folder + QStringLiteral("a.png"), folder + QStringLiteral("b.png"),
                           folder + QStringLiteral("c.txt")}));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(title, QStringLiteral("しばらくお待ち下さい・・・"));
    EXPECT_FALSE(mainEnabledDuring) << "the main window is disabled while the list is built";
    EXPECT_TRUE(window->isEnabled()) << "and enabled again afterwards";
    EXPECT_TRUE(ownedByMain);
    EXPECT_FALSE(onTop);
    EXPECT_EQ(cancelCaption, QStringLiteral("キャンセル"));
    ASSERT_FALSE(countTexts.isEmpty());
    EXPECT_EQ(countTexts.first(), QStringLiteral("0枚の画像ファイルを追加しました。"));
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("フォルダ\n") + folder
                                     + QStringLiteral("\n内の画像ファイルを追加中です。")));
    // Sorting is the last step reported, after the adding is finished, and the counter then stands
    // at 3.
    EXPECT_EQ(statusTexts.last(), QStringLiteral("並び替えています。"));
    EXPECT_EQ(countTexts.last(), QStringLiteral("3枚の画像ファイルを追加しました。"));
    // Both a destroyed and a merely hidden dialog are accepted.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "the dialog is gone";
}

TEST_F(ListWindowsTest, CancelDuringAFolderLetsItFinishAndStartsNothing)
{
    const QString first = tree.folder(QStringLiteral("first"));
    const QString second = tree.folder(QStringLiteral("second"));
    // Fifty files make the end of the first folder recognisable: the counter then reads 50, and
    // that triggers the cancel.
    for (int i = 0; i < 50; ++i)
        tree.file(QStringLiteral("first/%1.png").arg(i));
    tree.file(QStringLiteral("second/z.png"));
    // Rows are added at the top: "first" ends up above "second".
    panel().dropPaths({second.chopped(1)});
    panel().dropPaths({first.chopped(1)});
    // A click during the search of "first" is seen at the first pump after it.
    cancelWhen = [&] { return dialog->countLabel()->text().startsWith(QStringLiteral("50枚")); };
    start();
    // The play list keeps what was found before the cancel, but the show does not start.
    EXPECT_FALSE(model.has(core::Running));
    // Had the second folder been searched as well, z.png would bring the count to 51.
    EXPECT_EQ(model.playList.count(), 50) << "the folder being searched finishes, the next is not searched";
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("ユーザーにより作業がキャンセルされました。"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(ListWindowsTest, NoCheckedRowReportsNoFiles)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    tree.file(QStringLiteral("pics/a.png"));
    panel().dropPaths({folder.chopped(1)});
    // The folder does hold a picture, so an empty result can only come from the row being
    // unchecked.
    panel().view()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    start();
    EXPECT_FALSE(model.has(core::Running));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("画像ファイルがありません。"));
    // The counter must not rise at any pump, not just at the end.
    for (const QString &t : countTexts)
        EXPECT_EQ(t, QStringLiteral("0枚の画像ファイルを追加しました。"));
}

TEST_F(ListWindowsTest, DialogsStayOnTopWhenTheMainWindowDoes)
{
    tree.file(QStringLiteral("a.png"));
    panel().dropPaths({tree.path(QStringLiteral("a.png"))});
    // Set before the start, so that the progress dialog is created while the main window already
    // stays on top.
    window->action(QStringLiteral("mnuView_AlwaysOnTop"))->setChecked(true);
    start();
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(model.has(core::Running));
    engine->stopShow();

    bool folderDialogOnTop = false;
    // Queued first because addFolderCommand returns only when its dialog is closed. Cancelling
    // ends the wait without adding a folder.
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        folderDialogOnTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    panel().addFolderCommand();
    EXPECT_TRUE(folderDialogOnTop);
}

TEST_F(ListWindowsTest, TheEditorOpensFromTheViewMenuAndTheMakeButton)
{
    window->action(QStringLiteral("mnuView_FileList"))->trigger();
    ui::FileListEditor *editor = lists->fileListEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成"));
    // The line serves as a marker: a count of 1 after the second command shows that the open
    // editor was kept with its content.
    editor->list()->addItem(QStringLiteral("line"));
    button("cmdMakeFileList")->click();
    EXPECT_EQ(lists->fileListEditor(), editor) << "the open editor is brought up";
    EXPECT_EQ(editor->list()->count(), 1);
    editor->close();
    button("cmdMakeFileList")->click();
    // The editor is asked for again after closing instead of using the earlier pointer, which may
    // no longer be valid.
    ASSERT_NE(lists->fileListEditor(), nullptr);
    EXPECT_TRUE(lists->fileListEditor()->isVisible());
    EXPECT_EQ(lists->fileListEditor()->list()->count(), 0) << "closing lost the lines";

    // Leaving the program closes the editor, which remembers its place.
    lists->fileListEditor()->move(30, 40);
    window->close();
    EXPECT_FALSE(lists->fileListEditor()->isVisible());
    // Positions are stored in twips as well: 30 * 15 = 450 and 40 * 15 = 600.
    EXPECT_EQ(store.getValue(QStringLiteral("FileListEditor"), QStringLiteral("Left")), QStringLiteral("450"));
    EXPECT_EQ(store.getValue(QStringLiteral("FileListEditor"), QStringLiteral("Top")), QStringLiteral("600"));
}

TEST_F(ListWindowsTest, ProfileListRoundTrip)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    const QString list = tree.file(QStringLiteral("x.txt"));
    panel().dropPaths({list});
    // A dropped row goes to the top, so the folder becomes row 0 and is saved as File1, while the
    // list file moves to row 1 and becomes File2.
    panel().dropPaths({folder.chopped(1)});
    // The check state is saved as the first letter of the description: T for the checked folder, F
    // for this row.
    panel().view()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    lists->saveSourceList(store, QStringLiteral("旅行"));
    const QList<settings::KeyValue> expected = {
        {QStringLiteral("File1"), folder},
        {QStringLiteral("Describe1"), QStringLiteral("T ﾌｫﾙﾀﾞ(*.*)")},
        {QStringLiteral("File2"), list},
        {QStringLiteral("Describe2"), QStringLiteral("F ﾌｧｲﾙﾘｽﾄ")},
    };
    EXPECT_EQ(store.getSection(QStringLiteral("List_旅行")), expected);
    // The panel is emptied first, so the two rows found afterwards must come from the store.
    panel().removeAllCommand();
    lists->loadSourceList(store, QStringLiteral("旅行"));
    ASSERT_EQ(panel().view()->topLevelItemCount(), 2);
    EXPECT_EQ(panel().view()->topLevelItem(0)->text(0), folder);
    EXPECT_EQ(panel().view()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // An empty list leaves no section behind.
    panel().removeAllCommand();
    // Saves over the section written above, so this also shows that existing entries are removed.
    lists->saveSourceList(store, QStringLiteral("旅行"));
    EXPECT_FALSE(store.hasSection(QStringLiteral("List_旅行")));
}

} // namespace
