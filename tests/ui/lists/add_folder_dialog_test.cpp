/*
 * Drives the folder dialog through its own widgets and checks what it returns, what it stores and
 * what it complains about. A test first queues its steps on a zero-delay timer, then calls
 * showDialog or showDialogEx, which blocks until those steps have closed the dialog; the outputs,
 * the in-memory store and the scripted prompt are examined in between or afterwards. showDialogEx
 * adds a second page with attribute, size and date filters, while showDialog has the first page
 * only. The last tests build real folder trees and wait for Qt's file system model, which reads
 * folders in the background.
 */
#include "lists/folder_scan.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "support/qt_printers.h"
#include "ui/lists/add_folder_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QFileSystemModel>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace soramine;
using namespace soramine::ui;

namespace {

class AddFolderDialogTest : public ::testing::Test {
protected:
    // Runs `act` once the dialog is on screen.
    void whileShown(std::function<void(AddFolderDialog &)> act)
    {
        // Has to be queued before the dialog is shown, since showing it blocks the test; `act` is
        // copied because whileShown returns long before it runs.
        QTimer::singleShot(0, [this, act] {
            ASSERT_TRUE(dialog.isVisible());
            act(dialog);
            // A dialog that `act` left open is cancelled, so the blocking call returns, with
            // false. Tests that never press OK count on this.
            if (dialog.isVisible())
                click(QStringLiteral("cmdCancel"));
        });
    }
    QLineEdit *edit(const QString &name) { return dialog.findChild<QLineEdit *>(name); }
    QCheckBox *check(const QString &name) { return dialog.findChild<QCheckBox *>(name); }
    // A real mouse click, sent to the button's centre, so the button has to be visible and
    // enabled.
    void click(const QString &button) { QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton); }
    // Only the names stored under AddFolder, to show which settings a run of the dialog wrote.
    QStringList keys() const
    {
        QStringList result;
        for (const settings::KeyValue &kv : store.getSection(QStringLiteral("AddFolder")))
            result.append(kv.first);
        return result;
    }

    // The store and the prompt are declared before the dialog because it is built from them and
    // has to be destroyed first.
    settings::MemorySettingsStore store;
    platform::ScriptedPrompt prompt;
    // One object for the whole test, so a test that shows it twice also sees what is reset between
    // showings.
    AddFolderDialog dialog{store, prompt};
    QTemporaryDir dir;
    QString folder;
    bool sub = false;
    QString mask;
    lists::FileFilter filter;
};

