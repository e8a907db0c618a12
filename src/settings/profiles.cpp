#include "profiles.h"

#include "options_model.h"
#include "platform/prompt.h"
#include "settings_store.h"

#include <QSet>

namespace soramine::settings {

namespace {
const QString kPluginKey = QStringLiteral("SusiePlugin");
const QString kOptionsPrefix = QStringLiteral("Options");
const QString kListPrefix = QStringLiteral("List");
// What getValue answers for a key that is not there at all.
const QString kAbsent = QStringLiteral("\x01");
} // namespace

QString optionsSection(const QString &name)
{
    return name == kDefaultProfile ? kOptionsPrefix : kOptionsPrefix + QLatin1Char('_') + name;
}

QString listSection(const QString &name)
{
    return name == kDefaultProfile ? kListPrefix : kListPrefix + QLatin1Char('_') + name;
}

void loadOptions(SettingsStore &store, const QString &section, OptionsModel &options, QStringList &plugins,
                 const PluginListForm &form)
{
    // Names first: applying a value may run code that looks at other controls.
    QStringList names;
    for (const OptionControl &c : options.controls())
        names << c.name;
    for (const QString &name : names) {
        if (options.kind(name) == ControlKind::ComboBox) {
            options.applyStoredValue(name, store.getValue(section, name, QStringLiteral("0")));
            continue;
        }
        const QString text = store.getValue(section, name);
        if (!text.isEmpty())
            options.applyStoredValue(name, text);
    }

    plugins.clear();
    if (store.getValue(section, kPluginKey + QLatin1Char('1'), kAbsent) == kAbsent) {
        plugins = form.shipped();
        if (!plugins.isEmpty())
            options.setChecked(opt::chkUseSusiePlugin, true);
        return;
    }
    for (int n = 1;; ++n) {
        const QString value = store.getValue(section, kPluginKey + QString::number(n));
        if (value.isEmpty())
            break;
        const QString path = form.resolve(value);
        if (!path.isEmpty() && !plugins.contains(path))
            plugins.append(path);
    }
}

void saveOptions(SettingsStore &store, const QString &section, const OptionsModel &options, const QStringList &plugins,
                 const PluginListForm &form)
{
    for (const OptionControl &c : options.controls())
        store.setValue(section, c.name, options.storedValue(c.name));
    int n = 1;
    for (const QString &plugin : plugins)
        store.setValue(section, kPluginKey + QString::number(n++), form.storedForm(plugin));
    if (plugins.isEmpty())
        store.setValue(section, kPluginKey + QString::number(n++), QString());
    // A key that exists with an empty text also counts, so no stale entry
    // hides behind it.
    for (;; ++n) {
        const QString key = kPluginKey + QString::number(n);
        if (store.getValue(section, key, kAbsent) == kAbsent)
            break;
        store.deleteKey(section, key);
    }
}

Profiles::Profiles(SettingsStore &store, OptionsModel &options, platform::Prompt &prompt,
                   std::function<bool()> isRunning, QObject *parent)
    : QObject(parent), m_store(store), m_options(options), m_prompt(prompt), m_isRunning(std::move(isRunning))
{}

int Profiles::indexOf(const QString &name) const { return static_cast<int>(m_names.indexOf(name)); }

void Profiles::setList(const QString &settingList)
{
    QStringList names{kDefaultProfile};
    // Seeding the set with the default name keeps it from being listed twice: "A||B|A" gives the
    // default profile, A and B.
    QSet<QString> seen{kDefaultProfile};
    if (!settingList.isEmpty()) {
        for (const QString &piece : settingList.split(QLatin1Char('|'))) {
            if (piece.isEmpty() || seen.contains(piece))
                continue;
            seen.insert(piece);
            names.append(piece);
        }
    }
    m_names = names;
    // The old index means nothing in the new list. Dropping it before the signals also lets a
    // following select(0) load, even if entry 0 was selected before.
    m_current = -1;
    Q_EMIT listChanged();
    Q_EMIT currentChanged(-1);
}

QString Profiles::listText() const { return m_names.join(QLatin1Char('|')); }

void Profiles::select(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    Q_EMIT currentChanged(index);
    if (!m_noProfileLoad)
        loadSaveSourceList(true, m_names[index]);
}

void Profiles::selectProfileQuietly(int index)
{
    m_noProfileLoad = true;
    select(index);
    m_noProfileLoad = false;
}

bool Profiles::setSetting(const QString &name, bool onlyExist)
{
    const int index = indexOf(name);
    if (index >= 0) {
        select(index);
        return true;
    }
    if (onlyExist)
        return false;
    select(0);
    return true;
}

void Profiles::loadSaveSourceList(bool load, const QString &name)
{
    if (load) {
        m_sourceList->loadSourceListSection(m_store, listSection(name));
        loadOptions(m_store, optionsSection(name), m_options, *m_plugins, *m_pluginForm);
        Q_EMIT pluginsLoaded();
        if (m_viewerBars)
            m_viewerBars(m_options.isChecked(opt::chkShowTitlebar), m_options.isChecked(opt::chkShowStatusbar));
    } else {
        m_sourceList->saveSourceListSection(m_store, listSection(name));
        saveOptions(m_store, optionsSection(name), m_options, *m_plugins, *m_pluginForm);
    }
}

void Profiles::commit()
{
    if (!m_store.save())
        warnSettingsNotSaved(m_store, m_prompt);
}

void Profiles::newSettingCommand()
{
    if (running()) {
        m_prompt.message(kNoNewDuringRun, platform::PromptIcon::Exclamation);
        return;
    }
    const QString name = m_prompt.input(platform::InputRequest{kNewProfilePrompt, kNewProfileTitle, QString()});
    if (name.isEmpty())
        return;
    if (name.contains(QLatin1Char('|'))) {
        m_prompt.message(kNoBarInName, platform::PromptIcon::Error);
        return;
    }
    if (indexOf(name) >= 0) {
        m_prompt.message(kNameExists, platform::PromptIcon::Exclamation);
        return;
    }
    loadSaveSourceList(false, name);
    m_names.append(name);
    Q_EMIT listChanged();
    selectProfileQuietly(count() - 1);
    // The list is written too, so that a program that ends abnormally does
    // not leave the new profile's sections behind without a list entry.
    m_store.write(key::SettingList, listText());
    commit();
}

void Profiles::saveSettingCommand()
{
    if (running()) {
        m_prompt.message(kNoSaveDuringRun, platform::PromptIcon::Exclamation);
        return;
    }
    if (m_current < 0)
        return;
    loadSaveSourceList(false, currentName());
    commit();
}

void Profiles::deleteSettingCommand()
{
    if (running()) {
        m_prompt.message(kNoDeleteDuringRun, platform::PromptIcon::Exclamation);
        return;
    }
    if (m_current <= 0) {
        m_prompt.message(kCannotDeleteDefault, platform::PromptIcon::Error);
        return;
    }
    const platform::PromptAnswer answer =
        m_prompt.show(platform::PromptBox{kConfirmDelete, platform::kProgramTitle, platform::PromptIcon::Question,
                                          platform::PromptButtons::OkCancel, platform::PromptAnswer::Cancel});
    if (answer != platform::PromptAnswer::Ok)
        return;
    const QString name = currentName();
    m_store.deleteSection(QStringLiteral("Options_") + name);
    m_store.deleteSection(QStringLiteral("List_") + name);
    m_names.removeAt(m_current);
    m_current = -1;
    Q_EMIT listChanged();
    select(0);
    m_store.write(key::SettingList, listText());
    commit();
}

} // namespace soramine::settings
