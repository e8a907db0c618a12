// How a profile keeps its plug-in list: the shipped plug-ins (the program's
// own plug-in folder) by name, so that the list survives a move of the
// program; a profile without a list of its own takes the shipped ones and
// has plug-ins switched on.
#include "plugins/manager/plugin_list_form.h"
#include "settings/option_keys.h"
#include "settings/options_model.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace soramine;

namespace {

// Builds two plug-in folders in a temporary directory, `own` for the program's and `other` for the
// user's. The tests send a list from `store` into `plugins` with loadOptions and back with
// saveOptions, with a ShippedPluginForm translating the entries on the way. The files are empty,
// so entries are judged by name and presence, not by loading them.
class PluginListFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths end in "/" because file names are simply appended to them.
        own = dir.path() + QStringLiteral("/lib/soramine/plugins/");
        other = dir.path() + QStringLiteral("/mine/");
        ASSERT_TRUE(QDir().mkpath(own));
        ASSERT_TRUE(QDir().mkpath(other));
        // The names are made out of order, and the text file and the folder below are decoys, so a
        // correct shipped list is sorted and filtered.
        for (const QString &name : {QStringLiteral("jxl.spi"), QStringLiteral("gif.spi"), QStringLiteral("heif.spi"),
                                    QStringLiteral("readme.txt")})
            touch(own + name);
        ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("folder.spi")));
        touch(other + QStringLiteral("win.spi"));
    }
    static void touch(const QString &path)
    {
        // Opening for writing creates the empty file, and the destructor closes it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList storedList() const
    {
        QStringList out;
        for (int n = 1;; ++n) {
            const QString key = QStringLiteral("SusiePlugin") + QString::number(n);
            const QString value = store.getValue(sec, key, QStringLiteral("<none>"));
            if (value == QLatin1String("<none>"))
                return out;
            out << value;
        }
    }

    QTemporaryDir dir;
    QString own, other;
    const QString sec = QStringLiteral("Options");
    settings::MemorySettingsStore store;
    settings::OptionsModel options;
    QStringList plugins;
};

TEST_F(PluginListFormTest, AProfileWithoutAListOfItsOwnTakesTheShippedOnesSwitchedOn)
{
    const plugins::ShippedPluginForm form(own);
    // A precondition: the switch has to start off, or the later check could not show that loading
    // turned it on.
    ASSERT_FALSE(options.isChecked(opt::chkUseSusiePlugin)) << "off by design";
    // The store is still empty here, which is what counts as having no list of its own.
    settings::loadOptions(store, sec, options, plugins, form);
    EXPECT_EQ(plugins,
              (QStringList{own + QStringLiteral("gif.spi"), own + QStringLiteral("heif.spi"),
                           own + QStringLiteral("jxl.spi")}));
    EXPECT_TRUE(options.isChecked(opt::chkUseSusiePlugin));

    settings::saveOptions(store, sec, options, plugins, form);
    EXPECT_EQ(storedList(),
              (QStringList{QStringLiteral("gif.spi"), QStringLiteral("heif.spi"), QStringLiteral("jxl.spi")}))
        << "stored by name";

    // The user's choice stays: plug-ins off, and an emptied list.
    options.setChecked(opt::chkUseSusiePlugin, false);
    // Saving an empty list leaves one empty entry. Without it the next load would find no list and
    // bring the shipped plug-ins back.
    settings::saveOptions(store, sec, options, {}, form);
    EXPECT_EQ(storedList(), QStringList{QString()});
    // The leftover entry shows that loading replaces the list even when the result is empty.
    plugins = QStringList{QStringLiteral("shown before")};
    settings::loadOptions(store, sec, options, plugins, form);
    EXPECT_EQ(plugins, QStringList());
    EXPECT_FALSE(options.isChecked(opt::chkUseSusiePlugin));
}