TEST_F(AddFolderDialogTest, FirstUseShowsTheDefaults)
{
    // A value the dialog would never produce by itself, to show that a cancel does not write the
    // output.
    folder = QStringLiteral("unchanged");
    whileShown([this](AddFolderDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("フォルダの選択"));
        EXPECT_EQ(d.pageCount(), 2);
        // Pages are counted from 1.
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_EQ(edit(QStringLiteral("txtMask"))->text(), QStringLiteral("*.*"));
        EXPECT_EQ(edit(QStringLiteral("txtFileSize_Min"))->text(), QStringLiteral("0"));
        EXPECT_EQ(edit(QStringLiteral("txtFileSize_Max"))->text(), QStringLiteral("1000000"));
        EXPECT_EQ(edit(QStringLiteral("txtLastWrite_Min"))->text(), QStringLiteral("00/1/1 0:00:00"));
        EXPECT_EQ(edit(QStringLiteral("txtLastWrite_Max"))->text(), QStringLiteral("01/12/31 23:59:59"));
        for (const char *name : {"chkAttribute", "chkFileSize", "chkLastWrite"})
            EXPECT_FALSE(check(QString::fromLatin1(name))->isChecked()) << name;
        // The single boxes and fields stay disabled until the switch of their group is on.
        for (const char *name :
             {"chkAttribute_Archive", "chkAttribute_System", "chkAttribute_Hiden", "chkAttribute_ReadOnly"})
            EXPECT_FALSE(check(QString::fromLatin1(name))->isEnabled()) << name;
        for (const char *name : {"txtFileSize_Min", "txtFileSize_Max", "txtLastWrite_Min", "txtLastWrite_Max"})
            EXPECT_FALSE(edit(QString::fromLatin1(name))->isEnabled()) << name;
        // click() needs the box to be enabled but not visible, so the second page need not be
        // opened first.
        check(QStringLiteral("chkFileSize"))->click();
        EXPECT_TRUE(edit(QStringLiteral("txtFileSize_Min"))->isEnabled());
    });
    EXPECT_FALSE(dialog.showDialogEx(QString(), folder, sub, mask, filter));
    EXPECT_EQ(folder, QStringLiteral("unchanged")) << "a cancel keeps the outputs";
    // A cancel stores nothing, not even the default mask.
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(AddFolderDialogTest, OkWithTheSwitchesClearedTurnsTheFiltersOff)
{
    whileShown([this](AddFolderDialog &) { click(QStringLiteral("cmdOK")); });
    ASSERT_TRUE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(mask, QStringLiteral("*.*"));
    // With the switches off the texts in the fields are ignored: the size maximum comes out as -1,
    // not as the 1000000 shown.
    EXPECT_EQ(filter.attribute, 0);
    EXPECT_EQ(filter.fileSizeMin, 0);
    EXPECT_EQ(filter.fileSizeMax, -1);
    EXPECT_EQ(filter.fileDateMin, lists::dateFromDayNumber(0));
    EXPECT_EQ(filter.fileDateMax, lists::dateFromDayNumber(-1));
    // Settings of filters that are switched off are not written.
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Mask")});
}

TEST_F(AddFolderDialogTest, AttributesAreRememberedButTheirSwitchIsNot)
{
    whileShown([this](AddFolderDialog &) {
        // The switch comes first, as the boxes below it ignore clicks while disabled.
        check(QStringLiteral("chkAttribute"))->click();
        check(QStringLiteral("chkAttribute_Archive"))->click();
        check(QStringLiteral("chkAttribute_Hiden"))->click();
        click(QStringLiteral("cmdOK"));
    });
    ASSERT_TRUE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
    // Windows attribute bits: 32 for archive plus 2 for hidden.
    EXPECT_EQ(filter.attribute, 34);
    EXPECT_EQ(store.getValue(QStringLiteral("AddFolder"), QStringLiteral("Attribute")), QStringLiteral("34"));
    // The second showing restores the single boxes, but the group's switch starts cleared again.
    whileShown([this](AddFolderDialog &) {
        EXPECT_FALSE(check(QStringLiteral("chkAttribute"))->isChecked());
        EXPECT_TRUE(check(QStringLiteral("chkAttribute_Archive"))->isChecked());
        EXPECT_TRUE(check(QStringLiteral("chkAttribute_Hiden"))->isChecked());
        EXPECT_FALSE(check(QStringLiteral("chkAttribute_System"))->isChecked());
        EXPECT_FALSE(check(QStringLiteral("chkAttribute_ReadOnly"))->isChecked());
    });
    EXPECT_FALSE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
}

TEST_F(AddFolderDialogTest, SizesAreRoundedAndTheRangeChecked)
{
    whileShown([this](AddFolderDialog &) {
        check(QStringLiteral("chkFileSize"))->click();
        // 20 to 10 is an inverted range, so the first OK has to be refused.
        edit(QStringLiteral("txtFileSize_Min"))->setText(QStringLiteral("20"));
        edit(QStringLiteral("txtFileSize_Max"))->setText(QStringLiteral("10"));
        click(QStringLiteral("cmdOK"));
        // The scripted prompt answers without waiting, so the message is already recorded when the
        // click returns.
        ASSERT_EQ(prompt.boxes().size(), 1);
        EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("ファイルサイズの範囲指定が正しくありません。"));
        EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
        // 1.5 is rounded to 2, which lies below the maximum of 10, so the second OK goes through.
        edit(QStringLiteral("txtFileSize_Min"))->setText(QStringLiteral("1.5"));
        click(QStringLiteral("cmdOK"));
    });
    ASSERT_TRUE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
    EXPECT_EQ(filter.fileSizeMin, 2);
    EXPECT_EQ(filter.fileSizeMax, 10);
    // The store keeps the text as typed, while the filter gets the rounded number.
    EXPECT_EQ(store.getValue(QStringLiteral("AddFolder"), QStringLiteral("FileSizeMin")), QStringLiteral("1.5"));
}

