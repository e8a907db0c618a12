/*
 * Exercises the way from the source list panel to a running show in a complete app::Application
 * with a scripted prompt. Each test finds the panel on the first settings page, fills it with
 * rows, gives a start or profile command and then reads the engine's play list, the store or the
 * panel. The prompt collects the messages, so a start that finds nothing to show can be told from
 * one that worked. A run is ended with stopShow before the next start.
 */
#include "app/application.h"
#include "core/engine.h"
#include "platform/prompt.h"
#include "support/qt_printers.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/lists/source_list_panel.h"
#include "settings/option_keys.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace soramine;

namespace {

// The start command builds the play list from the checked sources of the
// panel on the first settings page.
TEST(StartWithSources, TheStartCommandBuildsFromTheSourceList)
{
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // All three hold JPEG data, so skip.png can be left out by nothing but the *.jpg mask. b is
    // written before a, so the expected order is not the order of creation.
    for (const char *name : {"b.jpg", "a.jpg", "skip.png"})
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromUtf8(name)), "JPEG"));
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    auto *panel = application.mainWindow().optionPages()->sourceListPage()->findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    lists::SourceList sources;
    sources.append(lists::SourceEntry{dir.path() + QLatin1Char('/'),
                                      lists::folderPropertyText(QStringLiteral("*.jpg"), false), true, false});
    sources.append(lists::SourceEntry{QStringLiteral("/unchecked.jpg"), lists::kFilePropertyText, false, false});
    panel->setSourceList(sources);
    // Sorting by name is what makes a.jpg the first path below.
    application.engine().options().setSelected(opt::optSortByFileName, true);

    application.mainWindow().startStopCommand();
    const core::PlayList &list = application.engine().model().playList;
    // Two files: the mask drops skip.png and the unchecked row adds nothing. The prompt's texts
    // are printed on failure because a refused start explains itself there.
    ASSERT_EQ(list.count(), 2) << prompt.texts().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(list.path(1), dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(list.path(2), dir.filePath(QStringLiteral("b.jpg")));
    application.engine().stopShow();
}

} // namespace

namespace {

TEST(StartWithSources, AProfileKeepsThePanelsRows)
{
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    auto *panel = application.mainWindow().optionPages()->sourceListPage()->findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    lists::SourceList sources;
    sources.append(lists::SourceEntry{QStringLiteral("/pictures/"),
                                      lists::folderPropertyText(QStringLiteral("*.jpg"), true), true, false});
    sources.append(lists::SourceEntry{QStringLiteral("/x.txt"), lists::kFileListPropertyText, false, false});
    panel->setSourceList(sources);
    // With false the panel's rows are written to the store, with true they are read back into the
    // panel.
    application.profiles().loadSaveSourceList(false, QStringLiteral("（標準）"));
    // The leading T is the check mark of the row; the row's property text follows it.
    EXPECT_EQ(application.store().getValue(QStringLiteral("List"), QStringLiteral("Describe1")),
              QStringLiteral("T ﾌｫﾙﾀﾞ(*.jpg) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
    // Emptied first, so rows found afterwards can have come from nowhere but the store.
    panel->setSourceList(lists::SourceList());
    application.profiles().loadSaveSourceList(true, QStringLiteral("（標準）"));
    // Compares complete rows, including the unchecked second one.
    EXPECT_EQ(panel->sourceList().rows(), sources.rows());
}

} // namespace

namespace {

// After a run started from the command line, Start with no checked row in
// the panel plays the same list again from its first file; a checked row
// builds from the panel again; with neither, there is nothing to show.
TEST(StartWithSources, StartWithoutCheckedRowsReplaysTheLastList)
{
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The names tell number order from plain text order: text order would put p10 before p2, while
    // the list expected below is p1, p2, p10.
    for (const char *name : {"p2.jpg", "p1.jpg", "p10.jpg"})
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromUtf8(name)), "JPEG"));
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    core::Engine &engine = application.engine();
    auto *panel = application.mainWindow().optionPages()->sourceListPage()->findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    lists::SourceList unchecked;
    unchecked.append(lists::SourceEntry{QStringLiteral("/unchecked.jpg"), lists::kFilePropertyText, false, false});
    panel->setSourceList(unchecked);

    // Neither a checked row nor an earlier list exists here. The prompt is not cleared afterwards,
    // so this one message is still the total further down.
    application.mainWindow().startStopCommand();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("画像ファイルがありません。")}) << "no list yet";

    application.actOnCommandLine(dir.path());
    ASSERT_TRUE(engine.model().has(core::Running));
    const QStringList expected{dir.filePath(QStringLiteral("p1.jpg")), dir.filePath(QStringLiteral("p2.jpg")),
                               dir.filePath(QStringLiteral("p10.jpg"))};
    // Reads the play list afresh on each call; its paths are numbered from 1.
    const auto paths = [&] {
        QStringList out;
        for (int i = 1; i <= engine.model().playList.count(); ++i)
            out << engine.model().playList.path(i);
        return out;
    };
    ASSERT_EQ(paths(), expected);
    // Leaves page 1, so that finding page 1 after the restart proves the show began again and did
    // not resume.
    engine.showNextFile();
    ASSERT_EQ(engine.model().page, 2);
    engine.stopShow();
    ASSERT_FALSE(engine.model().has(core::Running));

    application.mainWindow().startStopCommand();
    EXPECT_TRUE(engine.model().has(core::Running));
    EXPECT_EQ(paths(), expected);
    EXPECT_EQ(engine.model().page, 1) << "from its first file";
    EXPECT_EQ(prompt.texts().size(), 1) << prompt.texts().join(QLatin1Char(' ')).toStdString();
    engine.stopShow();

    lists::SourceList checked;
    checked.append(lists::SourceEntry{dir.filePath(QStringLiteral("p10.jpg")), lists::kFilePropertyText, true, false});
    panel->setSourceList(checked);
    application.mainWindow().startStopCommand();
    // The single checked file replaces the three of the replayed list.
    EXPECT_EQ(paths(), QStringList{dir.filePath(QStringLiteral("p10.jpg"))}) << "a checked row builds anew";
    engine.stopShow();
}

} // namespace
