// The file chooser: the filter list in Qt's syntax, the split of a multiple
// selection, the remembered folder and filter per chooser key, and the Qt
// dialog itself.
#include "settings/settings_store.h"
#include "ui/file_chooser.h"
#include "widget_app.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;
using soramine::testing::TempTree;

namespace {

// Separates the folder from the file names in a multiple selection. As a QChar it survives string
// concatenation, whereas a zero inside a char literal would end the text at that point.
const QChar nul(0);

TEST(FileChooser, FilterListInQtSyntax)
{
    // The visible description keeps its own pattern list, and a second pair of parentheses carries
    // the patterns for Qt, with blanks in place of semicolons. For example, "(*.bmp;*.jpg)" in a
    // description is followed by "(*.bmp *.jpg)". The pattern "*.*" becomes "*", which also
    // matches names without a dot.
    const QStringList filters = QtNameFilters(kChooserFilter);
    const QStringList expected = {
        QStringLiteral("すべてのファイル(*.*) (*)"),
        QStringLiteral("テキストファイル(*.txt) (*.txt)"),
        QStringLiteral("画像ファイル(*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf) (*.bmp *.jpg *.jpeg *.ico *.cur *.rle *.wmf *.emf)"),
        QStringLiteral("Windows Videoファイル形式(*.avi;*.ivf;*.m1v;*.mp2v;*.mpa;*.mpe;*.mpeg;*.mpg) (*.avi *.ivf *.m1v *.mp2v *.mpa *.mpe *.mpeg *.mpg)"),
        QStringLiteral("RealPlayerファイル(*.ra;*.rm;*.ram;*.rmj;*.rmm;*.rmx;*.rp*) (*.ra *.rm *.ram *.rmj *.rmm *.rmx *.rp*)"),
    };
    EXPECT_EQ(filters, expected);
}

TEST(FileChooser, SplitsSelections)
{
    struct Case {
        const char *what;
        QString selection;
        QStringList paths;
    };
    // A selection without a separator is already one full path. Otherwise the first part is the
    // folder and the others are names in it. A slash is added only where the folder lacks one:
    // "/p/x" with "a.jpg" gives "/p/x/a.jpg", while "/" with "a" gives "/a".
    const Case cases[] = {
        {"one file: its full path", QStringLiteral("/p/x/a.jpg"), {QStringLiteral("/p/x/a.jpg")}},
        {"three files in one folder", QStringLiteral("/p/x") + nul + "a.jpg" + nul + "b.png" + nul + "c",
         {QStringLiteral("/p/x/a.jpg"), QStringLiteral("/p/x/b.png"), QStringLiteral("/p/x/c")}},
        {"the root does not double the separator", QStringLiteral("/") + nul + "a" + nul + "b",
         {QStringLiteral("/a"), QStringLiteral("/b")}},
        {"a folder that ends in a separator", QStringLiteral("/p/") + nul + "a", {QStringLiteral("/p/a")}},
        {"names with blanks stay whole", QStringLiteral("/p q") + nul + " a b " + nul + "c", {QStringLiteral("/p q/ a b "), QStringLiteral("/p q/c")}},
    };
    for (const Case &c : cases) {
        // The old entry must be gone afterwards, so the comparison also proves that the split
        // replaces the list instead of appending to it.
        QStringList list{QStringLiteral("old")};
        EXPECT_EQ(SplitFileNames(c.selection, list), c.paths.size()) << c.what;
        EXPECT_EQ(list, c.paths) << c.what;
        // Four entries are more than the longest result here, which has three, so the array has to
        // shrink too and no stale tail may remain.
        QStringList array{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
        SplitFileNameArray(c.selection, array);
        EXPECT_EQ(array, c.paths) << c.what;
        // The Qt dialog's paths come back as the same selection.
        QStringList again;
        SplitFileNames(JoinSelection(c.paths), again);
        EXPECT_EQ(again, c.paths) << c.what;
    }
}

class SelectFilesTest : public ::testing::Test {
protected:
    void SetUp() override { soramine::testing::app(); }
    // A dialog that records what it was asked and answers as scripted.
    OpenDialogRunner runner(OpenDialogAnswer answer)
    {
        // The answer is copied into the closure, but the requests are recorded through the fixture
        // pointer, so the runner must not outlive the test.
        return [this, answer](QWidget *, const OpenDialogRequest &r) {
            requests << r;
            return answer;
        };
    }
    settings::MemorySettingsStore store;
    QList<OpenDialogRequest> requests;
};

TEST_F(SelectFilesTest, ChoiceFillsTheListAndRemembersFolderAndFilter)
{
    // The chooser key itself holds the folder, and the same key with "_Filer" appended holds the
    // filter index. That spelling is part of the stored name.
    store.setValue(kInitDirSection, QStringLiteral("List_Add"), QStringLiteral("/start/"));
    store.setValue(kInitDirSection, QStringLiteral("List_Add_Filer"), QStringLiteral("3"));
    QStringList result;
    // The scripted answer picks filter 2 while 3 is stored, so reading the old index and writing
    // the new one can be told apart.
    const int n = SelectFiles(QStringLiteral("init.jpg"), result, QStringLiteral("List_Add"), store, nullptr,
                              runner({QStringLiteral("/pics") + nul + "b.jpg" + nul + "a.jpg" + nul + "c.jpg", 2}));
    EXPECT_EQ(n, 3);
    // The names come back in the order of the selection, b before a, without sorting.
    EXPECT_EQ(result, (QStringList{QStringLiteral("/pics/b.jpg"), QStringLiteral("/pics/a.jpg"), QStringLiteral("/pics/c.jpg")}));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("ファイルの選択"));
    EXPECT_EQ(requests[0].folder, QStringLiteral("/start/"));
    EXPECT_EQ(requests[0].filterIndex, 3);
    EXPECT_EQ(requests[0].fileName, QStringLiteral("init.jpg"));
    EXPECT_TRUE(requests[0].multiple);
    EXPECT_EQ(requests[0].nameFilters.size(), 5);
    // The folder is stored with a closing separator even though the selection named it "/pics".
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("List_Add")), QStringLiteral("/pics/"));
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("List_Add_Filer")), QStringLiteral("2"));
}

