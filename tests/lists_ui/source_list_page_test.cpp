// The source-list page: captions, adding files and folders, editing, the
// row moves with their selection, drops from the file manager, and the
// profile's list in the store.
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "ui/add_folder_dialog.h"
#include "ui/source_list_page.h"
#include "widget_app.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;
using soramine::testing::TempTree;
using soramine::testing::child;

namespace {

// Separates the folder from the names in a chooser answer. It is a QChar because a zero inside a
// plain C string would end the string there.
const QChar nul(0);

// Each test gets a fresh page over an in-memory store and a scripted prompt. The file chooser is
// replaced by two queues: requests records what the page asked for, and answers holds the replies
// to give, first in, first out. The page is the last member, so it is destroyed before the store
// and the prompt it was built with.
class SourceListPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed.
        soramine::testing::app();
        page = std::make_unique<SourceListPage>(store, prompt);
        page->setOpenDialogRunner([this](QWidget *, const OpenDialogRequest &r) {
            requests << r;
            // An empty queue gives a default answer, which stands for a cancelled chooser. A test
            // that wants a cancel therefore just queues nothing.
            return answers.isEmpty() ? OpenDialogAnswer{} : answers.takeFirst();
        });
        page->resize(600, 300);
        page->show();
    }
    // The rows as "path|property|T/F".
    QStringList rows() const
    {
        QStringList out;
        const SourceListView *v = page->listView();
        for (int i = 0; i < v->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = v->topLevelItem(i);
            out << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|')
                       + (item->checkState(0) == Qt::Checked ? QLatin1Char('T') : QLatin1Char('F'));
        }
        return out;
    }
    // Goes through the menu as a user would: the folder comes first, then each name after a zero
    // character. For 1 and 2 the answer is /f, 1, 2 and the new rows are /f/1 and /f/2.
    void addFileRows(const QStringList &names)
    {
        // Chosen in one go, they stand at the top in the chooser's order.
        QString selection = QStringLiteral("/f");
        for (const QString &n : names)
            selection += nul + n;
        answers << OpenDialogAnswer{selection, 1};
        page->addMenu()->actions().at(0)->trigger();
    }
    // Takes the first field of each row text, so a path used in these tests must not contain the
    // character "|".
    QStringList paths() const
    {
        QStringList out;
        for (const QString &r : rows())
            out << r.section(QLatin1Char('|'), 0, 0);
        return out;
    }
    // Takes ownership of the data and deletes it at the end, so callers pass a heap object and
    // must not touch it afterwards.
    void drop(QMimeData *data)
    {
        // An item view receives its drag and drop events at the viewport, not at the view itself.
        QWidget *target = page->listView()->viewport();
        // The enter event goes first, as in a real drag, where the target decides there whether it
        // takes the data.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        delete data;
    }

    settings::MemorySettingsStore store;
    ScriptedPrompt prompt;
    TempTree tree;
    QList<OpenDialogRequest> requests;
    QList<OpenDialogAnswer> answers;
    std::unique_ptr<SourceListPage> page;
};

