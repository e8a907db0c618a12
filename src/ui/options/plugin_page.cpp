/*
 * Lists plug-in paths on a settings page and lets the user add, remove, reorder, configure and
 * search for them. Button clicks arrive at one dispatcher, which ignores them while a plug-in call
 * is pending. The plug-in queries, dialogs and folder searches started here run on one worker
 * thread, while the calling thread keeps handling events in a nested loop until the result is in.
 * Edits made here change the list widget first and are then copied to the stored list, so the
 * widget's order is the order kept.
 */
#include "plugin_page.h"

#include "core/call_hold.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "plugins/kit/spi_kit.h"
#include "plugins/manager/susie.h"
#include "settings/option_keys.h"
#include "settings/settings_store.h"
#include "ui/widgets/list_moves.h"
#include "ui/options/option_binder.h"

#include <QCheckBox>
#include <QCursor>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace soramine::ui {

namespace {
// How long a call may take before the busy cursor shows.
constexpr int kBusyDelayMs = 300;

// The thread the pages' calls run on, one after the other. It stays for the
// process (a plug-in host ends with the thread that started it), waiting
// for work.
class Caller {
public:
    static Caller &instance()
    {
        // Allocated and never deleted, so the detached thread's captured pointer stays valid even
        // while static objects are being destroyed at exit.
        static Caller *const caller = new Caller; // never ends
        return *caller;
    }
    // Queues the work and returns at once; work runs in the order posted. It must not throw, since
    // an exception leaving the thread function ends the process.
    void post(std::function<void()> work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        m_ready.notify_one();
    }

private:
    Caller()
    {
        std::thread([this] {
            for (;;) {
                std::function<void()> work;
                {
                    std::unique_lock lock(m_mutex);
                    // The predicate covers spurious wake-ups and work posted before the thread
                    // began to wait.
                    m_ready.wait(lock, [this] { return !m_work.empty(); });
                    // The work is moved out under the lock but run after it is released, so a long
                    // call does not block post().
                    work = std::move(m_work.front());
                    m_work.pop_front();
                }
                work();
            }
        }).detach();
    }
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_work;
};
} // namespace

static_assert(PluginPage::kPageHostSlot > 0 && PluginPage::kPageHostSlot < SPI_HOST_SLOTS,
              "the page's host is none of the user-interface thread's");

PluginPage::PluginPage(plugins::Susie &susie, QStringList &list, settings::OptionsModel &options,
                       platform::Prompt &prompt, settings::SettingsStore &store, ChooserDialog dialog, QWidget *parent)
    : QWidget(parent), m_susie(susie), m_plugins(list), m_prompt(prompt), m_store(store), m_dialog(std::move(dialog)),
      m_binder(new OptionBinder(options, prompt, this))
{
    setObjectName(QStringLiteral("fraTab7"));
    m_lstSusie = new QListWidget(this);
    m_lstSusie->setObjectName(QStringLiteral("lstSusie"));
    m_lstSusie->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstSusie->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lstSusie->setTextElideMode(Qt::ElideNone);

    static const char *const captions[] = {"追加(&A)", "削除(&R)", "↑(&U)",       "↓(&D)",
                                           "設定(&S)", "&About",   "自動検索(&C)"};
    auto *buttons = new QVBoxLayout;
    // The index ties three things together: the caption, the object name and the case in
    // cmdSusieClick(). Reordering the captions means changing that switch too.
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("cmdSusie") + QString::number(i));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSusieClick(i); });
        m_buttons.append(b);
        buttons->addWidget(b);
        if (i == 3 || i == 5)
            buttons->addSpacing(8);
    }
    buttons->addStretch(1);

    auto *use = m_binder->bind(new QCheckBox(QStringLiteral("Susie Plug-inを使って画像を表示する(&P)"), this),
                               opt::chkUseSusiePlugin);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_lstSusie, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(use, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    reloadList();
}

void PluginPage::reloadList()
{
    m_lstSusie->clear();
    for (const QString &path : std::as_const(m_plugins))
        appendItem(path);
}

void PluginPage::appendItem(const QString &path)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto *item = new QListWidgetItem(path, m_lstSusie);
    // The list scrolls sideways as far as its extent, not beyond.
    item->setSizeHint(QSize(kPluginListExtent, m_lstSusie->fontMetrics().height() + 2));
}

