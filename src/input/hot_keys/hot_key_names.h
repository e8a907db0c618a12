#pragma once
// The program's table of hot-key names. Each name gets a 16-bit identifier,
// which the hot-key message carries; the name is looked up from it when the
// key is pressed. A name is in the table at most once.
#include <QHash>
#include <QString>

namespace soramine::input {

class HotKeyNameTable {
public:
    // Identifiers are 0xC000 … 0xFFFF; 0 is none.
    static constexpr int kFirstId = 0xC000;
    static constexpr int kLastId = 0xFFFF;

    // Adds the name; 0 when it is empty or longer than 255 characters, already
    // there, or the table is full.
    int add(const QString &name);
    int find(const QString &name) const { return m_ids.value(name, 0); }
    QString name(int id) const { return m_names.value(id); }
    bool remove(int id);
    int count() const { return int(m_ids.size()); }

private:
    QHash<QString, int> m_ids;
    QHash<int, QString> m_names;
    int m_next = kFirstId;
};

} // namespace soramine::input
