#pragma once
// The "Susie" settings page: the plug-in list lstSusie (the order plug-ins
// are tried in), the seven buttons of cmdSusie and chkUseSusiePlugin. The
// page keeps the profile's plug-in list: every change on the page is written
// to it, and a profile that loads refills the page. Its calls into plug-ins
// (loading one to see what it is, its dialogs, the search) run on a thread of
// their own, on a plug-in host of their own: meanwhile the page waits in an
// event loop, the windows are drawn and take input, and the page's buttons do
// nothing until the call has returned.
#include "ui/dialogs/file_chooser.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::core {
class CallHold;
}
namespace soramine::plugins {
class Susie;
}
namespace soramine::settings {
class OptionsModel;
class SettingsStore;
} // namespace soramine::settings

namespace soramine::ui {

class OptionBinder;

inline const QString kNoConfiguration = QStringLiteral("設定はないようです。");
inline const QString kPluginDialogTitle = QStringLiteral("Susie Pluginを開く");
inline const QString kPluginFilterList = QStringLiteral("Susie Plugin Files(*.spi)|*.spi|All Files(*.*)|*.*");
// How far lstSusie scrolls horizontally, in pixels.
inline constexpr int kPluginListExtent = 700;

class PluginPage : public QWidget {
    Q_OBJECT
public:
    PluginPage(plugins::Susie &susie, QStringList &list, settings::OptionsModel &options, platform::Prompt &prompt,
               settings::SettingsStore &store, ChooserDialog dialog = showQtOpenDialog, QWidget *parent = nullptr);

    QListWidget *list() const { return m_lstSusie; }
    // cmdSusie(index), 0 to 6.
    QPushButton *button(int index) const { return m_buttons.value(index); }
    // One handler for the button array.
    void cmdSusieClick(int index);
    // Appends a plug-in unless it is listed already (letter case aside) or
    // is not a picture import filter ("00IN"); true when it was appended.
    bool addSusiePlugin(const QString &path);
    // Fills the page from the plug-in list (after a profile loaded).
    void reloadList();
    // Held while the page waits for a plug-in call, so that what the wait's
    // events would start (a step of the run, a command, the exit) waits too.
    void setCallHold(core::CallHold *hold) { m_hold = hold; }
    // True while the page waits for a plug-in call.
    bool isCalling() const { return m_calling; }

    // The plug-in host the page's calls go to.
    static constexpr int kPageHostSlot = 7;

private:
    // Runs `work` (calls into plug-ins only, no widgets) on the pages' own
    // thread and waits for it in an event loop; after kBusyDelayMs the busy
    // cursor shows. False when the page went away meanwhile.
    bool callOffThread(const std::function<void()> &work);
    // Appends, in order, those of `paths` that are no listed plug-in (letter
    // case aside) and are picture import filters; answers how many.
    int appendFilters(const QStringList &paths);
    bool isListed(const QString &path) const;
    void appendItem(const QString &path);
    void addThroughDialog();
    void searchAutomatically();
    void removeSelected();
    void moveSelected(int step);
    QString currentText() const;
    void storeList();

    plugins::Susie &m_susie;
    QStringList &m_plugins;
    platform::Prompt &m_prompt;
    settings::SettingsStore &m_store;
    ChooserDialog m_dialog;
    OptionBinder *m_binder;
    QListWidget *m_lstSusie;
    QList<QPushButton *> m_buttons;
    core::CallHold *m_hold = nullptr;
    bool m_calling = false;
};

} // namespace soramine::ui