TEST_F(SourceListPageTest, CaptionsAndColumns)
{
    struct Caption {
        const char *name;
        const char *text;
    };
    for (const Caption &c : {Caption{"cmdAdd", "追加"}, Caption{"cmdEdit", "編集"}, Caption{"cmdRemove", "削除"},
                             Caption{"cmdAllRemove", "全削除"}, Caption{"cmdUp", "↑"}, Caption{"cmdDown", "↓"},
                             Caption{"cmdShell", "ｼｪﾙ"}, Caption{"cmdMakeFileList", "作成"}}) {
        // ASSERT rather than EXPECT: the next lines dereference the button.
        ASSERT_NE(page->button(QString::fromLatin1(c.name)), nullptr) << c.name;
        EXPECT_EQ(page->button(QString::fromLatin1(c.name))->text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(page->button(QString::fromLatin1(c.name))->whatsThis().isEmpty()) << c.name;
    }
    EXPECT_EQ(page->addMenu()->objectName(), QStringLiteral("mnuAddToList"));
    EXPECT_EQ(page->addMenu()->title(), QStringLiteral("ﾘｽﾄへの追加"));
    ASSERT_EQ(page->addMenu()->actions().size(), 2);
    EXPECT_EQ(page->addMenu()->actions()[0]->objectName(), QStringLiteral("mnuAddToList_Files"));
    EXPECT_EQ(page->addMenu()->actions()[0]->text(), QStringLiteral("ﾌｧｲﾙの追加(&F)..."));
    EXPECT_EQ(page->addMenu()->actions()[1]->objectName(), QStringLiteral("mnuAddToList_Folder"));
    EXPECT_EQ(page->addMenu()->actions()[1]->text(), QStringLiteral("ﾌｫﾙﾀﾞの追加(&D)..."));
    const SourceListView *v = page->listView();
    EXPECT_EQ(v->objectName(), QStringLiteral("lvwFileList"));
    EXPECT_EQ(v->headerItem()->text(0), QStringLiteral("ﾌｧｲﾙ/ﾌｫﾙﾀﾞ名"));
    EXPECT_EQ(v->headerItem()->text(1), QStringLiteral("種類"));
    EXPECT_EQ(v->columnOf(QStringLiteral("name")), 0);
    EXPECT_EQ(v->columnOf(QStringLiteral("property")), 1);
}

TEST_F(SourceListPageTest, AddedFilesStandAtTheTopInTheChoosersOrderByKind)
{
    // This earlier row shows where the next batch lands: it must end up below all six new files.
    addFileRows({QStringLiteral("old.png")});
    // The kind follows the whole extension without regard to case: SML and M3U are list files,
    // while text and t are not taken for txt. A name without an extension counts as a picture.
    addFileRows({QStringLiteral("a.jpg"), QStringLiteral("b.SML"), QStringLiteral("c.text"), QStringLiteral("d.t"),
                 QStringLiteral("noext"), QStringLiteral("e.M3U")});
    EXPECT_EQ(rows(), (QStringList{
                          QStringLiteral("/f/a.jpg|画像/動画ﾌｧｲﾙ|T"),
                          QStringLiteral("/f/b.SML|ﾌｧｲﾙﾘｽﾄ|T"),
                          QStringLiteral("/f/c.text|画像/動画ﾌｧｲﾙ|T"),
                          QStringLiteral("/f/d.t|画像/動画ﾌｧｲﾙ|T"),
                          QStringLiteral("/f/noext|画像/動画ﾌｧｲﾙ|T"),
                          QStringLiteral("/f/e.M3U|ﾌｧｲﾙﾘｽﾄ|T"),
                          QStringLiteral("/f/old.png|画像/動画ﾌｧｲﾙ|T"),
                      }));
    EXPECT_EQ(requests.last().fileName, QString());
    // The chosen folder is remembered with a trailing slash as the next starting folder.
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("List_Add")), QStringLiteral("/f/"));
    // A folder among the chosen paths is skipped; a cancelled chooser changes nothing.
    answers << OpenDialogAnswer{tree.root().chopped(1), 1};
    // The first call takes the queued folder, the second finds the queue empty and is cancelled.
    // Both leave the 1 + 6 rows from above.
    page->addFiles();
    page->addFiles();
    EXPECT_EQ(rows().size(), 7);
}

