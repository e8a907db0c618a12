// The "Susie" page: adding plug-ins (one at a time, through the dialog and
// by automatic search), their order and what it decides, the buttons'
// messages, and the list kept with the profile.
#include "core/call_hold.h"
#include "settings/option_keys.h"
#include "settings/options_model.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "support/plugin_kit.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/options/plugin_page.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::plugins;
using namespace soramine::ui;
using soramine::testing::spi;

namespace {

// Puts a PluginPage on top of the manager and the `list` the manager reads, so a change made on
// the page decides at once which plug-in decodes. Tests press buttons by index: 0 add, 1 remove, 2
// up, 3 down, 4 settings, 5 about, 6 automatic search. The file chooser is replaced by a function
// that records each request in `requests` and takes its reply from `answers`.
class PluginPageTest : public soramine::testing::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        if (HasFatalFailure())
            return;
        folder = dir.path() + QLatin1Char('/');
        // The temporary folder becomes the only plug-in folder, so the search and the add dialog's
        // starting folder depend on what a test copies there.
        susie.setPluginFolders({folder});
        page = std::make_unique<PluginPage>(susie, list, options, prompt, store,
                                            [this](QWidget *, const ChooserRequest &r, ChooserAnswer *a) {
                                                // The request is noted before the reply is chosen,
                                                // so a cancelled dialog is recorded too. An empty
                                                // queue stands for the user cancelling, and each
                                                // queued reply serves one dialog.
                                                requests << r;
                                                if (answers.isEmpty())
                                                    return false;
                                                a->paths = answers.takeFirst();
                                                return true;
                                            });
    }
    // Reads the widget's lines, not `list`, so comparing the two shows whether they are in step.
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < page->list()->count(); ++i)
            texts << page->list()->item(i)->text();
        return texts;
    }
    // Makes the row the current one and the only one selected. The list allows several selected
    // lines, so earlier ones are cleared first.
    void select(int row)
    {
        page->list()->clearSelection();
        page->list()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    // Copies a test plug-in into the searched folder, under its own name or as `as`, and returns
    // the new path.
    QString copy(const char *name, const QString &as = QString())
    {
        const QString target = folder + (as.isEmpty() ? QLatin1String(name) + QStringLiteral(".spi") : as);
        EXPECT_TRUE(QFile::copy(spi(name), target));
        return target;
    }

    QString folder;
    settings::OptionsModel options;
    settings::MemorySettingsStore store;
    // Declared after `options` and `store`, which it is built on, so it is destroyed before them.
    std::unique_ptr<PluginPage> page;
    QList<ChooserRequest> requests;
    QList<QStringList> answers;
};

} // namespace

TEST_F(PluginPageTest, AddsPictureFiltersOnceWhateverTheLetterCase)
{
    // The mixed-case file name makes both the upper-cased and the lower-cased path differ from the
    // listed one.
    const QString good = copy("good", QStringLiteral("Good.spi"));
    EXPECT_TRUE(page->addSusiePlugin(good));
    EXPECT_FALSE(page->addSusiePlugin(good));
    EXPECT_FALSE(page->addSusiePlugin(good.toUpper())) << "the same path in other letter case";
    EXPECT_FALSE(page->addSusiePlugin(good.toLower()));
    // Its version is "00AM", while the page takes picture filters ("00IN"). The refusal shows only
    // in the return value, without a message box.
    EXPECT_FALSE(page->addSusiePlugin(spi("archive"))) << "an archive plug-in";
    EXPECT_FALSE(page->addSusiePlugin(spi("unresolved")));
    EXPECT_TRUE(page->addSusiePlugin(spi("all")));
    EXPECT_EQ(items(), (QStringList{good, spi("all")}));
    EXPECT_EQ(list, items()) << "the profile's list follows the page";
    EXPECT_EQ(page->list()->item(0)->sizeHint().width(), kPluginListExtent);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(PluginPageTest, AddDialogTakesSeveralFilesAndRemembersTheFolder)
{
    const QString good = copy("good"), archive = copy("archive"), all = copy("all");
    // One reply with three files, so a single dialog has to add several plug-ins and pass over the
    // archive one in the middle.
    answers << QStringList{good, archive, all};
    page->button(0)->click();
    ASSERT_EQ(requests.size(), 1);
    const ChooserRequest &r = requests.first();
    EXPECT_EQ(r.title, QStringLiteral("Susie Pluginを開く"));
    EXPECT_EQ(r.folder, folder) << "no stored folder: the plug-in folder";
    EXPECT_EQ(r.filters, toDialogFilters(QStringLiteral("Susie Plugin Files(*.spi)|*.spi|All Files(*.*)|*.*")));
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_EQ(items(), (QStringList{good, all})) << "the archive plug-in is refused";
    // The folder of the chosen files is stored as the next starting point.
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Susie_Open")), folder);

    // One file; the stored folder is where the dialog starts.
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Susie_Open"), QStringLiteral("/elsewhere/"));
    answers << QStringList{spi("noabout")};
    page->button(0)->click();
    EXPECT_EQ(requests.last().folder, QStringLiteral("/elsewhere/"));
    EXPECT_EQ(items().last(), spi("noabout"));
    // The chosen file lay elsewhere, so the remembered folder moves to where it was found.
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Susie_Open")),
              QStringLiteral(SORAMINE_TEST_SPI_DIR "/"));

    // Cancelled: nothing changes.
    page->button(0)->click();
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Susie_Open")),
              QStringLiteral(SORAMINE_TEST_SPI_DIR "/"));
}

