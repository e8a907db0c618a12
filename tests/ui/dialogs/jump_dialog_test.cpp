// The jump dialog and the bookmark menu items as windows (offscreen).
#include "bookmarks/run_fixture.h"
#include "ui/mainwindow/bookmark_commands.h"
#include "ui/dialogs/jump_dialog.h"
#include "ui/mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include "support/qt_application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <optional>

using namespace soramine;

namespace {

// Common ground for both groups of tests: a run from the base fixture plus a viewer window for
// dialogs to lie over.
class UiTest : public testing_support::RunFixture {
protected:
    void SetUp() override
    {
        // The base goes first, as it owns the engine, prompt and store the tests build on.
        RunFixture::SetUp();
        // The jump command opens nothing over a hidden viewer, so it has to be on screen before a
        // test starts.
        viewerWidget.show();
    }

    template <typename T>
    T *child(QWidget *w, const char *name)
    {
        // Reports a missing widget by name and still returns null: an ASSERT cannot be used in a
        // function that returns a value.
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Parent of the dialogs. Being a member of the derived class it is destroyed before the base's
    // engine and store, so a dialog left over goes while these still exist.
    QWidget viewerWidget;
};

class JumpDialogTest : public UiTest {
protected:
    ui::JumpDialog *open()
    {
        // Not deleted by the tests: the dialog discards itself after closing, and the viewer owns
        // it as its parent until then.
        auto *d = new ui::JumpDialog(*engine, prompt, store, &viewerWidget);
        d->show();
        return d;
    }
};

TEST_F(JumpDialogTest, IsAModelessWindowOverTheViewerWithItsCaptions)
{
    ui::JumpDialog *d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("ｼﾞｬﾝﾌﾟ先の指定"));
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), &viewerWidget);
    EXPECT_EQ(child<QPushButton>(d, "cmdJump")->text(), QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    EXPECT_EQ(child<QPushButton>(d, "cmdSearch")->text(), QStringLiteral("検索(&S)"));
    EXPECT_EQ(child<QPushButton>(d, "cmdEndingPosition")->text(), QStringLiteral("前回の終了位置(&E)"));
    EXPECT_EQ(child<QPushButton>(d, "cmdCancel")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(child<QCheckBox>(d, "chkJumpOptions")->text(), QStringLiteral("大文字/小文字、全角/半角を区別する(&S)"));
    EXPECT_EQ(child<QCheckBox>(d, "chkNotClose")->text(), QStringLiteral("ジャンプ後にこのウインドウを閉じない(&N)"));
    QStringList labels;
    // The labels are found by their text, not by an object name, so all of them are gathered
    // first.
    for (QLabel *l : d->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("ｼﾞｬﾝﾌﾟ先(&J):")));
    EXPECT_TRUE(child<QComboBox>(d, "cmbJump")->isEditable());
    d->close();
}

TEST_F(JumpDialogTest, ShowsTheStoredHistoryAndOptions)
{
    // Stored before open(), so that the dialog finds it. Words0 is the entry that also appears in
    // the edit field.
    store.setValue(QStringLiteral("Jump"), QStringLiteral("Words0"), QStringLiteral("+3"));
    store.setValue(QStringLiteral("Jump"), QStringLiteral("Words1"), QStringLiteral("夏"));
    store.setValue(QStringLiteral("Jump"), QStringLiteral("chkNotClose"), QStringLiteral("1"));
    ui::JumpDialog *d = open();
    auto *cmb = child<QComboBox>(d, "cmbJump");
    ASSERT_EQ(cmb->count(), 2);
    EXPECT_EQ(cmb->itemText(1), QStringLiteral("夏"));
    EXPECT_EQ(cmb->currentText(), QStringLiteral("+3"));
    EXPECT_TRUE(child<QCheckBox>(d, "chkNotClose")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "chkJumpOptions")->isChecked());
    d->close();
}

TEST_F(JumpDialogTest, TypedJumpMovesTheRunClosesAndStoresTheHistory)
{
    makeList(5);
    startAt(2);
    // A QPointer turns null when the dialog is deleted, which the last check relies on.
    QPointer<ui::JumpDialog> d = open();
    // A signed number is relative to the current page: 2 + 2 = 4.
    child<QComboBox>(d, "cmbJump")->setEditText(QStringLiteral("+2"));
    child<QPushButton>(d, "cmdJump")->click();
    EXPECT_EQ(model.page, 4);
    // Closing only schedules the deletion, so the object can still be asked here.
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(store.getValue(QStringLiteral("Jump"), QStringLiteral("Words0")), QStringLiteral("+2"));
    // No event loop runs in this test, so the scheduled deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d) << "a closed dialog is discarded";
}

