/*
 * Checks how a file choice becomes a list of full paths, and which folder and filter are
 * remembered between choices. The first tests open no window: strings go straight to the parsing
 * helpers, then a functor stands in for the dialog, recording each request and playing back a
 * fixed answer, while one in-memory store carries the remembered values from one chooser to the
 * next. The last tests open the real Qt dialog, which blocks its caller, so a zero-delay timer
 * queued beforehand acts on it from inside its event loop.
 */
#include "settings/settings_store.h"
#include "support/qt_printers.h"
#include "ui/dialogs/file_chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;

namespace {

TEST(FileChooser, FilterListInTheDialogsSyntax)
{
    const QStringList filters = toDialogFilters(kChooserFilterList);
    ASSERT_EQ(filters.size(), 5);
    // "*.*" becomes "*", because Qt's wildcard takes the dot literally and would leave out names
    // without one.
    EXPECT_EQ(filters[0], QStringLiteral("すべてのファイル(*.*) (*)"));
    // Each pattern is given in lower and upper case, so A.TXT passes also where names are matched
    // case-sensitively.
    EXPECT_EQ(filters[1], QStringLiteral("テキストファイル(*.txt) (*.txt *.TXT)"));
    EXPECT_TRUE(filters[2].startsWith(
        QStringLiteral("画像ファイル(*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf) (*.bmp *.BMP *.jpg *.JPG")));
    // A wildcard inside the extension is kept, and only the letters are doubled in upper case.
    EXPECT_TRUE(filters[4].endsWith(QStringLiteral("*.rp* *.RP*)")));
}

TEST(FileChooser, SplittingASelection)
{
    // Starts with an entry, so the checks show that the list is replaced, not added to.
    QStringList paths{QStringLiteral("old")};
    EXPECT_EQ(splitFileNames(QStringLiteral("/p/a.jpg"), paths), 1);
    EXPECT_EQ(paths, QStringList{QStringLiteral("/p/a.jpg")});
    const QString nul(QChar(0));
    // Several files arrive as the folder, then the bare names, separated by null characters: four
    // parts here give three paths.
    EXPECT_EQ(splitFileNames(QStringLiteral("/p") + nul + QStringLiteral("a.jpg") + nul + QStringLiteral("b.jpg") + nul
                                 + QStringLiteral("c.jpg"),
                             paths),
              3);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")}));
    EXPECT_EQ(splitFileNames(QStringLiteral("/") + nul + QStringLiteral("a") + nul + QStringLiteral("b"), paths), 2);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/a"), QStringLiteral("/b")})) << "no doubled separator at the root";
    EXPECT_EQ(splitFileNames(QString(), paths), 0);
}

// Stands in for the dialog. Tests fill it with a braced list, so the order of its members matters.
class ScriptedChooser {
public:
    bool operator()(QWidget *, const ChooserRequest &request, ChooserAnswer *answer)
    {
        // Noted before the accept check, so a cancelled request is recorded too.
        requests->append(request);
        if (!accept)
            return false;
        *answer = reply;
        return true;
    }
    // A pointer, so that a copy of this object still records into the test's own list.
    QList<ChooserRequest> *requests;
    bool accept = true;
    ChooserAnswer reply;
};

TEST(FileChooser, RemembersFolderAndFilterPerKey)
{
    settings::MemorySettingsStore store;
    QList<ChooserRequest> requests;
    ScriptedChooser script{
        &requests, true, {{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")}, 3}};
    FileChooser chooser(store, nullptr, script);
    QStringList paths;
    EXPECT_EQ(chooser.selectFiles(QString(), paths, settings::key::InitDirListAdd), 3);
    EXPECT_EQ(paths, script.reply.paths);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("ファイルの選択"));
    EXPECT_EQ(requests[0].folder, QString());
    // Filters count from 1; with nothing stored the first one is asked for.
    EXPECT_EQ(requests[0].filterIndex, 1);
    // The remembered folder is cut from the chosen path and keeps its ending slash: "/p/a.jpg"
    // gives "/p/".
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("List_Add")), QStringLiteral("/p/"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("List_Add_Filer")), QStringLiteral("3"));

    // A second chooser over the same store, so the filter it asks for can only come from the
    // stored value, not from the first chooser's members.
    FileChooser again(store, nullptr, ScriptedChooser{&requests, false, {}});
    paths = QStringList{QStringLiteral("kept")};
    EXPECT_EQ(again.selectFiles(QStringLiteral("/p/x.jpg"), paths, settings::key::InitDirListAdd), 0);
    EXPECT_EQ(paths, QStringList{QStringLiteral("kept")}) << "a cancel leaves the list as given";
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].folder, QStringLiteral("/p/"));
    EXPECT_EQ(requests[1].filterIndex, 3);
    EXPECT_EQ(requests[1].fileName, QStringLiteral("/p/x.jpg"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("List_Add_Filer")), QStringLiteral("3"));

    // Another key with its own filter entry, filled with text that cannot be read as a number.
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Filelist_Add_Filer"), QStringLiteral("x"));
    EXPECT_EQ(again.selectFiles(QString(), paths, settings::key::InitDirFileListAdd), 0);
    EXPECT_EQ(requests[2].filterIndex, 1) << "not a number: the first filter";
}

