#pragma once
// Files a user's folders may hold that a careless reader trips over: FIFOs
// (opening one for reading waits for a writer), and names that are not UTF-8.
#include "platform/fs/native_name.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::testing {

// A FIFO at the path (nobody writes to it).
inline QString makeFifo(const QString &path)
{
    EXPECT_EQ(::mkfifo(platform::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

// A file named with exactly these bytes in `folder` (ending in "/"); returns its path as the program holds it.
inline QString rawNamedFile(const QString &folder, const QByteArray &name, const QByteArray &content = "x")
{
    const QByteArray path = platform::encodeName(folder) + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path.toStdString();
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())), content.size());
        ::close(fd);
    }
    return platform::decodeName(path);
}

// Runs `call` and returns its result; when it has not returned within ten
// seconds it is blocked (in open() on a FIFO, say): the test program ends
// at once with a message, since a blocked thread cannot be taken back.
template <typename Call>
auto returnsPromptly(const char *what, Call call)
{
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "BLOCKED: %s did not return within 10 s\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    return result.get();
}

// Names as unpacked archives and older systems leave them.
inline const QByteArray kLatin1Name = "caf\xe9 cr\xe8me.png";           // Latin-1
inline const QByteArray kShiftJisName = "\x83\x65\x83\x58\x83\x67.png"; // "テスト" in Shift_JIS

} // namespace soramine::testing
