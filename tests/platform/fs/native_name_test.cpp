/*
 * Checks that file names which are not valid UTF-8 keep their exact bytes on every way tested
 * here: decoded to a QString and back, written to list text and read again, and read from a folder
 * to open the file. One table of names feeds the round-trip and list tests. For display such a
 * name gets replacement characters instead, so the shown text cannot lead back to the file. The
 * last test checks which kinds of path open at all, and that none of them blocks.
 */
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "support/hostile_files.h"
#include "support/temp_tree.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace soramine::platform;
using soramine::testing::makeFifo;
using soramine::testing::rawNamedFile;
using soramine::testing::returnsPromptly;
using soramine::testing::TempTree;

namespace {

struct NameCase {
    const char *what;
    QByteArray bytes;
    // Counted per byte, not per broken sequence: the two bytes e3 81 of a cut-short character
    // count 2. Above 0 also marks the name as not valid UTF-8, which the tests rely on.
    int replaced; // how many characters are shown as U+FFFD
};

const NameCase kNames[] = {
    {"ASCII", "a.jpg", 0},
    {"UTF-8 Japanese", "\xe5\x86\x99\xe7\x9c\x9f.jpg", 0},
    {"UTF-8 outside the BMP", "\xf0\x9f\x98\x80.png", 0},
    {"a byte-order mark", "\xef\xbb\xbf\x61", 0},
    {"Latin-1", soramine::testing::kLatin1Name, 2},
    {"Shift_JIS", soramine::testing::kShiftJisName, 3}, // the trail bytes 65 58 67 are ASCII
    {"a sequence cut short", "a\xe3\x81.jpg", 2},
    {"a lone continuation byte", "\x80", 1},
    {"an overlong slash", "\xc0\xaf", 2},
    {"an encoded surrogate", "\xed\xa0\x80", 3},
    {"the bytes of an escape", "\xed\xb3\xa9", 3},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", 4},
    {"every high byte",
     [] {
         QByteArray all;
         // The counter is an int so that it can pass 0xff and end the loop. In rising order no
         // continuation byte follows a lead byte, so no valid character forms and all 128 bytes
         // stay single.
         for (int b = 0x80; b <= 0xff; ++b)
             all.append(char(b));
         return all;
     }(),
     128},
};

TEST(NativeNames, EveryNameRoundTripsAndIsShownReadably)
{
    for (const NameCase &c : kNames) {
        const QString text = decodeName(c.bytes);
        EXPECT_EQ(encodeName(text), c.bytes) << c.what;
        EXPECT_EQ(holdsRawBytes(text), c.replaced > 0) << c.what;
        const QString shown = displayName(text);
        EXPECT_EQ(shown.count(QChar(QChar::ReplacementCharacter)), c.replaced) << c.what;
        // Shown text has lost the original bytes, so it must not pass for a name that still holds
        // them.
        EXPECT_FALSE(holdsRawBytes(shown)) << c.what;
        if (c.replaced == 0) {
            // By default the decoder drops a leading byte-order mark. The flag keeps it as a
            // character, as decodeName must, or that name would not round-trip.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            EXPECT_EQ(text, QString(utf8.decode(c.bytes))) << c.what << ": valid UTF-8 is plain text";
            EXPECT_EQ(shown, text) << c.what;
        }
    }
    EXPECT_EQ(displayName(decodeName(QByteArray("caf\xe9.png"))), QStringLiteral("caf\uFFFD.png"));
}

TEST(NativeNames, ListTextReadsBackAndNeverMeansAnotherName)
{
    QString all;
    for (const NameCase &c : kNames) {
        const QString text = decodeName(c.bytes);
        const QByteArray written = encodeListText(text);
        // The result is optional so that refused text differs from an empty name, which reads back
        // as an empty string.
        const std::optional<QString> back = decodeListText(std::string_view(written.constData(), written.size()));
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(encodeName(*back), c.bytes) << c.what;
        // The same bytes come from the name's bytes directly.
        QByteArray direct;
        appendListTextOfName(direct, std::string_view(c.bytes.constData(), c.bytes.size()));
        EXPECT_EQ(direct, written) << c.what;
        // A name that is not UTF-8 is written in a form no valid UTF-8 (so no
        // real UTF-8 name) holds.
        QStringDecoder strict(QStringDecoder::Utf8);
        (void)QString(strict.decode(written));
        // QStringDecoder converts only when its result becomes a QString, which is why the cast
        // above is needed before the error can be asked for.
        EXPECT_EQ(strict.hasError(), c.replaced > 0) << c.what;
        all += text + QLatin1Char('\n');
    }
    // Two names that differ on disk differ when read back, even where one's
    // bytes are another's escape.
    const QString escaped = decodeName(QByteArray("\xe9"));
    // These three bytes are the UTF-8 pattern of the surrogate U+DCE9. Decoded as one character
    // they could be confused with the escaped byte e9, so they must stay three separate raw bytes.
    const QString lookalike = decodeName(QByteArray("\xed\xb3\xa9"));
    EXPECT_NE(encodeListText(escaped), encodeListText(lookalike));
    // Plain text other than list text is refused, so the caller can try Shift_JIS.
    EXPECT_FALSE(decodeListText("caf\xe9"));
    EXPECT_FALSE(decodeListText("\xed\xa0\x80"));
    EXPECT_TRUE(decodeListText(""));
}

TEST(NativeNames, FolderReadingKeepsTheBytesToOpen)
{
    TempTree tree;
    const QString latin1 = rawNamedFile(tree.root(), soramine::testing::kLatin1Name, "latin-1");
    const QString sjis = rawNamedFile(tree.root(), soramine::testing::kShiftJisName, "shift_jis");
    QList<FolderEntry> entries;
    ASSERT_TRUE(readFolder(tree.root(), &entries));
    // Exactly two entries, neither equal to the other's path, so the loop below needs no fixed
    // reading order.
    ASSERT_EQ(entries.size(), 2);
    for (const FolderEntry &e : entries) {
        // The root already ends in a slash, so the name is simply appended.
        const QString path = tree.root() + e.name;
        EXPECT_TRUE(path == latin1 || path == sjis);
        EXPECT_TRUE(isRegularFile(path));
        QFile file;
        ASSERT_TRUE(openRegularFile(path, file));
        // The contents tell the two files apart, which shows that each name opened its own file.
        EXPECT_EQ(file.readAll(), path == latin1 ? QByteArray("latin-1") : QByteArray("shift_jis"));
    }
}

TEST(NativeNames, OnlyRegularFilesOpenAndNothingBlocks)
{
    TempTree tree;
    const QString fifo = makeFifo(tree.path(QStringLiteral("fifo")));
    const QString file = tree.bytes(QStringLiteral("file"), "content");
    tree.link(fifo, QStringLiteral("link-to-fifo"));
    tree.link(file, QStringLiteral("link-to-file"));
    struct Case {
        QString path;
        bool opens;
        int err;
    };
    // Links are judged by their target. A pipe or device gives EINVAL, a folder EISDIR, and a
    // missing or empty path ENOENT.
    const Case cases[] = {
        {file, true, 0},
        {tree.path(QStringLiteral("link-to-file")), true, 0},
        {fifo, false, EINVAL},
        {tree.path(QStringLiteral("link-to-fifo")), false, EINVAL},
        {QStringLiteral("/dev/null"), false, EINVAL},
        {tree.root(), false, EISDIR},
        {tree.path(QStringLiteral("missing")), false, ENOENT},
        {QString(), false, ENOENT},
    };
    for (const Case &c : cases) {
        // errno belongs to the thread that called.
        const auto [fd, err] = returnsPromptly("OpenRegularFile", [&] {
            // Cleared first, so that a failure which sets no errno shows as 0 and not as an older
            // error.
            errno = 0;
            const int result = openRegularFile(c.path);
            return std::pair<int, int>(result, errno);
        });
        EXPECT_EQ(fd >= 0, c.opens) << c.path.toStdString();
        if (fd >= 0) {
            char buffer[16];
            // All of "content" is 7 bytes and fits the buffer, so one read gets it whole. The
            // descriptor belongs to the caller, who closes it.
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), 7) << "reads block again once open";
            ::close(fd);
        } else {
            EXPECT_EQ(err, c.err) << c.path.toStdString();
        }
    }
}

} // namespace