TEST_F(PluginPageTest, AutomaticSearchAppendsNewPictureFiltersOnly)
{
    const QString all = copy("all");
    copy("archive");
    copy("unresolved");
    QFile text(folder + QStringLiteral("text.spi"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no plug-in");
    text.close();
    // One plug-in is listed from outside the folder and one from inside before the search, so the
    // result shows that it appends and does not rebuild the list.
    ASSERT_TRUE(page->addSusiePlugin(spi("good")));
    ASSERT_TRUE(page->addSusiePlugin(all));
    // Copied last, this is the only picture filter in the folder that is not listed yet.
    const QString noabout = copy("noabout");
    page->button(6)->click();
    EXPECT_EQ(items(), (QStringList{spi("good"), all, noabout})) << "listed ones stay where they are";
    // A second search finds the same files and must add none of them again.
    page->button(6)->click();
    EXPECT_EQ(items().size(), 3);

    // No folder: nothing happens, nothing is said.
    susie.setPluginFolders({});
    // The list is emptied so that anything the search still added would show.
    page->list()->clear();
    page->button(6)->click();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(PluginPageTest, TheUpperOfTwoAcceptingPluginsDecodesUntilItMovesDown)
{
    const QString picture = folder + QStringLiteral("picture.good");
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GOOD");
    f.close();
    ASSERT_TRUE(page->addSusiePlugin(spi("good")));
    ASSERT_TRUE(page->addSusiePlugin(spi("all")));
    // Both plug-ins accept the file, so the size tells which one ran: 3 x 2 from "good", 1 x 1
    // from "all".
    ASSERT_TRUE(susie.LoadPicture(picture));
    EXPECT_EQ(shown.size(), QSize(3, 2));

    select(0);
    page->button(3)->click(); // ↓(&D)
    EXPECT_EQ(items(), (QStringList{spi("all"), spi("good")}));
    // The selection travels with the moved line, which lets the next press of ↑ act on the same
    // plug-in.
    EXPECT_TRUE(page->list()->item(1)->isSelected());
    EXPECT_EQ(list, items());
    // Nothing is reloaded between the move and this call: the manager goes by the new order
    // straight away.
    ASSERT_TRUE(susie.LoadPicture(picture));
    EXPECT_EQ(shown.size(), QSize(1, 1));

    page->button(2)->click(); // ↑(&U) on the same one
    EXPECT_EQ(items(), (QStringList{spi("good"), spi("all")}));
    page->button(2)->click(); // at the top already
    EXPECT_EQ(items(), (QStringList{spi("good"), spi("all")}));
    EXPECT_TRUE(page->list()->item(0)->isSelected());

    // The selected line is "good" in row 0, so "all" is what remains.
    page->button(1)->click(); // 削除(&R)
    EXPECT_EQ(items(), QStringList{spi("all")});
    EXPECT_EQ(list, items());
}

// The buttons move lines as the file-list editor does: a selected block
// against the list's end still changes places within itself and keeps only
// its outer line selected; a block away from the end moves as one.
TEST_F(PluginPageTest, UpAndDownMoveTheSelectionAsTheFileListEditorDoes)
{
    struct Case {
        const char *what;
        int button; // 2 = ↑(&U), 3 = ↓(&D)
        QList<int> selected;
        QStringList after;
        QList<int> selectedAfter;
    };
    // Take the first case: "a" cannot go higher, "b" then changes places with it, and the result
    // is b, a, c, d with just row 0 selected. In the last one "d" is already at the bottom and
    // stays, while "a" trades places with "b", which leaves rows 1 and 3 selected.
    const Case cases[] = {
        {"a block at the top, up", 2, {0, 1}, {"b", "a", "c", "d"}, {0}},
        {"a block at the bottom, down", 3, {2, 3}, {"a", "b", "d", "c"}, {3}},
        {"a block in the middle, up", 2, {1, 2}, {"b", "c", "a", "d"}, {0, 1}},
        {"a block in the middle, down", 3, {1, 2}, {"a", "d", "b", "c"}, {2, 3}},
        {"the top line alone, up", 2, {0}, {"a", "b", "c", "d"}, {0}},
        {"lines apart, down", 3, {0, 3}, {"b", "a", "c", "d"}, {1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        page->list()->clear();
        page->list()->addItems({"a", "b", "c", "d"});
        page->list()->clearSelection();
        // The rows are selected one by one because the `select` helper would leave only the last
        // of them.
        for (int row : c.selected)
            page->list()->item(row)->setSelected(true);
        page->button(c.button)->click();
        EXPECT_EQ(items(), c.after);
        QList<int> selectedAfter;
        for (int i = 0; i < page->list()->count(); ++i)
            if (page->list()->item(i)->isSelected())
                selectedAfter << i;
        EXPECT_EQ(selectedAfter, c.selectedAfter);
        EXPECT_EQ(list, c.after); // the manager's list follows
    }
}

TEST_F(PluginPageTest, SettingsAndAboutButtons)
{
    ASSERT_TRUE(page->addSusiePlugin(spi("good")));
    ASSERT_TRUE(page->addSusiePlugin(spi("noabout")));
    // Adding plug-ins may leave a line selected, so the selection is cleared to test the button
    // without one.
    page->list()->clearSelection();
    page->button(4)->click();
    ASSERT_EQ(prompt.boxes().size(), 1) << "nothing selected";
    EXPECT_EQ(prompt.boxes().first().text, QStringLiteral("設定はないようです。"));
    EXPECT_EQ(prompt.boxes().first().title, QStringLiteral("ソラミネ"));
    prompt.clear();

    select(1);
    // The manager answers -1 for this plug-in, and the user gets the same message as with nothing
    // selected.
    page->button(4)->click();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("設定はないようです。")}) << "no ConfigurationDlg";
    prompt.clear();
    // A plug-in without the text stays silent here, unlike the settings button, which always has
    // something to say when no dialog came.
    page->button(5)->click();
    EXPECT_TRUE(prompt.boxes().isEmpty()) << "no information number 1";

    select(0);
    // The good plug-in answers 0, so the page has nothing to add.
    page->button(4)->click();
    EXPECT_TRUE(prompt.boxes().isEmpty()) << "the plug-in showed its dialog";
    page->button(5)->click();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes().first().title, QStringLiteral("Susie Plugin情報"));
}

TEST_F(PluginPageTest, CaptionsAndTheUseCheckBox)
{
    // The order of the captions is the button numbering that the other tests rely on.
    const QStringList captions{QStringLiteral("追加(&A)"),    QStringLiteral("削除(&R)"), QStringLiteral("↑(&U)"),
                               QStringLiteral("↓(&D)"),       QStringLiteral("設定(&S)"), QStringLiteral("&About"),
                               QStringLiteral("自動検索(&C)")};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(page->button(i), nullptr);
        EXPECT_EQ(page->button(i)->text(), captions.at(i));
    }
    // The check box is found by its object name, which is the option's key.
    auto *use = page->findChild<QCheckBox *>(opt::chkUseSusiePlugin);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), QStringLiteral("Susie Plug-inを使って画像を表示する(&P)"));
    EXPECT_FALSE(use->isChecked());
    // The link has to work both ways: a click changes the option, and changing the option below
    // moves the check box.
    use->click();
    EXPECT_EQ(options.checkState(opt::chkUseSusiePlugin), 1);
    options.setChecked(opt::chkUseSusiePlugin, false);
    EXPECT_FALSE(use->isChecked());
}

