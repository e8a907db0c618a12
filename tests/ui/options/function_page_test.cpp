// The file-function frame of the hot-key page on the offscreen platform:
// what it shows of the stored functions, what "登録(&E)" stores, and the
// "..." chooser.
#include "input/file_functions/file_function_texts.h"
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/options/option_pages.h"
#include "ui/dialogs/copy_progress_dialog.h"
#include "ui/options/function_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace soramine;

namespace {

// Drives the function page through its own combo boxes, path field and buttons, then checks what
// reached the settings store, the prompt and the dialogs. Scripted dialogs and a scripted prompt
// replace the modal windows, so a click returns at once and leaves a record to compare. The page's
// tests share a fixture that builds everything anew for each case, and initFunctionPage() comes
// before the controls are used. Two tests open real Qt dialogs instead: the program chooser, which
// a timer inspects and accepts, and the copy progress box.
class ScriptedDialogs : public ui::FunctionPathDialogs {
public:
    QString chooseProgram(const ProgramRequest &request) override
    {
        programRequests.append(request);
        return answer;
    }
    QString chooseFolder(const QString &title, const QString &initialFolder) override
    {
        folderRequests.append({title, initialFolder});
        return answer;
    }
    // Both choosers return this; left empty, it plays the part of a cancelled dialog.
    QString answer;
    QList<ProgramRequest> programRequests;
    QList<QStringList> folderRequests;
};

class FunctionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        number = qobject_cast<QComboBox *>(pages.control(QStringLiteral("cmbFunction")));
        operation = qobject_cast<QComboBox *>(pages.control(QStringLiteral("cmbFunction_Operate")));
        path = qobject_cast<QLineEdit *>(pages.control(QStringLiteral("txtFunction_Path")));
        save = pages.button(QStringLiteral("cmdFunction_Save"));
        choose = pages.button(QStringLiteral("cmdFunction_Path"));
        // A control that is missing or of another class comes back null. The fatal assertion here
        // keeps the test body from running and dereferencing it.
        ASSERT_TRUE(number && operation && path && save && choose);
    }
    // Works as "show function n" because function n sits at index n. Setting the index that is
    // already current emits no change signal.
    void show(int n) { number->setCurrentIndex(n); }
    QString stored(int n) const
    {
        // The default tells a missing entry apart from one stored with an empty value.
        return store.getValue(QStringLiteral("Function"), QString::number(n), QStringLiteral("<none>"));
    }

    // Order matters from here to page: members are built top to bottom, and pages and page take
    // references to the ones above them. Destruction runs the other way, so page goes first.
    settings::OptionsModel options;
    platform::ScriptedPrompt prompt;
    settings::MemorySettingsStore store;
    ui::OptionPages pages{options, prompt};
    ScriptedDialogs dialogs;
    ui::FunctionPage page{pages, options, store, prompt, dialogs};
    QComboBox *number = nullptr;
    QComboBox *operation = nullptr;
    QLineEdit *path = nullptr;
    QPushButton *save = nullptr;
    QPushButton *choose = nullptr;
};

TEST_F(FunctionPageTest, ListsAndTheStoredFunctionsAsShown)
{
    // The entries are stored before initFunctionPage() because function 0 is on display as soon as
    // that returns.
    store.setValue(QStringLiteral("Function"), QStringLiteral("0"), QStringLiteral("MV|/home/me/later"));
    store.setValue(QStringLiteral("Function"), QStringLiteral("1"), QStringLiteral("cp|/home/me/keep/"));
    store.setValue(QStringLiteral("Function"), QStringLiteral("2"), QStringLiteral("ST|/usr/bin/gimp"));
    store.setValue(QStringLiteral("Function"), QStringLiteral("3"), QStringLiteral("RM|"));
    // An index other than 0, so that the check for index 0 below proves the page starts at the
    // first function whatever the option holds.
    options.setComboIndex(opt::cmbFunction, 5);
    page.initFunctionPage();
    ASSERT_EQ(number->count(), 10);
    EXPECT_EQ(number->itemText(0), QStringLiteral("機能0"));
    EXPECT_EQ(number->itemText(9), QStringLiteral("機能9"));
    ASSERT_EQ(operation->count(), 5);
    EXPECT_EQ(operation->itemText(4), QStringLiteral("実行"));

    struct Shown {
        int number;
        QString operation;
        QString path;
    };
    // The text before the bar picks the operation and the rest is the path. Row 1 keeps its path
    // although "cp" matches no code; row 4 has no entry at all.
    const Shown cases[] = {
        {0, QStringLiteral("移動"), QStringLiteral("/home/me/later")},
        // Only the exact code: a lower-case one is no operation of the page.
        {1, QStringLiteral("（なし）"), QStringLiteral("/home/me/keep/")},
        {2, QStringLiteral("実行"), QStringLiteral("/usr/bin/gimp")},
        {3, QStringLiteral("削除"), QString()},
        {4, QStringLiteral("（なし）"), QString()},
    };
    EXPECT_EQ(number->currentIndex(), 0);
    for (const Shown &c : cases) {
        show(c.number);
        EXPECT_EQ(operation->currentText(), c.operation) << c.number;
        EXPECT_EQ(path->text(), c.path) << c.number;
    }
}