TEST_F(AddFolderDialogTest, BadTextsAreRefused)
{
    whileShown([this](AddFolderDialog &) {
        check(QStringLiteral("chkFileSize"))->click();
        check(QStringLiteral("chkLastWrite"))->click();
        // One more than 2147483647, the largest signed 32-bit number.
        edit(QStringLiteral("txtFileSize_Max"))->setText(QStringLiteral("2147483648"));
        click(QStringLiteral("cmdOK"));
        // The size has to be valid again for the next OK to get as far as the date.
        edit(QStringLiteral("txtFileSize_Max"))->setText(QStringLiteral("100"));
        // Month 13 does not exist.
        edit(QStringLiteral("txtLastWrite_Min"))->setText(QStringLiteral("01/13/1"));
        click(QStringLiteral("cmdOK"));
    });
    // Neither OK closed the dialog, so the cancel in whileShown ended it.
    EXPECT_FALSE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
    EXPECT_EQ(
        prompt.texts(),
        (QStringList{QStringLiteral("ファイルサイズの指定が正しくありません。\n0～2147483647の整数で指定して下さい。"),
                     QStringLiteral("更新日時の指定が正しくありません。\n'01/4/13 8:45:00'のように指定して下さい。")}));
}

TEST_F(AddFolderDialogTest, TheDateRangeIsCheckedOnlyWithoutTheSizeFilter)
{
    // Sets a start date later than the end date. The click turns the date switch on at both
    // showings because each showing starts with it cleared.
    auto invertDates = [this] {
        check(QStringLiteral("chkLastWrite"))->click();
        edit(QStringLiteral("txtLastWrite_Min"))->setText(QStringLiteral("01/12/31 23:59:59"));
        edit(QStringLiteral("txtLastWrite_Max"))->setText(QStringLiteral("00/1/1 0:00:00"));
    };
    whileShown([&](AddFolderDialog &) {
        invertDates();
        click(QStringLiteral("cmdOK"));
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("更新日時の範囲指定が正しくありません。")});
    });
    EXPECT_FALSE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));

    // Forgets the first message, so that the empty list below speaks for the second showing alone.
    prompt.clear();
    whileShown([&](AddFolderDialog &) {
        invertDates();
        // The size fields keep their default range, 0 to 1000000, which is valid, and the dates
        // are then let through without comparing them.
        check(QStringLiteral("chkFileSize"))->click();
        click(QStringLiteral("cmdOK"));
    });
    ASSERT_TRUE(dialog.showDialogEx(dir.path(), folder, sub, mask, filter));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    // Two-digit years are read as 2000 and later: 01 is 2001 and 00 is 2000. The inverted range
    // reaches the filter as typed.
    EXPECT_EQ(filter.fileDateMin, QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(filter.fileDateMax, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime));
}