TEST_F(SourceListPageTest, AddFolderThroughTheDialog)
{
    // The callback plays the user: it checks what the dialog shows at first, fills in the fields
    // and presses OK.
    page->setFolderDialogInteraction([&](AddFolderDialog &d) {
        EXPECT_EQ(d.tabs()->count(), 1) << "the plain form";
        EXPECT_FALSE(child<QCheckBox>(&d, "chkSubFolder")->isChecked());
        EXPECT_EQ(child<QLineEdit>(&d, "txtMask")->text(), QStringLiteral("*.*"));
        child<QLineEdit>(&d, "txtFolderName")->setText(tree.path(QStringLiteral("not-yet")));
        child<QCheckBox>(&d, "chkSubFolder")->setChecked(true);
        child<QLineEdit>(&d, "txtMask")->setText(QStringLiteral("*.jpg;*.png"));
        d.clickOk();
    });
    page->addMenu()->actions().at(1)->trigger();
    // A folder need not exist to be added. The path gains its trailing slash, and mask and
    // subfolder choice are kept as text in the second column.
    EXPECT_EQ(rows(), QStringList{tree.path(QStringLiteral("not-yet/")) + QStringLiteral("|ﾌｫﾙﾀﾞ(*.jpg;*.png) ｻﾌﾞﾌｫﾙﾀﾞを検索|T")});
    // An existing file is refused as a folder, without a message.
    const QString file = tree.file(QStringLiteral("a.jpg"));
    page->setFolderDialogInteraction([&](AddFolderDialog &d) {
        // The mask of the previous accepted dialog is offered again instead of the initial *.*.
        EXPECT_EQ(child<QLineEdit>(&d, "txtMask")->text(), QStringLiteral("*.jpg;*.png")) << "the last mask";
        child<QLineEdit>(&d, "txtFolderName")->setText(file);
        d.clickOk();
    });
    page->addFolder();
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(SourceListPageTest, MovesCarryTheSelection)
{
    // Row numbers in selected and after count from 1. The order is read from top to bottom, one
    // digit for each row.
    struct Case {
        const char *what;
        bool up;
        QList<int> selected;
        QString order;
        QList<int> after;
    };
    // An upward move works as if the rows went from the top down: with 3 and 4 selected, 3 passes
    // 2 (13245), then 4 passes 2 (13425). A downward move is the mirror image: with 2 and 3
    // selected, 3 passes 4 (12435), then 2 passes 4 (14235). A selected row at the edge stays put,
    // but its selected neighbour still changes places with it, and only the edge row is selected
    // afterwards.
    const Case cases[] = {
        {"first row up does nothing", true, {1}, QStringLiteral("12345"), {1}},
        {"rows 1 and 2 up exchange them, only row 1 stays selected", true, {1, 2}, QStringLiteral("21345"), {1}},
        {"a block of rows 3 and 4 up", true, {3, 4}, QStringLiteral("13425"), {2, 3}},
        {"last row down does nothing", false, {5}, QStringLiteral("12345"), {5}},
        {"the last two rows down", false, {4, 5}, QStringLiteral("12354"), {5}},
        {"a block of rows 2 and 3 down", false, {2, 3}, QStringLiteral("14235"), {3, 4}},
        {"nothing selected", true, {}, QStringLiteral("12345"), {}},
    };
    for (const Case &c : cases) {
        // New files go on top of the existing rows, so each case has to start from an empty list.
        page->removeAll();
        addFileRows({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        // Row 3 unchecked: the check mark travels with its row.
        page->listView()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        page->selectRows(c.selected);
        page->button(c.up ? QStringLiteral("cmdUp") : QStringLiteral("cmdDown"))->click();
        QString order;
        // The last character of a path such as /f/3 is the number the row started with.
        for (const QString &p : paths())
            order += p.right(1);
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(page->selectedRows(), c.after) << c.what;
        // Finds the unchecked row at its new place. The view counts from 0 and sources() from 1:
        // in 13425 the row is item 1 and source row 2.
        const int three = static_cast<int>(order.indexOf(QLatin1Char('3')));
        EXPECT_EQ(page->listView()->topLevelItem(three)->checkState(0), Qt::Unchecked) << c.what;
        EXPECT_FALSE(page->sources().row(three + 1).checked) << c.what;
    }
}

TEST_F(SourceListPageTest, RemoveSelectedAndRemoveAll)
{
    addFileRows({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // Two rows with a gap show that removing one does not shift the other's number. If row 1 went
    // first and row 3 were then counted anew, 4 would be lost and 2 and 3 would remain.
    page->selectRows({1, 3});
    page->button(QStringLiteral("cmdRemove"))->click();
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("/f/2"), QStringLiteral("/f/4")}));
    page->button(QStringLiteral("cmdAllRemove"))->click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(page->sources().isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty()) << "no question";
}

TEST_F(SourceListPageTest, EditFolderRow)
{
    const QString existing = tree.file(QStringLiteral("x.jpg"));
    tree.folder(QStringLiteral("pics"));
    // A mask with ")" is read back cut at that character.
    store.setValue(QStringLiteral("List"), QStringLiteral("File1"), tree.path(QStringLiteral("pics/")));
    store.setValue(QStringLiteral("List"), QStringLiteral("Describe1"), QStringLiteral("T ﾌｫﾙﾀﾞ(*.j)pg) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
    store.setValue(QStringLiteral("List"), QStringLiteral("File2"), QStringLiteral("/f/top.png"));
    store.setValue(QStringLiteral("List"), QStringLiteral("Describe2"), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    // This profile name reads the plain section List; other names have a section of their own,
    // such as List_旅行 below.
    page->LoadSourceList(store, QStringLiteral("（標準）"));
    ASSERT_EQ(rows().size(), 2);
    page->selectRows({1});

    // Entering the path of an existing file leaves the row as it was.
    page->setFolderDialogInteraction([&](AddFolderDialog &d) {
        // Mask and subfolder choice are read back out of the property text. The cut at the first
        // ")" does not lose the subfolder choice, and the path is shown without its trailing
        // slash.
        EXPECT_EQ(child<QLineEdit>(&d, "txtMask")->text(), QStringLiteral("*.j"));
        EXPECT_TRUE(child<QCheckBox>(&d, "chkSubFolder")->isChecked());
        EXPECT_EQ(child<QLineEdit>(&d, "txtFolderName")->text(), tree.path(QStringLiteral("pics")));
        child<QLineEdit>(&d, "txtFolderName")->setText(existing);
        d.clickOk();
    });
    page->button(QStringLiteral("cmdEdit"))->click();
    // The refused edit leaves the whole property text alone, even though the dialog showed only
    // the shortened mask.
    EXPECT_EQ(rows()[0], tree.path(QStringLiteral("pics/")) + QStringLiteral("|ﾌｫﾙﾀﾞ(*.j)pg) ｻﾌﾞﾌｫﾙﾀﾞを検索|T"));

    // A folder that does not exist replaces the row in its place.
    page->setFolderDialogInteraction([&](AddFolderDialog &d) {
        child<QLineEdit>(&d, "txtFolderName")->setText(QStringLiteral("/nowhere/new"));
        child<QCheckBox>(&d, "chkSubFolder")->setChecked(false);
        d.clickOk();
    });
    // Unchecked on purpose: the expected T below shows that the replacing row comes in checked and
    // does not inherit the old mark.
    page->listView()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // A double click edits just like the button. The new row carries the shortened mask *.j, since
    // that is what the dialog held when OK was pressed.
    emit page->listView()->itemDoubleClicked(page->listView()->topLevelItem(0), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("/nowhere/new/|ﾌｫﾙﾀﾞ(*.j)|T"), QStringLiteral("/f/top.png|画像/動画ﾌｧｲﾙ|T")}));

    // Cancel changes nothing.
    page->setFolderDialogInteraction([](AddFolderDialog &d) { d.clickCancel(); });
    page->selectRows({1});
    page->editSelected();
    EXPECT_EQ(rows()[0], QStringLiteral("/nowhere/new/|ﾌｫﾙﾀﾞ(*.j)|T"));
}

TEST_F(SourceListPageTest, EditFileRow)
{
    addFileRows({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
    // Adding the rows opened the chooser as well; clearing its record lets the count below cover
    // the edits alone.
    requests.clear();
    // Nothing selected: nothing happens.
    page->selectRows({});
    page->editSelected();
    EXPECT_TRUE(requests.isEmpty());

    page->selectRows({2});
    // One edited row may become several: b.png gives way to both chosen files, in the chooser's
    // order, between its old neighbours.
    answers << OpenDialogAnswer{QStringLiteral("/g") + nul + "x.lst" + nul + "y.jpg", 1};
    page->editSelected();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].fileName, QStringLiteral("/f/b.png")) << "the row's path is the initial name";
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("/f/a.png"), QStringLiteral("/g/x.lst"), QStringLiteral("/g/y.jpg"),
                                    QStringLiteral("/f/c.png")}));
    EXPECT_EQ(rows()[1], QStringLiteral("/g/x.lst|ﾌｧｲﾙﾘｽﾄ|T"));
    // A cancelled chooser keeps the row.
    page->selectRows({1});
    // The answers are used up, so this chooser counts as cancelled.
    page->editSelected();
    EXPECT_EQ(paths().size(), 4);
}