TEST_F(FunctionPageTest, SaveStoresRefusesAnEmptyPathAndRemoves)
{
    page.initFunctionPage();
    // Nothing is stored for function 7, so a refused save must leave it missing.
    show(7);
    operation->setCurrentIndex(1);
    path->clear();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{input::kPathRequired});
    EXPECT_EQ(prompt.boxes().value(0).icon, platform::PromptIcon::Error);
    EXPECT_EQ(stored(7), QStringLiteral("<none>"));

    // Forgets the refusal, so that the empty-prompt check below speaks for the second click alone.
    prompt.clear();
    QTest::keyClicks(path, QStringLiteral("/home/me/keep it"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(stored(7), QStringLiteral("CP|/home/me/keep it"));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    // Asks only that the store was saved, not how many times.
    EXPECT_GE(store.saves, 1);

    // "削除" keeps no path.
    operation->setCurrentIndex(3);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(stored(7), QStringLiteral("RM|"));
    EXPECT_EQ(path->text(), QString());

    // "実行" needs one too.
    operation->setCurrentIndex(4);
    // The delete above emptied the path field, so this click is refused and "RM|" stays stored.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{input::kPathRequired});
    EXPECT_EQ(stored(7), QStringLiteral("RM|"));

    // "（なし）" removes the entry and empties the path.
    prompt.clear();
    // Typed only to give the field something that the removal has to clear.
    QTest::keyClicks(path, QStringLiteral("/x"));
    operation->setCurrentIndex(0);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(stored(7), QStringLiteral("<none>"));
    EXPECT_EQ(path->text(), QString());
    EXPECT_TRUE(prompt.boxes().isEmpty());

    // Shown again as stored.
    show(6);
    // Going to 6 first makes this a real index change; selecting 7 while it is current would not
    // make the page show it afresh.
    show(7);
    EXPECT_EQ(operation->currentIndex(), 0);
}

TEST_F(FunctionPageTest, ChooserGivesAFolderEndingInSlashOrAProgram)
{
    page.initFunctionPage();
    // Set after initFunctionPage(), so the start folder has to be read when the button is clicked.
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Function_Open"), QStringLiteral("/home/me/"));

    // Copy: a folder.
    operation->setCurrentIndex(1);
    // Given without a final slash: the page appends one, and the same text becomes both the path
    // and the next start folder.
    dialogs.answer = QStringLiteral("/home/me/保存");
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(dialogs.folderRequests.size(), 1);
    EXPECT_EQ(dialogs.folderRequests.first(),
              (QStringList{QStringLiteral("フォルダを選択"), QStringLiteral("/home/me/")}));
    EXPECT_EQ(path->text(), QStringLiteral("/home/me/保存/"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Function_Open")),
              QStringLiteral("/home/me/保存/"));

    // Run: a program, with all files offered first.
    operation->setCurrentIndex(4);
    path->setText(QStringLiteral("/usr/bin/old"));
    dialogs.answer = QStringLiteral("/opt/my tools/viewer");
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(dialogs.programRequests.size(), 1);
    const ui::FunctionPathDialogs::ProgramRequest r = dialogs.programRequests.first();
    EXPECT_EQ(r.title, QStringLiteral("ファイルを選択"));
    // Both choosers share one remembered folder, so the program dialog starts where the copy case
    // ended.
    EXPECT_EQ(r.initialFolder, QStringLiteral("/home/me/保存/"));
    EXPECT_EQ(r.fileName, QStringLiteral("/usr/bin/old"));
    EXPECT_EQ(r.filters, (QStringList{QStringLiteral("EXE Files(*.exe)"), QStringLiteral("All Files(*.*)")}));
    EXPECT_EQ(r.selectedFilter, QStringLiteral("All Files(*.*)"));
    EXPECT_EQ(path->text(), QStringLiteral("/opt/my tools/viewer"));
    // Only the folder of the chosen program is remembered: "/opt/my tools/viewer" is cut after its
    // last slash.
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Function_Open")),
              QStringLiteral("/opt/my tools/"));

    // Cancel changes nothing.
    dialogs.answer.clear();
    // Cancelled twice: here with "実行" still selected, then with the operation at index 2.
    QTest::mouseClick(choose, Qt::LeftButton);
    operation->setCurrentIndex(2);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(path->text(), QStringLiteral("/opt/my tools/viewer"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Function_Open")),
              QStringLiteral("/opt/my tools/"));
}

TEST_F(FunctionPageTest, QtProgramDialogShowsFilesWithoutExtension)
{
    // The dialog's "All Files(*.*)" must show Linux programs, which have no dot.
    ui::QtFunctionPathDialogs qt(nullptr);
    // Queued before chooseProgram() because that call blocks until the dialog closes; the timer
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを選択"));
            // Shown as written, matching every name.
            EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("All Files(*.*)"));
            auto *model = dialog->findChild<QFileSystemModel *>();
            ASSERT_NE(model, nullptr);
            // Taken literally, "*.*" would ask for a dot and hide a name such as "env"; the model
            // has to filter by "*".
            EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*")});
            // A missing combo box gives an empty list, so the comparison below fails instead of a
            // null pointer being used.
            const QStringList shown = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))
                                          ? [&] {
                                                QStringList l;
                                                auto *c = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                                                for (int i = 0; i < c->count(); ++i)
                                                    l << c->itemText(i);
                                                return l;
                                            }()
                                          : QStringList();
            EXPECT_EQ(shown, (QStringList{QStringLiteral("EXE Files(*.exe)"), QStringLiteral("All Files(*.*)")}));
            // accept() is protected in QFileDialog but public in QDialog. The cast only gets past
            // the access check; the call is virtual and still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    ui::FunctionPathDialogs::ProgramRequest request;
    request.title = QStringLiteral("ファイルを選択");
    request.initialFolder = QStringLiteral("/usr/bin");
    // An existing program with no dot in its name, passed as a full path and expected back
    // unchanged once accepted.
    request.fileName = QStringLiteral("/usr/bin/env");
    request.filters = {input::kProgramFilterExe, input::kProgramFilterAll};
    request.selectedFilter = input::kProgramFilterAll;
    EXPECT_EQ(qt.chooseProgram(request), QStringLiteral("/usr/bin/env"));
}

} // namespace

namespace {

TEST(CopyProgressDialogTest, CancelButtonOnlySetsTheFlag)
{
    QWidget owner;
    ui::CopyProgressDialog progress(&owner);
    // The label is filled from the file name and the word for copying; 1000 is the total that
    // advance() counts towards.
    progress.begin(input::kProgressLabel.arg(QStringLiteral("big.mp4"), input::kWordCopy), 1000);
    QProgressDialog *dialog = progress.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), platform::kProgramTitle);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("big.mp4 をコピーしています…"));
    EXPECT_TRUE(progress.advance(500));
    EXPECT_EQ(dialog->value(), 500);
    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The click reaches the caller only as this false result: advance(500) returned true before
    // it. The caller still has to call end(), after which dialog() is null.
    EXPECT_FALSE(progress.advance(600));
    progress.end();
    EXPECT_EQ(progress.dialog(), nullptr);
}

} // namespace
