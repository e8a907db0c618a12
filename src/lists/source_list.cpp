/*
 * Turns files, file lists and folders into list rows and keeps those rows in the settings. A row
 * has no field for its kind, mask or subfolder flag: these are written into the property text when
 * the row is added and parsed out of it again later, so the writing and reading functions must
 * agree on its form. The functions that add a source build such a row and pass it to one clamped
 * insert. Saving and loading use numbered pairs of values, counted from 1 like the rows.
 */
#include "source_list.h"

#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"

namespace soramine::lists {

QString folderPropertyText(const QString &mask, bool subFolders)
{
    QString text = kFolderPropertyWord + QLatin1Char('(') + mask + QLatin1Char(')');
    if (subFolders)
        text += QLatin1Char(' ') + kSubFolderPropertyText;
    return text;
}

bool isFileListPath(const QString &path)
{
    const QString ext = platform::getExtension(path);
    for (const char *known : {"txt", "lst", "sml", "m3u"})
        if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString filePropertyText(const QString &path)
{
    return isFileListPath(path) ? kFileListPropertyText : kFilePropertyText;
}

// A text that matches neither file wording, even an empty one, counts as a folder here, while
// isFolderProperty() refuses it.
SourceKind kindOfProperty(const QString &property)
{
    if (property.contains(kFilePropertyText))
        return SourceKind::File;
    if (property.contains(kFileListPropertyText))
        return SourceKind::FileList;
    return SourceKind::Folder;
}

bool isFolderProperty(const QString &property) { return property.contains(kFolderPropertyWord); }

bool hasSubFolders(const QString &property) { return property.contains(kSubFolderPropertyText); }

// For "ﾌｫﾙﾀﾞ(*.jpg)" the brackets are at 5 and 11, so 5 characters from index 6 give "*.jpg".
// Without a closing bracket the rest of the text is the mask; without an opening one it is empty.
QString maskOfProperty(const QString &property)
{
    const qsizetype open = property.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const qsizetype close = property.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? property.mid(open + 1) : property.mid(open + 1, close - open - 1);
}

void SourceList::insert(int position, const SourceEntry &entry)
{
    // Position 1 becomes index 0; anything lower also goes to the front.
    const qsizetype at = qBound(qsizetype(0), qsizetype(position - 1), m_rows.size());
    m_rows.insert(at, entry);
}

QString SourceList::getEntryProperty(int position, const QString &columnKey) const
{
    // The range is tested first because row() does not test it.
    if (columnKey != kPropertyColumn || position < 1 || position > count())
        return QString();
    return row(position).property;
}

void SourceList::setEntryProperty(int position, const QString &columnKey, const QString &text)
{
    if (columnKey != kPropertyColumn || position < 1 || position > count())
        return;
    row(position).property = text;
}

bool SourceList::addFileEntry(const QString &path, int position)
{
    if (path.isEmpty() || platform::isFolder(path))
        return false;
    insert(position, SourceEntry{path, filePropertyText(path), true, false});
    return true;
}

bool SourceList::addFolderEntry(QString path, bool subFolders, const QString &mask, int position)
{
    if (path.isEmpty() || !(platform::isFolder(path) || !platform::fileExists(path)))
        return false;
    platform::ensureTrailingSlash(path);
    insert(position, SourceEntry{path, folderPropertyText(mask, subFolders), true, false});
    return true;
}

bool SourceList::addSource(const QString &path, bool subFolders, const QString &mask, int position,
                           platform::Prompt &prompt)
{
    // Tested here because addFileEntry() and addFolderEntry() both accept a path that does not
    // exist.
    if (!platform::fileExists(path)) {
        prompt.message(kMissingSourceMessage, platform::PromptIcon::None);
        return false;
    }
    if (platform::isFolder(path))
        return addFolderEntry(path, subFolders, mask, position);
    return addFileEntry(path, position);
}

void SourceList::dropSources(const QStringList &paths, platform::Prompt &prompt)
{
    // Each path goes in at position 1, so a, b, c end up as c, b, a. A missing one is reported and
    // the loop goes on.
    for (const QString &p : paths)
        addSource(p, false, QStringLiteral("*.*"), 1, prompt);
}

bool SourceList::replaceWithFolder(int position, const QString &folder, bool subFolders, const QString &mask)
{
    if (!addFolderEntry(folder, subFolders, mask, position))
        return false;
    // The insert pushed the old row down by one. Inserting first means a refused folder leaves the
    // list untouched.
    removeAt(position + 1);
    return true;
}

void SourceList::replaceWithFiles(int position, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Counts only accepted paths, so it stays on the old row: from position 2, two added files
    // leave that row at 4.
    int at = position;
    for (const QString &p : paths)
        if (addFileEntry(p, at))
            ++at;
    removeAt(at);
}

void SourceList::removeSelected()
{
    // Backwards, so that a removal shifts only rows already examined.
    for (int i = count(); i >= 1; --i)
        if (row(i).selected)
            removeAt(i);
}

// Leaves the selected flags where they are; the callers set them afterwards.
void SourceList::exchange(int a, int b)
{
    SourceEntry &x = row(a);
    SourceEntry &y = row(b);
    std::swap(x.path, y.path);
    std::swap(x.property, y.property);
    std::swap(x.checked, y.checked);
}

void SourceList::moveSelectedUp()
{
    // Top to bottom, so a selected block keeps its order: with B and C selected, A B C becomes B A
    // C, then B C A. Row 1 has nothing above it, so the loop starts at 2.
    for (int i = 2; i <= count(); ++i) {
        if (!row(i).selected)
            continue;
        exchange(i, i - 1);
        row(i).selected = false;
        row(i - 1).selected = true;
    }
}

void SourceList::moveSelectedDown()
{
    // Bottom to top, so a row just moved down is not met again and carried further.
    for (int i = count() - 1; i >= 1; --i) {
        if (!row(i).selected)
            continue;
        exchange(i, i + 1);
        row(i).selected = false;
        row(i + 1).selected = true;
    }
}

QString listSectionName(const QString &profileName)
{
    return profileName == kDefaultProfileName ? QStringLiteral("List") : QStringLiteral("List_") + profileName;
}

void loadSourceList(const settings::SettingsStore &store, const QString &profileName, SourceList &list)
{
    loadSourceListSection(store, listSectionName(profileName), list);
}

void saveSourceList(settings::SettingsStore &store, const QString &profileName, const SourceList &list)
{
    saveSourceListSection(store, listSectionName(profileName), list);
}

void loadSourceListSection(const settings::SettingsStore &store, const QString &section, SourceList &list)
{
    // Cleared before reading, so a section without entries gives an empty list.
    list.clear();
    for (int i = 1;; ++i) {
        const QString path = store.getValue(section, QStringLiteral("File") + QString::number(i));
        const QString describe = store.getValue(section, QStringLiteral("Describe") + QString::number(i));
        if (path.isEmpty() || describe.isEmpty())
            break;
        // "T ﾌｫﾙﾀﾞ(*.*)" gives a checked row with the text "ﾌｫﾙﾀﾞ(*.*)"; any first letter other
        // than "T" means unchecked.
        list.append(SourceEntry{path, describe.mid(2), describe.startsWith(QLatin1Char('T')), false});
    }
}

void saveSourceListSection(settings::SettingsStore &store, const QString &section, const SourceList &list)
{
    // Without this, saving three rows over five would leave File4 and File5 behind, and the next
    // load would read them as rows.
    if (!store.getValue(section, QStringLiteral("File1")).isEmpty())
        store.deleteSection(section);
    for (int i = 1; i <= list.count(); ++i) {
        const SourceEntry &e = list.row(i);
        store.setValue(section, QStringLiteral("File") + QString::number(i), e.path);
        store.setValue(section, QStringLiteral("Describe") + QString::number(i),
                       (e.checked ? QStringLiteral("T ") : QStringLiteral("F ")) + e.property);
    }
}

} // namespace soramine::lists