TEST_F(PluginPageTest, APageFollowsTheProfileThatLoads)
{
    settings::Profiles profiles(store, options, prompt, [] { return false; });
    // Profiles, page and manager now share one list, so a load fills it and a save takes what the
    // page left in it.
    profiles.setPluginList(&list);
    // Connected before the profile is loaded, since the page refreshes its lines only when this
    // signal reaches it.
    QObject::connect(&profiles, &settings::Profiles::pluginsLoaded, page.get(), &PluginPage::reloadList);
    store.setValue(QStringLiteral("Options"), QStringLiteral("SusiePlugin1"), spi("all"));
    store.setValue(QStringLiteral("Options"), QStringLiteral("SusiePlugin2"), spi("good"));
    profiles.setSetting(settings::kDefaultProfile, false);
    EXPECT_EQ(items(), (QStringList{spi("all"), spi("good")}));
    select(1);
    page->button(1)->click();
    // With false the call writes the current list to the store. The removed second entry has to
    // disappear from there as well.
    profiles.loadSaveSourceList(false, settings::kDefaultProfile);
    EXPECT_EQ(store.getValue(QStringLiteral("Options"), QStringLiteral("SusiePlugin1")), spi("all"));
    // The "-" default comes back only if the key is gone, so a stale or empty second entry would
    // fail.
    EXPECT_EQ(store.getValue(QStringLiteral("Options"), QStringLiteral("SusiePlugin2"), QStringLiteral("-")),
              QStringLiteral("-"));
}