TEST_F(AddFolderDialogTest, PlainFormMaskAndFolderRules)
{
    store.setValue(QStringLiteral("AddFolder"), QStringLiteral("Mask"), QStringLiteral("*.png"));
    whileShown([this](AddFolderDialog &d) {
        EXPECT_EQ(d.pageCount(), 1) << "no extended page";
        // With a single page Ctrl+Tab has nowhere to go, so the page number stays 1.
        QTest::keyClick(edit(QStringLiteral("txtMask")), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_EQ(edit(QStringLiteral("txtMask"))->text(), QStringLiteral("*.png")) << "the last mask";
        EXPECT_TRUE(check(QStringLiteral("chkSubFolder"))->isChecked());
        // An emptied mask is taken as "*.*", and is returned and stored as that.
        edit(QStringLiteral("txtMask"))->clear();
        click(QStringLiteral("cmdOK"));
    });
    // Both input and output: it sets the subfolder box checked above. The queued steps run only
    // inside showDialog, so setting it here is early enough.
    sub = true;
    // The folder does not exist, and OK accepts it all the same.
    ASSERT_TRUE(dialog.showDialog(dir.path() + QStringLiteral("/missing"), folder, sub, mask));
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/missing")) << "returned as typed";
    EXPECT_EQ(mask, QStringLiteral("*.*"));
    EXPECT_EQ(store.getValue(QStringLiteral("AddFolder"), QStringLiteral("Mask")), QStringLiteral("*.*"));

    whileShown([this](AddFolderDialog &) {
        edit(QStringLiteral("txtFolderName"))->clear();
        click(QStringLiteral("cmdOK"));
    });
    EXPECT_FALSE(dialog.showDialog(QString(), folder, sub, mask)) << "no folder name";
}

TEST_F(AddFolderDialogTest, CtrlTabWalksThePages)
{
    whileShown([this](AddFolderDialog &d) {
        QTest::keyClick(edit(QStringLiteral("txtMask")), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.currentPage(), 2);
        // The frames are numbered from 0, so fraTab1 is page 2.
        EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("fraTab1"))->isVisible());
        EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("fraTab0"))->isVisible());
        // From the last page Ctrl+Tab goes round to the first. The key goes to a field of the page
        // now visible.
        QTest::keyClick(edit(QStringLiteral("txtFileSize_Min")), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.currentPage(), 1);
    });
    EXPECT_FALSE(dialog.showDialogEx(QString(), folder, sub, mask, filter));
}

} // namespace

namespace {

TEST_F(AddFolderDialogTest, LeavingABadSizeKeepsTheFocusThere)
{
    whileShown([this](AddFolderDialog &d) {
        // Focus changes take effect only in an active window, and the check under test runs when a
        // field loses the focus.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // A field on a hidden page cannot take the focus, so the second page is opened first.
        d.showFolderPage(2);
        // Enables the two size fields, as a disabled field takes no focus either.
        check(QStringLiteral("chkFileSize"))->click();
        QLineEdit *min = edit(QStringLiteral("txtFileSize_Min"));
        min->setFocus();
        min->setText(QStringLiteral("-1"));
        // Moving on to the other field triggers the check of the one being left.
        edit(QStringLiteral("txtFileSize_Max"))->setFocus();
        // Exactly one message: handing the focus back must not set off a second complaint.
        EXPECT_EQ(prompt.texts(),
                  QStringList{QStringLiteral(
                      "ファイルサイズの指定が正しくありません。\n0～2147483647の整数で指定して下さい。")});
        EXPECT_TRUE(min->hasFocus());
    });
    EXPECT_FALSE(dialog.showDialogEx(QString(), folder, sub, mask, filter));
}

} // namespace