TEST_F(SelectFilesTest, CancelAnswersZeroAndChangesNothing)
{
    store.setValue(kInitDirSection, QStringLiteral("Filelist_Add"), QStringLiteral("/start/"));
    store.setValue(kInitDirSection, QStringLiteral("Filelist_Add_Filer"), QStringLiteral("x"));
    QStringList result{QStringLiteral("kept")};
    // An empty selection means cancel. The answer still carries filter index 4, and the checks
    // below make sure that it does not reach the store.
    EXPECT_EQ(SelectFiles(QString(), result, QStringLiteral("Filelist_Add"), store, nullptr, runner({QString(), 4})), 0);
    EXPECT_EQ(result, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(requests[0].filterIndex, 0) << "a stored index that is not a number leaves the first filter";
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Add")), QStringLiteral("/start/"));
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Add_Filer")), QStringLiteral("x"));
}

TEST_F(SelectFilesTest, OneFileInTheRoot)
{
    QStringList result;
    EXPECT_EQ(SelectFiles(QString(), result, QStringLiteral("K"), store, nullptr, runner({QStringLiteral("/a.png"), 1})), 1);
    EXPECT_EQ(result, QStringList{QStringLiteral("/a.png")});
    // The folder is derived from the single path: cutting "/a.png" after its last slash leaves
    // "/", not an empty string.
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("K")), QStringLiteral("/"));
}

// The real dialog: it opens in the remembered folder with the remembered
// filter and lets several files be chosen.
TEST_F(SelectFilesTest, QtDialogChoosesSeveralFiles)
{
    TempTree tree;
    tree.file(QStringLiteral("a.JPG"));
    tree.file(QStringLiteral("b.txt"));
    tree.file(QStringLiteral("noext"));
    store.setValue(kInitDirSection, QStringLiteral("List_Add"), tree.root());
    store.setValue(kInitDirSection, QStringLiteral("List_Add_Filer"), QStringLiteral("2"));
    QString title, shownFilter, folder;
    // SelectFiles blocks in the dialog's own event loop, so the script has to be queued before the
    // call. A zero timer fires as soon as that loop runs, when the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownFilter = dialog->selectedNameFilter();
        folder = dialog->directory().absolutePath();
        // The name field is found by the object name that Qt's own dialog gives it. Several names
        // are typed in quotes with a blank between them. "noext" does not match the *.txt filter
        // and is still accepted, because typed names are not bound by it.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"b.txt\" \"noext\""));
        // The slot is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QStringList result;
    // No runner is passed here, which is what brings up the real dialog.
    EXPECT_EQ(SelectFiles(QString(), result, QStringLiteral("List_Add"), store, nullptr), 2);
    EXPECT_EQ(title, QStringLiteral("ファイルの選択"));
    // The stored index counts from 1: the value 2 shows the second filter, the text files.
    EXPECT_EQ(shownFilter, QStringLiteral("テキストファイル(*.txt)")) << "the description as written";
    // absolutePath() has no closing separator but the tree's root does, hence the added slash.
    EXPECT_EQ(folder + QLatin1Char('/'), tree.root());
    // Sorting makes the comparison independent of the order in which the dialog returns the files.
    result.sort();
    EXPECT_EQ(result, (QStringList{tree.path(QStringLiteral("b.txt")), tree.path(QStringLiteral("noext"))}));
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("List_Add")), tree.root());
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("List_Add_Filer")), QStringLiteral("2"));
}

} // namespace
