#include "plugin_page.h"

#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "plugins/manager/susie.h"
#include "settings/option_keys.h"
#include "settings/settings_store.h"
#include "ui/lists/file_list_editor.h"
#include "ui/options/option_binder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace soramine::ui {

namespace {} // namespace

PluginPage::PluginPage(plugins::Susie &susie, QStringList &list, settings::OptionsModel &options, Prompt &prompt,
                       settings::SettingsStore &store, ChooserDialog dialog, QWidget *parent)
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
    for (const QString &path : std::as_const(m_plugins)) {
        auto *item = new QListWidgetItem(path, m_lstSusie);
        // The list scrolls sideways as far as its extent, not beyond.
        item->setSizeHint(QSize(kPluginListExtent, m_lstSusie->fontMetrics().height() + 2));
    }
}

void PluginPage::storeList()
{
    m_plugins.clear();
    for (int i = 0; i < m_lstSusie->count(); ++i)
        m_plugins.append(m_lstSusie->item(i)->text());
}

QString PluginPage::currentText() const
{
    const QListWidgetItem *item = m_lstSusie->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void PluginPage::cmdSusieClick(int index)
{
    switch (index) {
    case 0: addThroughDialog(); break;
    case 1: removeSelected(); break;
    case 2: moveSelected(-1); break;
    case 3: moveSelected(1); break;
    case 4:
        if (m_susie.ShowConfigurationDlg(currentText(), 0, window()->winId()) != 0)
            m_prompt.message(kNoConfiguration, PromptIcon::None);
        break;
    case 5: m_susie.ShowAbout(currentText()); break;
    case 6: searchAutomatically(); break;
    default: break;
    }
}

bool PluginPage::AddSusiePlugin(const QString &path)
{
    for (int i = 0; i < m_lstSusie->count(); ++i)
        if (m_lstSusie->item(i)->text().compare(path, Qt::CaseInsensitive) == 0)
            return false;
    if (m_susie.GetPluginAPIVersion(path) != QLatin1String("00IN"))
        return false;
    auto *item = new QListWidgetItem(path, m_lstSusie);
    item->setSizeHint(QSize(kPluginListExtent, m_lstSusie->fontMetrics().height() + 2));
    storeList();
    return true;
}

void PluginPage::addThroughDialog()
{
    ChooserRequest request;
    request.title = kPluginDialogTitle;
    request.folder = m_store.read(settings::key::InitDirPluginOpen);
    if (request.folder.isEmpty())
        request.folder = m_susie.GetSusiePluginFolder();
    request.filters = ToDialogFilters(kPluginFilterList);
    request.filterIndex = 1;
    ChooserAnswer answer;
    if (!m_dialog(this, request, &answer) || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return;
    // The dialog's answer in the common form: one path, or the folder and
    // the names separated by NULs.
    QString selection = answer.paths.first();
    if (answer.paths.size() > 1) {
        selection = platform::GetFolderName(answer.paths.first());
        for (const QString &path : std::as_const(answer.paths))
            selection += QChar(0) + platform::GetFileName(path);
    }
    QStringList paths;
    SplitFileNameArray(selection, paths);
    if (paths.isEmpty())
        return;
    for (const QString &path : std::as_const(paths))
        AddSusiePlugin(path);
    m_store.write(settings::key::InitDirPluginOpen, platform::GetFolderName(paths.first()));
}

void PluginPage::searchAutomatically()
{
    for (const QString &folder : m_susie.pluginFolders()) {
        if (folder.isEmpty())
            continue;
        QStringList found;
        m_susie.GetPluginFileName(folder, found);
        for (const QString &path : std::as_const(found))
            if (m_susie.GetPluginAPIVersion(path).toUpper() == QLatin1String("00IN"))
                AddSusiePlugin(path);
    }
}

void PluginPage::removeSelected()
{
    for (int i = m_lstSusie->count() - 1; i >= 0; --i)
        if (m_lstSusie->item(i)->isSelected())
            delete m_lstSusie->takeItem(i);
    storeList();
}

void PluginPage::moveSelected(int step)
{
    step < 0 ? MoveSelectedUp(*m_lstSusie) : MoveSelectedDown(*m_lstSusie);
    storeList();
}

} // namespace soramine::ui