TEST_F(PluginListFormTest, StoredEntriesAreFoundWhereverTheProgramIsNow)
{
    const plugins::ShippedPluginForm form(own);
    const struct {
        const char *what;
        QString stored;
        QString loaded; // empty: dropped
    } cases[] = {
        {"a shipped one by name", QStringLiteral("heif.spi"), own + QStringLiteral("heif.spi")},
        {"a shipped one by name, gone from the program", QStringLiteral("webp.spi"), QString()},
        {"the old build folder's path", QStringLiteral("/gone/build/lib/soramine/plugins/gif.spi"),
         own + QStringLiteral("gif.spi")},
        {"a gone path the program does not ship", QStringLiteral("/gone/elsewhere/win.spi"), QString()},
        {"one of the user's, still there", other + QStringLiteral("win.spi"), other + QStringLiteral("win.spi")},
        {"a folder by that name is no plug-in", QStringLiteral("folder.spi"), QString()},
    };
    // Each case goes in as the first entry, followed by one that is always valid. Dropping the
    // first must not cost the second.
    for (const auto &c : cases) {
        // Clearing the section keeps a case from seeing entries left by the one before.
        store.deleteSection(sec);
        store.setValue(sec, QStringLiteral("SusiePlugin1"), c.stored);
        store.setValue(sec, QStringLiteral("SusiePlugin2"), other + QStringLiteral("win.spi"));
        settings::loadOptions(store, sec, options, plugins, form);
        QStringList expected;
        if (!c.loaded.isEmpty())
            expected << c.loaded;
        // When the case is the user's own plug-in, both stored entries are the same path, and the
        // loaded list has it once.
        if (!expected.contains(other + QStringLiteral("win.spi")))
            expected << other + QStringLiteral("win.spi");
        EXPECT_EQ(plugins, expected) << c.what;
    }

    settings::saveOptions(store, sec, options, {own + QStringLiteral("gif.spi"), other + QStringLiteral("win.spi")},
                          form);
    EXPECT_EQ(storedList(), (QStringList{QStringLiteral("gif.spi"), other + QStringLiteral("win.spi")}))
        << "only the program's own by name";
}

// Without the program's own folder (no kit) nothing is resolved, dropped or
// shipped: the list is kept as it is stored.
TEST_F(PluginListFormTest, WithoutTheOwnFolderTheListIsKeptAsStored)
{
    // The braces matter: form(QString()) would declare a function instead of an object.
    const plugins::ShippedPluginForm form{QString()};
    // Neither entry exists as a file, yet both have to come through a load and a save unchanged.
    store.setValue(sec, QStringLiteral("SusiePlugin1"), QStringLiteral("gif.spi"));
    store.setValue(sec, QStringLiteral("SusiePlugin2"), QStringLiteral("/gone/x.spi"));
    settings::loadOptions(store, sec, options, plugins, form);
    EXPECT_EQ(plugins, (QStringList{QStringLiteral("gif.spi"), QStringLiteral("/gone/x.spi")}));
    settings::saveOptions(store, sec, options, plugins, form);
    EXPECT_EQ(storedList(), (QStringList{QStringLiteral("gif.spi"), QStringLiteral("/gone/x.spi")}));

    store.deleteSection(sec);
    // No list is stored and nothing is shipped, so the list ends up empty and the switch is not
    // touched.
    settings::loadOptions(store, sec, options, plugins, form);
    EXPECT_EQ(plugins, QStringList());
    EXPECT_FALSE(options.isChecked(opt::chkUseSusiePlugin)) << "nothing shipped: left as it was";
}

// The program's own folder is found beside the kit it loads.
TEST(OwnPluginFolder, IsBesideTheKit)
{
    // The variable names the kit to look beside. It is removed before the check, so even a failure
    // leaves the environment as later tests expect.
    qputenv("SORAMINE_PLUGIN_KIT", SORAMINE_TEST_KIT);
    const QString folder = plugins::ShippedPluginForm::ownPluginFolder();
    qunsetenv("SORAMINE_PLUGIN_KIT");
    // A kit at /b/lib/kit.so would give /b/lib/plugins/, with the closing slash that callers
    // append names to.
    EXPECT_EQ(folder, QFileInfo(QStringLiteral(SORAMINE_TEST_KIT)).absolutePath() + QStringLiteral("/plugins/"));
}

} // namespace
