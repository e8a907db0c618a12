/*
 * Runs the whole application with a scripted prompt and checks that the rows of the source list
 * panel reach the other parts. One test goes from the panel through the start command to the
 * engine's play list, the other from the panel through a profile to the store and back. Both find
 * the panel below the option pages of the main window and fill it with setSourceList, with no
 * dialog involved.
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
    // The format is given, so skip.png holds JPEG data too and only its name can keep it out.
    // b.jpg is written before a.jpg, so the order of creation is not the expected one.
    for (const char *name : {"b.jpg", "a.jpg", "skip.png"})
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromUtf8(name)), "JPEG"));
    ScriptedPrompt prompt;
    app::Application application(prompt);
    auto *panel = application.mainWindow().optionPages()->sourceListPage()->findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    lists::SourceList sources;
    sources.append(lists::SourceEntry{dir.path() + QLatin1Char('/'),
                                      lists::FolderPropertyText(QStringLiteral("*.jpg"), false), true, false});
    // No picture is made for this row; the count of 2 shows that an unchecked row adds nothing.
    sources.append(lists::SourceEntry{QStringLiteral("/unchecked.jpg"), lists::kFilePropertyText, false, false});
    panel->setSourceList(sources);
    // Without sorting, the order would depend on how the folder is listed.
    application.engine().options().setSelected(opt::optSortByFileName, true);

    application.mainWindow().StartStopCommand();
    const core::PlayList &list = application.engine().model().playList;
    ASSERT_EQ(list.count(), 2) << prompt.texts().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(list.path(1), dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(list.path(2), dir.filePath(QStringLiteral("b.jpg")));
    // The start command also began the show, so it is ended before the application is destroyed.
    application.engine().stopShow();
}

} // namespace

namespace {

TEST(StartWithSources, AProfileKeepsThePanelsRows)
{
    ScriptedPrompt prompt;
    app::Application application(prompt);
    auto *panel = application.mainWindow().optionPages()->sourceListPage()->findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    lists::SourceList sources;
    sources.append(lists::SourceEntry{QStringLiteral("/pictures/"),
                                      lists::FolderPropertyText(QStringLiteral("*.jpg"), true), true, false});
    sources.append(lists::SourceEntry{QStringLiteral("/x.txt"), lists::kFileListPropertyText, false, false});
    panel->setSourceList(sources);
    // False as the first argument saves the panel's rows, true loads them.
    application.profiles().LoadSaveSourceList(false, QStringLiteral("（標準）"));
    EXPECT_EQ(application.store().getValue(QStringLiteral("List"), QStringLiteral("Describe1")),
              QStringLiteral("T ﾌｫﾙﾀﾞ(*.jpg) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
    // Empties the panel, so the rows compared below can only come from the store. The second row
    // is unchecked, so the comparison covers both states of the mark.
    panel->setSourceList(lists::SourceList());
    application.profiles().LoadSaveSourceList(true, QStringLiteral("（標準）"));
    EXPECT_EQ(panel->sourceList().rows(), sources.rows());
}

} // namespace
