#pragma once
// What every fuzz target shares: a check that stops the run with a message
// (libFuzzer keeps the input that made it), and ways to cut the input.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                        \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
            std::fputc('\n', stderr);                                                                                  \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace soramine::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The input cut at NUL bytes into texts (UTF-8, invalid sequences replaced).
inline QStringList pieces(const uint8_t *data, size_t size)
{
    QStringList out;
    for (const QByteArray &piece : bytes(data, size).split('\0'))
        out << QString::fromUtf8(piece);
    return out;
}

inline std::string show(const QString &text) { return text.toStdString(); }

} // namespace soramine::fuzz
