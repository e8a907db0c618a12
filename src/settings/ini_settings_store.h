#pragma once
// The settings store kept in one UTF-8 text file (by default
// soramine::settingsFilePath()). All values are held in memory; save() writes
// the whole file anew beside the old one, flushes it to disk and renames it
// over the old one, so that a program killed at any moment leaves either the
// old or the new file, never a mixture.
//
// File format (INI style, one item per line, LF line ends; CR LF is read too):
//
//   ; comment                 lines starting with ";" or "#" are comments
//   [section name]
//   key=value
//   ; end                     the last line the program writes
//
// Blanks and tabs around a line, a section name, a key and a value are not
// part of them, so "key = value" reads as "key" and "value". Every name and
// value survives unchanged because these characters are written as escapes:
//
//   \\   a backslash                 (everywhere)
//   \n \r \t  line feed, carriage return, tab   (everywhere)
//   \s   a blank at the start or end of a name or value
//   \[ \]  "[" and "]" in a section name
//   \=   "=" in a key; \[ \; \#  "[", ";" or "#" as the first character of a key
//   \uHHHH  any other control character, U+FEFF, U+2028, U+2029 and a lone
//        surrogate (four hexadecimal digits)
//
// Any other character, Japanese text included, is written as it is. The empty
// name is written as "[]" or as a line starting with "=". A reader meeting an
// unknown escape, a line that is neither a comment, a section nor a
// key=value pair, a key before the first section, text that is not UTF-8, or a
// file without the "; end" line (cut short) treats the file as damaged.
#include "settings_store.h"

#include <QByteArray>
#include <QString>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::settings {

class IniSettingsStore : public MemorySettingsStore {
public:
    explicit IniSettingsStore(QString path);

    enum class LoadStatus {
        Loaded,  // the file was read
        Missing, // no file yet: an empty store
        Damaged, // the file could not be read; the store is empty
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::Missing;
        QString error;      // what was wrong with the file
        QString backupPath; // where the damaged file was put aside; empty when that failed
    };

    // Reads the file. A damaged file is renamed (or copied) to
    // "<file>.broken-<date>-<time>" and the store starts empty. When that
    // backup cannot be made, save() refuses to write, so the file that could
    // not be read is never overwritten.
    LoadResult load();
    bool save() override;

    QString path() const { return m_path; }
    QString saveError() const override { return m_saveError; }
    bool isReadOnly() const { return m_readOnly; }

    // The file's text for the current values, and reading such a text into the
    // store (replacing what it holds; on failure the store is left empty).
    QByteArray toText() const;
    bool fromText(const QByteArray &data, QString *error);

    // The escaping of names and values, for tests and for the format above.
    enum class Field { Section, Key, Value };
    static QString escape(const QString &text, Field field);

private:
    QString readLine(QStringView line, Section *&current, bool &complete);

    QString m_path;
    QString m_saveError;
    bool m_readOnly = false;
};

// When the file was damaged, tells the user once what happened and where the
// old file is; otherwise nothing.
void warnIfSettingsDamaged(const IniSettingsStore::LoadResult &result, const QString &path, platform::Prompt &prompt);
QString settingsDamagedMessage(const IniSettingsStore::LoadResult &result, const QString &path);

} // namespace soramine::settings