namespace {

// Editing a folder row: the folder list shows the given folder, selected,
// scrolled into view and opened, once the folder model has read its way there.
TEST_F(AddFolderDialogTest, TheFolderListShowsTheGivenFolder)
{
    // Many siblings before it, so that it lies below the list's first screen.
    QString target = dir.path();
    // Each level gets folders a00 to a39 besides the one that leads on, so the rows on the way far
    // outnumber what fits on one screen.
    for (const char *level : {"pictures", "2024", "summer"}) {
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(QDir(target).mkpath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
        target += QLatin1Char('/') + QString::fromLatin1(level);
        ASSERT_TRUE(QDir().mkpath(target));
    }
    // Gives the target row a child, so there is something to open.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    whileShown([&](AddFolderDialog &d) {
        auto *tree = d.findChild<QTreeView *>(QStringLiteral("Dir1"));
        ASSERT_NE(tree, nullptr);
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        ASSERT_NE(model, nullptr);
        // All the conditions have to hold at the same moment; they are polled because rows added
        // by the model can still move the view.
        const auto shown = [&] {
            const QModelIndex current = tree->currentIndex();
            // The row's rectangle has to lie wholly inside the viewport, so a row cut off at the
            // edge does not count.
            return current.isValid() && model->filePath(current) == target && tree->isExpanded(current)
                && tree->viewport()->rect().contains(tree->visualRect(current))
                && tree->selectionModel()->isSelected(current);
        };
        // qWaitFor keeps the event loop running, without which the model's results would not
        // arrive. After 5 seconds the message tells which condition was missing.
        EXPECT_TRUE(QTest::qWaitFor(shown, 5000))
            << qPrintable(model->filePath(tree->currentIndex())) << " expanded "
            << tree->isExpanded(tree->currentIndex()) << " in view "
            << tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())) << " selected "
            << tree->selectionModel()->isSelected(tree->currentIndex());
        // Meanwhile the folder name stays the one given.
        EXPECT_EQ(edit(QStringLiteral("txtFolderName"))->text(), target);
    });
    // Nothing presses OK, so the cancel in whileShown ends it with false.
    EXPECT_FALSE(dialog.showDialog(target, folder, sub, mask));
}

// Adding a new folder: the folder list shows the program's current folder in
// view, also when the folder model had read its way there before the dialog
// was first shown (nothing left to load that would scroll the list then).
TEST(AddFolderDialogStart, TheFolderListShowsTheCurrentFolderInView)
{
    QTemporaryDir dir;
    QString target = dir.path();
    for (const char *level : {"pictures", "2024"}) {
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(QDir(target).mkpath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
        target += QLatin1Char('/') + QString::fromLatin1(level);
        ASSERT_TRUE(QDir().mkpath(target));
    }
    // The current folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QString before = QDir::currentPath();
    // Set before the dialog is built, so that it finds this folder from the start.
    ASSERT_TRUE(QDir::setCurrent(target));
    settings::MemorySettingsStore store;
    platform::ScriptedPrompt prompt;
    AddFolderDialog d{store, prompt};
    auto *tree = d.findChild<QTreeView *>(QStringLiteral("Dir1"));
    ASSERT_NE(tree, nullptr);
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    // Let the model read every folder on the way while the dialog is hidden.
    const auto loaded = [&] {
        const QModelIndex parent = model->index(QFileInfo(target).path());
        // 61 is the 60 folders a00 to a59 plus the target itself: the parent has then been read
        // completely.
        return parent.isValid() && model->rowCount(parent) == 61 && model->index(target).isValid();
    };
    // Waits before the dialog is shown, which makes sure that no later loading can do the
    // scrolling for it.
    ASSERT_TRUE(QTest::qWaitFor(loaded, 10000));
    // Captures by reference are fine here: showDialog blocks below, so the locals outlive the
    // lambda.
    QTimer::singleShot(0, [&] {
        const auto shown = [&] {
            const QModelIndex current = tree->currentIndex();
            return current.isValid() && model->filePath(current) == target
                && tree->viewport()->rect().contains(tree->visualRect(current));
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, 5000)) << qPrintable(model->filePath(tree->currentIndex()));
        // This test does not use the fixture, so it has to close the dialog itself or showDialog
        // would not return.
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    QString folder;
    bool sub = false;
    QString mask;
    // An empty folder name stands for adding a new folder, where the list starts at the current
    // folder.
    EXPECT_FALSE(d.showDialog(QString(), folder, sub, mask));
    // Also leaves the temporary tree before it is removed at the end of the test.
    QDir::setCurrent(before);
}

} // namespace