namespace {

// A plug-in whose loading never returns holds each call of the page until
// the kit's time-out, which this suite keeps short.
class PluginPageWaitTest : public PluginPageTest {
protected:
    // Hides the inherited function, so this suite loads the kit with a time-out of 1000 ms, and
    // each hanging call lasts about that long.
    static void SetUpTestSuite() { loadKit(1000); }
};

// Paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Counts paint events and returns false, so the widget still receives them. Returning true
    // would keep it from being drawn.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// Every call the page makes into a plug-in runs off the user-interface
// thread: while it waits, timers run and the page repaints, the hold keeps
// the run and the commands back, the buttons do nothing (and keep the
// focus), and the page ends
// with the messages it gives when the plug-in fails at once.
TEST_F(PluginPageWaitTest, CallsIntoAHangingPluginLeaveTheWindowsLive)
{
    struct Case {
        const char *what;
        int button;
        QStringList boxes; // the messages after the call
    };
    // Adding and searching just leave the plug-in out, and About stays silent. Only the settings
    // button ends with a message.
    const Case cases[] = {
        {"追加(&A)", 0, {}},
        {"設定(&S)", 4, {QStringLiteral("設定はないようです。")}},
        {"&About", 5, {}},
        {"自動検索(&C)", 6, {}},
    };
    core::CallHold hold;
    page->setCallHold(&hold);
    // A hidden widget gets no paint events and cannot take the focus, and both are checked below.
    page->show();
    PaintCounter counter;
    page->installEventFilter(&counter);
    const QString stuck = copy("stuckload");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        page->list()->clear();
        // Settings and About act on the selected line. The plug-in is put into the widget directly
        // because adding it the normal way would refuse one that does not load.
        if (c.button == 4 || c.button == 5) {
            page->list()->addItem(stuck); // listed earlier, as a profile may have it
            select(0);
        }
        if (c.button == 0)
            answers << QStringList{stuck};
        // -1 marks that no paint count has been taken yet.
        int ticks = 0, held = 0, focused = 0, paintsBefore = -1;
        page->button(c.button)->setFocus();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, page.get(), [&] {
            // The timer may also fire while no call is running, and such ticks say nothing about
            // the wait.
            if (!page->isCalling())
                return;
            ++ticks;
            // The hold and the focus are counted on each tick, so equality with `ticks` afterwards
            // means neither was lost at any sampled moment.
            held += hold.isHeld();
            focused += page->button(c.button)->hasFocus();
            // Has to be ignored. For the add button a second call would ask for another dialog,
            // which the request count below would show.
            page->button(c.button)->click(); // no second call meanwhile
            // The baseline is taken on the first tick within the call, so paints from before it do
            // not count. update() only schedules a repaint, which needs the running event loop to
            // happen.
            if (paintsBefore < 0)
                paintsBefore = counter.paints;
            page->update();
        });
        timer.start(20);
        const int dialogs = int(requests.size());
        // Returns only when the plug-in call has ended, while timers and paint events are still
        // served inside it.
        page->cmdSusieClick(c.button);
        timer.stop();
        EXPECT_FALSE(page->isCalling());
        // At 20 ms a tick, a wait of 1000 ms allows up to about 50. Two are enough to show that
        // the loop ran, which leaves room for a slow machine.
        EXPECT_GT(ticks, 1) << "the event loop ran while the plug-in was being loaded";
        EXPECT_EQ(held, ticks) << "the hold was held throughout";
        EXPECT_EQ(focused, ticks) << "the button kept the focus";
        EXPECT_GT(counter.paints, paintsBefore) << "the page was drawn meanwhile";
        EXPECT_FALSE(hold.isHeld());
        EXPECT_EQ(int(requests.size()), dialogs + (c.button == 0 ? 1 : 0)) << "one add dialog at most";
        EXPECT_EQ(prompt.texts(), c.boxes);
        // The line entered by hand stays listed although its plug-in hangs. Add and search must
        // leave the list empty.
        EXPECT_EQ(items(), (c.button == 4 || c.button == 5 ? QStringList{stuck} : QStringList{}));
        EXPECT_TRUE(page->button(c.button)->hasFocus());
    }
    // The host the page used serves the next call.
    page->list()->clear();
    // After four time-outs the same manager still has to load a healthy plug-in.
    EXPECT_TRUE(page->addSusiePlugin(spi("good")));
}