// Runs the work on the worker thread and returns only when it has finished, so the work may refer
// to the caller's locals. It must not touch widgets. Events are handled meanwhile, so the page can
// be destroyed during the call; the result is then false and the caller must not use its members.
bool PluginPage::callOffThread(const std::function<void()> &work)
{
    const QPointer<PluginPage> self(this);
    // The buttons stay enabled (the focus stays where it is) but do nothing.
    m_calling = true;
    if (m_hold)
        m_hold->begin();
    QEventLoop loop;
    bool busy = false;
    QTimer slow;
    slow.setSingleShot(true);
    connect(&slow, &QTimer::timeout, &loop, [&busy] {
        busy = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    });
    slow.start(kBusyDelayMs);
    // The loop ends only once the work has (a call ends by the kit's
    // time-out at the latest), so what it refers to stays meanwhile.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    // The lock is held until the quit has been posted, so the waiting side cannot leave and
    // destroy the loop and the signal while they are still in use here. The quit is queued because
    // the work may finish before exec() starts, when a direct quit would be lost.
    Caller::instance().post([&] {
        m_susie.useHost(kPageHostSlot);
        work();
        const std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    {
        // The loop may also have ended because the application is leaving.
        std::unique_lock lock(doneMutex);
        doneSignal.wait(lock, [&done] { return done; });
    }
    slow.stop();
    // Override cursors stack, so one is restored only if the timer really set one.
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    if (m_hold)
        m_hold->end();
    if (!self)
        return false;
    m_calling = false;
    return true;
}

// Rebuilds the stored list from the widget, top to bottom.
void PluginPage::storeList()
{
    m_plugins.clear();
    for (int i = 0; i < m_lstSusie->count(); ++i)
        m_plugins.append(m_lstSusie->item(i)->text());
}

QString PluginPage::currentText() const
{
    // With extended selection the current item can be deselected, for instance by Ctrl+click; it
    // then counts as no choice and the text is empty.
    const QListWidgetItem *item = m_lstSusie->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void PluginPage::cmdSusieClick(int index)
{
    if (m_calling)
        return; // the page waits for a plug-in already
    switch (index) {
    case 0: addThroughDialog(); break;
    case 1: removeSelected(); break;
    case 2: moveSelected(-1); break;
    case 3: moveSelected(1); break;
    case 4: {
        // The path and the window id are read here because the work runs off the user-interface
        // thread.
        const QString plugin = currentText();
        const quintptr parent = window()->winId();
        int answer = -2;
        if (callOffThread([&] { answer = m_susie.ShowConfigurationDlg(plugin, 0, parent); }) && answer != 0)
            m_prompt.message(kNoConfiguration, platform::PromptIcon::None);
        break;
    }
    case 5: {
        const QString plugin = currentText();
        QString text;
        if (callOffThread([&] { text = m_susie.aboutText(plugin); }) && !text.isEmpty())
            m_prompt.message(text, platform::PromptIcon::None, plugins::kAboutTitle);
        break;
    }
    case 6: searchAutomatically(); break;
    default: break;
    }
}

bool PluginPage::isListed(const QString &path) const
{
    for (int i = 0; i < m_lstSusie->count(); ++i)
        if (m_lstSusie->item(i)->text().compare(path, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// True only if the path was newly added; false if it is already listed, is no import filter, or
// another call is pending.
bool PluginPage::addSusiePlugin(const QString &path) { return !m_calling && appendFilters({path}) == 1; }

// Drops listed and repeated paths, asks each remaining plug-in for its version off the thread,
// then appends the filters. With b.spi listed, the input a.spi, A.SPI, b.spi leaves one candidate,
// a.spi, and the result is 1 if it reports 00IN.
int PluginPage::appendFilters(const QStringList &paths)
{
    QStringList candidates;
    for (const QString &path : paths)
        if (!isListed(path) && !candidates.contains(path, Qt::CaseInsensitive))
            candidates.append(path);
    if (candidates.isEmpty())
        return 0;
    QStringList filters;
    if (!callOffThread([&] {
            for (const QString &path : std::as_const(candidates))
                if (m_susie.GetPluginAPIVersion(path) == QLatin1String("00IN"))
                    filters.append(path);
        }))
        return 0;
    int added = 0;
    for (const QString &path : std::as_const(filters)) {
        // Checked again because events were handled during the query and the list may have
        // changed.
        if (isListed(path))
            continue;
        appendItem(path);
        ++added;
    }
    if (added > 0)
        storeList();
    return added;
}

void PluginPage::addThroughDialog()
{
    ChooserRequest request;
    request.title = kPluginDialogTitle;
    request.folder = m_store.read(settings::key::InitDirPluginOpen);
    if (request.folder.isEmpty())
        request.folder = m_susie.GetSusiePluginFolder();
    request.filters = toDialogFilters(kPluginFilterList);
    request.filterIndex = 1;
    ChooserAnswer answer;
    if (!m_dialog(this, request, &answer) || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return;
    // The dialog's answer in the common form: one path, or the folder and
    // the names separated by NULs.
    QString selection = answer.paths.first();
    if (answer.paths.size() > 1) {
        // Two chosen files give the folder, NUL, first name, NUL, second name. The folder comes
        // from the first path alone.
        selection = platform::getFolderName(answer.paths.first());
        for (const QString &path : std::as_const(answer.paths))
            selection += QChar(0) + platform::getFileName(path);
    }
    QStringList paths;
    splitFileNameArray(selection, paths);
    if (paths.isEmpty())
        return;
    appendFilters(paths);
    // The folder is remembered even if none of the chosen files was added.
    m_store.write(settings::key::InitDirPluginOpen, platform::getFolderName(paths.first()));
}

void PluginPage::searchAutomatically()
{
    // The loadable plug-ins of each folder in turn, then those of them that
    // are picture import filters and not listed yet, in that order.
    const QStringList folders = m_susie.pluginFolders();
    QStringList found;
    // Only the file names are collected in this call; appendFilters() makes a second one to query
    // them and drops repeats.
    if (!callOffThread([&] {
            for (const QString &folder : folders) {
                if (folder.isEmpty())
                    continue;
                QStringList files;
                m_susie.GetPluginFileName(folder, files);
                found += files;
            }
        }))
        return;
    appendFilters(found);
}

void PluginPage::removeSelected()
{
    // Goes from the bottom up because taking a row shifts the later ones: with rows 1 and 2
    // selected, an upward count would remove row 1 and then miss the old row 2, now row 1.
    // takeItem() hands over ownership, hence the delete.
    for (int i = m_lstSusie->count() - 1; i >= 0; --i)
        if (m_lstSusie->item(i)->isSelected())
            delete m_lstSusie->takeItem(i);
    storeList();
}

void PluginPage::moveSelected(int step)
{
    // Only the sign of the step matters.
    step < 0 ? moveSelectedUp(*m_lstSusie) : moveSelectedDown(*m_lstSusie);
    storeList();
}

} // namespace soramine::ui