TEST_F(SourceListPageTest, DropsGoToTheTopInReverseOrder)
{
    const QString a = tree.file(QStringLiteral("A.jpg"));
    const QString b = tree.file(QStringLiteral("B.lst"));
    const QString c = tree.folder(QStringLiteral("C"));
    addFileRows({QStringLiteral("old.png")});
    // Each path goes to the top in turn: A, then B above A, then C above B. The missing one brings
    // up one message and does not stop the paths after it. The folder is passed without its
    // trailing slash and gets it back in the row.
    drop(soramine::testing::uriList({a, tree.path(QStringLiteral("missing.png")), b, c.chopped(1)}));
    EXPECT_EQ(rows(), (QStringList{c + QStringLiteral("|ﾌｫﾙﾀﾞ(*.*)|T"), b + QStringLiteral("|ﾌｧｲﾙﾘｽﾄ|T"),
                                   a + QStringLiteral("|画像/動画ﾌｧｲﾙ|T"), QStringLiteral("/f/old.png|画像/動画ﾌｧｲﾙ|T")}));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("指定されたファイル又はフォルダは存在しません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, PromptIcon::None);
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("ソラミネ"));
    // Plain text is not the file manager's list: nothing happens.
    auto *text = new QMimeData;
    text->setText(a);
    drop(text);
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(SourceListPageTest, ProfileListRoundTrip)
{
    const QString folder = tree.folder(QStringLiteral("pics"));
    page->setFolderDialogInteraction([&](AddFolderDialog &d) {
        child<QLineEdit>(&d, "txtFolderName")->setText(folder.chopped(1));
        child<QCheckBox>(&d, "chkSubFolder")->setChecked(true);
        child<QLineEdit>(&d, "txtMask")->setText(QStringLiteral("*.jpg"));
        d.clickOk();
    });
    answers << OpenDialogAnswer{QStringLiteral("/c/x.txt"), 1};
    page->addFiles();
    // The folder is added last and so stands in row 1; the file moves to row 2, the one unchecked
    // next.
    page->addFolder();
    page->listView()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    page->SaveSourceList(store, QStringLiteral("旅行"));
    // The pairs are numbered from 1 in row order. Each description starts with T or F for the
    // check mark, then a space and the text of the second column. The comparison covers the order
    // of the keys too.
    const QList<settings::KeyValue> expected = {
        {QStringLiteral("File1"), folder},
        {QStringLiteral("Describe1"), QStringLiteral("T ﾌｫﾙﾀﾞ(*.jpg) ｻﾌﾞﾌｫﾙﾀﾞを検索")},
        {QStringLiteral("File2"), QStringLiteral("/c/x.txt")},
        {QStringLiteral("Describe2"), QStringLiteral("F ﾌｧｲﾙﾘｽﾄ")},
    };
    EXPECT_EQ(store.getSection(QStringLiteral("List_旅行")), expected);
    const QStringList before = rows();
    // Empties the page first, so that equal rows can only have come from the store.
    page->removeAll();
    page->LoadSourceList(store, QStringLiteral("旅行"));
    EXPECT_EQ(rows(), before);

    // Saving an empty list removes the section that held rows.
    page->removeAll();
    page->SaveSourceList(store, QStringLiteral("旅行"));
    EXPECT_FALSE(store.hasSection(QStringLiteral("List_旅行")));

    // Loading stops at the first incomplete pair.
    for (int i = 1; i <= 4; ++i)
        store.setValue(QStringLiteral("List"), QStringLiteral("File%1").arg(i), QStringLiteral("/p%1.png").arg(i));
    // Describe3 is left out. Row 4 has both of its values but lies behind the gap, so only rows 1
    // and 2 are loaded.
    for (int i : {1, 2, 4})
        store.setValue(QStringLiteral("List"), QStringLiteral("Describe%1").arg(i), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    page->LoadSourceList(store, QStringLiteral("（標準）"));
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("/p1.png"), QStringLiteral("/p2.png")}));
}

TEST_F(SourceListPageTest, ShellAndMakeButtons)
{
    int shells = 0, makes = 0;
    // The page only calls what it was given here, so one click must raise its own counter by
    // exactly one.
    page->setShellOpener([&] { ++shells; });
    page->setMakeFileList([&] { ++makes; });
    page->button(QStringLiteral("cmdShell"))->click();
    page->button(QStringLiteral("cmdMakeFileList"))->click();
    EXPECT_EQ(shells, 1);
    EXPECT_EQ(makes, 1);
}

} // namespace
