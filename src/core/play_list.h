#pragma once
// The run's ordered, 1-based list of paths. Entries cost little more than
// their path: the paths are kept as the file system's bytes (a name that is
// not UTF-8 stays as it is on disk) in one growing buffer and each entry is
// an offset and a length into it. As text, a path's bytes that are not
// UTF-8 are held as platform::decodeName holds them.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

namespace soramine::core {

class PlayList {
public:
    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The entry's path at a 1-based position.
    QString path(int position) const;
    // The path's bytes, to open it.
    std::string_view pathNative(int position) const;
    // Appends; an empty path is ignored.
    void add(const QString &path);
    void addNative(std::string_view path);
    // Removes the entry at a 1-based position; later entries move down by one.
    void removeAt(int position);
    // Replaces the whole collection by a new, empty one.
    void clear();
    // Exchanges the paths of two 1-based positions.
    void swap(int a, int b) { std::swap(m_entries[a - 1], m_entries[b - 1]); }
    // Reorders the entries: new position i (0-based) takes old position order[i] (0-based).
    void permute(const std::vector<int> &order);

    size_t bytesUsed() const { return m_text.capacity() + m_entries.capacity() * sizeof(Entry); }

private:
    struct Entry {
        uint64_t offset;
        uint32_t length;
    };
    void compactIfWasteful();

    std::string m_text;
    std::vector<Entry> m_entries;
    size_t m_liveBytes = 0;
};

} // namespace soramine::core
