// The "FileFunction0" … "9" commands on a running slideshow: they act on the
// file on show, the play list stays as it was, and a file moved into the
// trash is dropped when the run comes round to it again.
#include "app/file_functions_wiring.h"
#include "core/commands/command_bus.h"
#include "input/file_functions/file_functions.h"
#include "input/file_functions/file_operations.h"
#include "settings/settings_store.h"
#include "support/engine_rig.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace soramine;

namespace {

class FileFunctionCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/share")));
        QDir().mkpath(dir.path() + QStringLiteral("/show"));
        QDir().mkpath(dir.path() + QStringLiteral("/keep"));
        for (int i = 1; i <= 3; ++i) {
            QFile f(file(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("picture " + QByteArray::number(i));
            rig.model.playList.add(file(i));
        }
        app::setFileFunctionCommands(bus, functions, rig.model);
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }
    QString file(int i) const { return dir.path() + QStringLiteral("/show/f%1.jpg").arg(i); }
    void run(int n) { EXPECT_TRUE(bus.run(core::commands::fileFunction(n))); }

    QTemporaryDir dir;
    fakes::EngineRig rig;
    settings::MemorySettingsStore store;
    input::LocalFileOperations operations{rig.prompt};
    input::FileFunctions functions{store, operations, rig.prompt};
    core::commands::CommandBus bus;

private:
    QByteArray m_oldData;
};

TEST_F(FileFunctionCommands, CopyAndTrashTheFileOnShowAndTheRunDropsItLater)
{
    for (int n = 0; n <= 9; ++n)
        EXPECT_TRUE(bus.hasHandler(core::commands::fileFunction(n)));
    store.setValue(QStringLiteral("Function"), QStringLiteral("3"),
                   QStringLiteral("CP|") + dir.path() + QStringLiteral("/keep"));
    store.setValue(QStringLiteral("Function"), QStringLiteral("5"), QStringLiteral("RM|"));
    rig.options.setChecked(opt::chkLoop, true);

    // Before a run nothing is on show: nothing happens.
    run(3);
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/keep")).isEmpty());

    rig.model.nextPage = 1;
    rig.engine->startShow();
    rig.engine->moveNext();
    ASSERT_EQ(rig.model.page, 2);
    run(3);
    QFile copy(dir.path() + QStringLiteral("/keep/f2.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "picture 2");

    rig.prompt.answer(platform::PromptAnswer::Yes);
    run(5);
    ASSERT_EQ(rig.prompt.boxes().size(), 1);
    EXPECT_EQ(rig.prompt.boxes().first().buttons, platform::PromptButtons::YesNo);
    EXPECT_FALSE(QFile::exists(file(2)));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/share/Trash/files/f2.jpg")));
    // The play list is not changed by the function.
    EXPECT_EQ(rig.model.playList.count(), 3);
    EXPECT_EQ(rig.model.playList.path(2), file(2));

    // Round again: f3, f1, then f2 is found gone and dropped.
    rig.engine->moveNext();
    rig.engine->moveNext();
    ASSERT_EQ(rig.model.playList.path(rig.model.page), file(1));
    rig.engine->moveNext();
    EXPECT_EQ(rig.model.playList.count(), 2);
    EXPECT_EQ(rig.model.playList.path(rig.model.page), file(3));
}

} // namespace

namespace {

// The pop-up's items for the functions set up: the operation as the page
// names it and its target; nothing for a function that is not set up.
TEST(PopupFunctions, NameTheFunctionsThatAreSetUpWithTheirTargets)
{
    settings::MemorySettingsStore store;
    const struct {
        int number;
        const char *stored;
        const char *item;
    } cases[] = {
        {0, "CP|/home/me/keep/", "機能0: コピー → /home/me/keep/"},
        {1, "mv|/media/old/", "機能1: 移動 → /media/old/"},
        {2, "RM|", "機能2: 削除"},
        {3, "ST|/usr/bin/gimp", "機能3: 実行 → /usr/bin/gimp"},
        {4, "XX|/somewhere/", ""},                                 // not an operation
        {5, "", ""},                                               // not set up
        {6, "CP|/home/me/A&B/", "機能6: コピー → /home/me/A&&B/"}, // no mnemonic
    };
    for (const auto &c : cases)
        if (*c.stored)
            store.setValue(settings::key::FileFunctions.name(), QString::number(c.number), QString::fromUtf8(c.stored));
    const QStringList texts = app::popupFunctionTexts(store);
    ASSERT_EQ(texts.size(), 10);
    for (const auto &c : cases)
        EXPECT_EQ(texts[c.number], QString::fromUtf8(c.item)) << c.number;
    EXPECT_EQ(texts[9], QString());
}

} // namespace
