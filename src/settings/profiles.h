#pragma once
// Setting profiles: named sets of every option control, the plug-in list and
// the source list. The profile list is the list of the main window's cmbSetting
// (the default profile first); the window's box mirrors this object and hands
// the user's choice to select().
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::settings {

class OptionsModel;
class SettingsStore;

inline const QString kDefaultProfile = QStringLiteral("（標準）");

inline const QString kNoNewDuringRun = QStringLiteral("自動表示中は設定の作成ができません。");
inline const QString kNoSaveDuringRun = QStringLiteral("自動表示中は設定の保存ができません。");
inline const QString kNoDeleteDuringRun = QStringLiteral("自動表示中は設定の削除ができません。");
inline const QString kNewProfilePrompt = QStringLiteral("新しく作成する設定名を入力してください。");
inline const QString kNewProfileTitle = QStringLiteral("ソラミネ - 新規設定");
inline const QString kNoBarInName = QStringLiteral("設定名に'|'を含めないでください。");
inline const QString kNameExists = QStringLiteral("同じ名前の設定がすでに存在しています。");
inline const QString kCannotDeleteDefault = QStringLiteral("標準の設定は削除できません。");
inline const QString kConfirmDelete = QStringLiteral("本当に削除してもよろしいですか？");

// The sections a profile owns: "Options"/"List" for the default profile,
// "Options_" + name and "List_" + name for any other (the name unchanged).
QString optionsSection(const QString &name);
QString listSection(const QString &name);

// How a profile keeps its plug-in list. The list in memory holds full
// paths; the plug-ins shipped with the program are stored by name, so that
// they are found wherever the program is installed. Without a form of the
// program's (no plug-in kit), entries are kept as they are stored.
class PluginListForm {
public:
    virtual ~PluginListForm() = default;
    // The list of a profile that has none of its own: the shipped plug-ins.
    virtual QStringList shipped() const { return {}; }
    // The full path of a stored entry; empty when the plug-in is gone (a
    // path that is gone is first looked for by name among the shipped ones).
    virtual QString resolve(const QString &stored) const { return stored; }
    // What is stored for a full path.
    virtual QString storedForm(const QString &path) const { return path; }
};

// Applies the options stored in a section to the model in control order.
// Empty stored texts are not applied; an unconvertible value leaves its
// control unchanged; a combo box takes the stored index (missing: "0") when
// it is below its number of entries. The plug-in list is emptied and refilled
// from "SusiePlugin1", "SusiePlugin2", ... up to the first missing or empty key,
// each entry resolved by the form (those that are gone are left out). A
// section without "SusiePlugin1" has no list of its own: it takes the shipped
// plug-ins and switches plug-ins on (chkUseSusiePlugin) when there are any.
void loadOptions(SettingsStore &store, const QString &section, OptionsModel &options, QStringList &plugins,
                 const PluginListForm &form = PluginListForm());
// Writes every control's value under its name and the plug-in list as
// "SusiePlugin" + n in the form's stored form, then deletes the plug-in keys
// beyond the list's end. An empty list is kept as an empty "SusiePlugin1",
// so that it stays a list of its own.
void saveOptions(SettingsStore &store, const QString &section, const OptionsModel &options, const QStringList &plugins,
                 const PluginListForm &form = PluginListForm());

// The source list of a profile, kept in its list section: the source-list
// part fills these in; until then a profile's list is empty and nothing is
// read or written.
class SourceListPart {
public:
    virtual ~SourceListPart() = default;
    virtual void loadSourceListSection(SettingsStore &, const QString & /*section*/) {}
    virtual void saveSourceListSection(SettingsStore &, const QString & /*section*/) {}
};

class Profiles : public QObject {
    Q_OBJECT
public:
    // isRunning tells whether a run is active (RunState has Running).
    Profiles(SettingsStore &store, OptionsModel &options, platform::Prompt &prompt, std::function<bool()> isRunning,
             QObject *parent = nullptr);

    void setSourceList(SourceListPart *part) { m_sourceList = part ? part : &m_noSourceList; }
    // After a profile's options were loaded, the viewer's title bar and
    // status bar follow chkShowTitlebar and chkShowStatusbar, changed or not.
    void setViewerBars(std::function<void(bool titlebar, bool statusbar)> apply) { m_viewerBars = std::move(apply); }
    // The plug-in list the profiles load and save (by default one of its own).
    void setPluginList(QStringList *plugins) { m_plugins = plugins ? plugins : &m_ownPlugins; }
    QStringList &plugins() { return *m_plugins; }
    // How the plug-in list is stored (by default, as it is).
    void setPluginListForm(const PluginListForm *form) { m_pluginForm = form ? form : &m_plainForm; }

    // The profile list.
    const QStringList &names() const { return m_names; }
    int count() const { return static_cast<int>(m_names.size()); }
    int currentIndex() const { return m_current; }
    QString currentName() const { return m_current >= 0 ? m_names.value(m_current) : QString(); }
    int indexOf(const QString &name) const;

    // Builds the list from the text of "Main"/"SettingList" ("|" between the
    // names); nothing is selected afterwards. The default profile always
    // comes first; empty pieces and repeated names are left out.
    void setList(const QString &settingList);
    // The names in list order joined with "|".
    QString listText() const;

    // The selection rule: selecting another entry loads its profile unless
    // the quiet flag is set. Selecting the entry that is already selected
    // loads nothing.
    void select(int index);
    void selectProfileQuietly(int index);
    // Selects the named profile. Not found: with onlyExist nothing changes and
    // the result is false, otherwise the default profile is selected.
    bool setSetting(const QString &name, bool onlyExist);

    // Loads (load true) or saves the profile of that name: its source list,
    // then its options.
    void loadSaveSourceList(bool load, const QString &name);

    // The commands of the File menu.
    void newSettingCommand();
    void saveSettingCommand();
    void deleteSettingCommand();

Q_SIGNALS:
    // The entries changed (the box rebuilds its items).
    void listChanged();
    // The selected entry changed (-1: none).
    void currentChanged(int index);
    // A profile's plug-in list was loaded into plugins().
    void pluginsLoaded();

private:
    bool running() const { return m_isRunning && m_isRunning(); }
    // Writes the store; tells the user when that failed.
    void commit();

    SettingsStore &m_store;
    OptionsModel &m_options;
    platform::Prompt &m_prompt;
    std::function<bool()> m_isRunning;
    SourceListPart m_noSourceList;
    SourceListPart *m_sourceList = &m_noSourceList;
    std::function<void(bool, bool)> m_viewerBars;
    QStringList m_ownPlugins;
    QStringList *m_plugins = &m_ownPlugins;
    PluginListForm m_plainForm;
    const PluginListForm *m_pluginForm = &m_plainForm;
    QStringList m_names{kDefaultProfile};
    int m_current = -1;
    bool m_noProfileLoad = false;
};

} // namespace soramine::settings