TEST(FileChooser, TheQtDialogAnswersFullPathsInOrder)
{
    QTemporaryDir dir;
    // Made and later typed as b, then a, so an answer sorted by name would fail the comparison.
    for (const char *name : {"b.jpg", "a.jpg"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Queued before the dialog opens, since showQtOpenDialog returns only once it is closed; the
    // lambda runs in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // This is the object name inside Qt's own widget dialog; a native platform dialog has no
        // such child.
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("\"b.jpg\" \"a.jpg\""));
        // QFileDialog::accept is protected, so the slot is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ChooserRequest request;
    request.folder = dir.path();
    request.filters = toDialogFilters(kChooserFilterList);
    // Counted from 1, so 3 is filters[2], the image filter, which lets both .jpg files through.
    request.filterIndex = 3;
    ChooserAnswer answer;
    ASSERT_TRUE(showQtOpenDialog(nullptr, request, &answer));
    EXPECT_EQ(answer.paths,
              (QStringList{dir.filePath(QStringLiteral("b.jpg")), dir.filePath(QStringLiteral("a.jpg"))}));
    EXPECT_EQ(answer.filterIndex, 3);
}

// The chooser's flags do not ask for existing files: a typed name that does
// not exist is taken as typed, alone or among others; several files can be
// selected in the list.
TEST(FileChooser, TheQtDialogTakesTypedNamesThatDoNotExist)
{
    QTemporaryDir dir;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opens the dialog, lets `act` work on it and gives back the chosen paths.
    const auto run = [&](std::function<void(QFileDialog *)> act) {
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
            // An ASSERT that fails in `act` only leaves `act`; without this the dialog would stay
            // open and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        ChooserRequest request;
        request.folder = dir.path();
        request.filters = toDialogFilters(kChooserFilterList);
        ChooserAnswer answer;
        return showQtOpenDialog(nullptr, request, &answer) ? answer.paths : QStringList{QStringLiteral("cancelled")};
    };
    const auto typed = [](const QString &text) {
        // Captures the text by value, because the returned lambda runs after typed() has ended.
        return [text](QFileDialog *dialog) {
            dialog->activateWindow();
            // The line edit gets the keyboard focus only in an active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, text);
            QMetaObject::invokeMethod(dialog, "accept");
        };
    };
    EXPECT_EQ(run(typed(QStringLiteral("later.jpg"))), QStringList{dir.filePath(QStringLiteral("later.jpg"))});
    EXPECT_EQ(run(typed(QStringLiteral("\"a.jpg\" \"later.jpg\""))),
              (QStringList{dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("later.jpg"))}));
    // Picked in the list: every selected file.
    EXPECT_EQ(run([&](QFileDialog *dialog) {
                  auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
                  ASSERT_NE(view, nullptr);
                  // Extended selection is the mode Qt sets when a dialog may take several existing
                  // files; for a single file the list allows one row.
                  EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
                  dialog->selectFile(QStringLiteral("\"b.jpg\" \"c.jpg\""));
                  QMetaObject::invokeMethod(dialog, "accept");
              }).size(),
              2);
}

} // namespace