// Notes the cursor each box is shown with.
class CursorPrompt : public platform::ScriptedPrompt {
public:
    platform::PromptAnswer show(const platform::PromptBox &box) override
    {
        // Taken before the base class answers the box; with no override cursor set, the arrow is
        // noted.
        cursors.append(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        return platform::ScriptedPrompt::show(box);
    }
    QList<Qt::CursorShape> cursors;
};

// The wait cursor is on while the search walks the play list and gone when
// its "nothing found" message shows.
TEST_F(JumpDialogTest, NothingFoundComesAfterTheWaitCursor)
{
    makeList(3);
    startAt(1);
    CursorPrompt boxes;
    auto *d = new ui::JumpDialog(*engine, boxes, store, &viewerWidget);
    d->show();
    // Stays empty when no list reset happens under an override cursor, and the comparison with the
    // wait cursor then fails.
    std::optional<Qt::CursorShape> during;
    // The reset of the result list serves as a moment within the search. The signal is delivered
    // directly, so the lambda sees the cursor as it is just then.
    QObject::connect(child<QListView>(d, "lstJump")->model(), &QAbstractItemModel::modelReset, d, [&] {
        if (!during && QApplication::overrideCursor())
            during = QApplication::overrideCursor()->shape();
    });
    child<QComboBox>(d, "cmbJump")->setEditText(QStringLiteral("nowhere"));
    // The search runs to its end inside click(), message included, so the results can be checked
    // at once.
    child<QPushButton>(d, "cmdSearch")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("該当するファイルは見つかりませんでした。")});
    EXPECT_EQ(boxes.cursors, QList<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    d->close();
}

TEST_F(JumpDialogTest, ChosenResultWinsAndKeepOpenKeepsTheDialog)
{
    makeList(5);
    startAt(1);
    ui::JumpDialog *d = open();
    child<QCheckBox>(d, "chkNotClose")->setChecked(true);
    auto *cmb = child<QComboBox>(d, "cmbJump");
    cmb->setEditText(QStringLiteral("F4.PNG"));
    child<QPushButton>(d, "cmdSearch")->click();
    auto *lst = child<QListView>(d, "lstJump");
    ASSERT_EQ(lst->model()->rowCount(), 1);
    const QModelIndex row = lst->model()->index(0, 0);
    EXPECT_EQ(row.data().toString(), file(4));
    // The row shows the full path and carries the page number, counted from 1, under UserRole.
    EXPECT_EQ(row.data(Qt::UserRole).toInt(), 4);
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("F4.PNG"));

    lst->setCurrentIndex(row);
    // The typed "1" would lead to page 1; landing on page 4 shows that the selected row goes
    // first.
    cmb->setEditText(QStringLiteral("1"));
    child<QPushButton>(d, "cmdJump")->click();
    EXPECT_EQ(model.page, 4);
    EXPECT_TRUE(d->isVisible());

    // Without a selected row the typed text counts again: 4 - 1 = 3.
    lst->clearSelection();
    cmb->setEditText(QStringLiteral("-1"));
    child<QPushButton>(d, "cmdJump")->click();
    EXPECT_EQ(model.page, 3);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("-1"));
    d->close();
}

TEST_F(JumpDialogTest, ClosingAfterOnlyTogglingABoxStoresNothing)
{
    ui::JumpDialog *d = open();
    child<QCheckBox>(d, "chkJumpOptions")->setChecked(true);
    child<QPushButton>(d, "cmdCancel")->click();
    EXPECT_FALSE(d->isVisible());
    // The whole section is missing, so neither the toggled option nor an empty history was
    // written.
    EXPECT_FALSE(store.hasSection(QStringLiteral("Jump")));
}

// The bookmark items of the main window.
class FakeSaveDialog : public bookmarks::FileDialogPort {
public:
    // Answers at once with whatever the test has put in the field, so no real dialog blocks the
    // run.
    QString getOpenFileName(const bookmarks::FileDialogRequest &) override { return openAnswer; }
    QString getSaveFileName(const bookmarks::FileDialogRequest &) override { return saveAnswer; }
    QString openAnswer, saveAnswer;
};

class BookmarkCommandsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Order matters: the commands take a reference to the main window, so it has to exist and
        // be loaded before them.
        mainWindow = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        mainWindow->load();
        engine->setMainWindow(mainWindow.get());
        commands = std::make_unique<ui::BookmarkCommands>(*engine, prompt, store, *mainWindow, &viewerWidget, &dialogs);
        commands->registerCommands();
    }
    void TearDown() override
    {
        // Taken down in reverse: the commands go before the window they refer to, and the engine
        // drops its pointer before the window is destroyed.
        commands.reset();
        engine->setMainWindow(nullptr);
        mainWindow.reset();
    }

    FakeSaveDialog dialogs;
    std::unique_ptr<ui::MainWindow> mainWindow;
    std::unique_ptr<ui::BookmarkCommands> commands;
};

TEST_F(BookmarkCommandsTest, MenuItemsSaveOverwriteAndTheCommandLineResumes)
{
    makeList(3);
    startAt(2);
    dialogs.saveAnswer = inDir(QStringLiteral("menu.smb"));
    mainWindow->action(QStringLiteral("mnuFile_SaveasShiori"))->trigger();
    // Compared byte by byte: CRLF line ends, a blank line before [Files], then one UTF-8 path per
    // line in list order.
    EXPECT_EQ(readBytes(dialogs.saveAnswer),
              "Page=2\r\nSettingName=（標準）\r\n\r\n[Files]\r\n" + file(1).toUtf8() + "\r\n" + file(2).toUtf8()
                  + "\r\n" + file(3).toUtf8() + "\r\n");
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("ソラミネ - menu.smb"));

    // The overwrite item writes the open bookmark without a dialog.
    dialogs.saveAnswer = inDir(QStringLiteral("not-asked.smb"));
    // Moves from page 2 to 3, so that the rewritten file differs from the first one.
    engine->moveNext();
    mainWindow->action(QStringLiteral("mnuFile_SaveShiori"))->trigger();
    EXPECT_TRUE(readBytes(inDir(QStringLiteral("menu.smb"))).startsWith("Page=3\r\n"));
    EXPECT_FALSE(QFile::exists(dialogs.saveAnswer));

    // The reader the command line's bookmark goes to resumes the saved run.
    engine->stopShow();
    // With the run stopped and the list emptied, the page and the three files checked below can
    // only come from the bookmark.
    model.playList.clear();
    ASSERT_TRUE(commands->bookmarks().readBookmark(inDir(QStringLiteral("menu.smb"))));
    EXPECT_EQ(model.page, 3);
    EXPECT_EQ(model.playList.count(), 3);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(BookmarkCommandsTest, JumpDialogOpensOnlyOverAVisibleViewer)
{
    makeList(2);
    startAt(1);
    viewerWidget.hide();
    commands->showJumpDialog();
    EXPECT_EQ(commands->jumpDialog(), nullptr);
    viewerWidget.show();
    mainWindow->action(QStringLiteral("mnuOparation_PageJump"))->trigger();
    ui::JumpDialog *d = commands->jumpDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->parentWidget(), &viewerWidget);
    // A second call while the dialog is open keeps the one already there.
    commands->showJumpDialog();
    EXPECT_EQ(commands->jumpDialog(), d) << "one dialog at a time";
    engine->stopShow();
    // The pointer is still valid: a closed dialog is deleted only through a posted event, and none
    // has been delivered here.
    EXPECT_FALSE(d->isVisible()) << "ending the run closes the dialog";
}

TEST_F(BookmarkCommandsTest, ExitClosesTheJumpDialogKeepingItsHistory)
{
    makeList(3);
    startAt(1);
    commands->showJumpDialog();
    ui::JumpDialog *d = commands->jumpDialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QComboBox *>(QStringLiteral("cmbJump"))->setEditText(QStringLiteral("f2.png"));
    // The search puts the typed words into the history; nothing is jumped to in this test.
    d->findChild<QPushButton *>(QStringLiteral("cmdSearch"))->click();
    // Leaving the program has to close the dialog in a way that still writes its history.
    commands->confirmSaveBookmarkOnExit();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(store.getValue(QStringLiteral("Jump"), QStringLiteral("Words0")), QStringLiteral("f2.png"));
}

} // namespace
