#include "core/play_list.h"
#include "lists/file_list_file.h"
#include "platform/fs/path_functions.h"
#include "platform/errors.h"
#include "support/hostile_files.h"
#include "support/write_faults.h"
#include "support/temp_tree.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::lists;
using namespace soramine::platform;
using soramine::testing::TempTree;

namespace {

// The expected texts are UTF-16 and the other inputs are UTF-8, so Shift_JIS bytes are made at run
// time. The encoder is looked up by name, which needs a Qt build that offers this codec.
QByteArray shiftJis(const QString &text)
{
    QStringEncoder encoder("Shift_JIS");
    return encoder.encode(text);
}

// Pairs the raw bytes of a list with its entries in order. Bytes given as a plain literal end at
// the first NUL, so such a case cannot contain one.
struct ReadCase {
    const char *what;
    QByteArray bytes;
    QStringList entries;
};

TEST(FileListFormat, EntryLines)
{
    const QString a = QStringLiteral("/pictures/a.jpg"), b = QStringLiteral("/movies/clip.mpg");
    const ReadCase cases[] = {
        {"comment between entries", "/pictures/a.jpg\r\n;holiday pictures\r\n/movies/clip.mpg\r\n", {a, b}},
        {"only comments and empty lines", ";one\r\n\r\n;two\r\n\r\n", {}},
        {"a line of blanks is an entry", "   \r\n", {QStringLiteral("   ")}},
        {"blanks stay at either end", " /a.jpg \r\n", {QStringLiteral(" /a.jpg ")}},
        {"last line without a line end", "/pictures/a.jpg\r\n/movies/clip.mpg", {a, b}},
        {"LF alone ends a line", "/pictures/a.jpg\n;c\n/movies/clip.mpg\n", {a, b}},
        {"a CR elsewhere is part of the line", "/x\ry\r\n", {QStringLiteral("/x\ry")}},
        {"a comment needs ';' first", " ;not a comment\r\n", {QStringLiteral(" ;not a comment")}},
        {"a full-width semicolon is no comment", "；x\r\n", {QStringLiteral("；x")}},
        {"'#' lines are entries", "#EXTM3U\r\n/a.mp3\r\n", {QStringLiteral("#EXTM3U"), QStringLiteral("/a.mp3")}},
        {"quotes stay", "\"/a b.jpg\"\r\n", {QStringLiteral("\"/a b.jpg\"")}},
        {"duplicates stay", "/a\r\n/a\r\n", {QStringLiteral("/a"), QStringLiteral("/a")}},
        {"UTF-8", "/写真/旅行.jpg\r\n", {QStringLiteral("/写真/旅行.jpg")}},
        {"a byte-order mark is dropped", "\xEF\xBB\xBF/a.jpg\r\n", {QStringLiteral("/a.jpg")}},
        {"only the file's first U+FEFF is a byte-order mark",
         "\xEF\xBB\xBF\xEF\xBB\xBF/a.jpg\r\n",
         {QStringLiteral("\uFEFF/a.jpg")}},
        {"a line starting with U+FEFF keeps it",
         "/a\r\n\xEF\xBB\xBF/b\r\n\xEF\xBB\xBF\r\n",
         {QStringLiteral("/a"), QStringLiteral("\uFEFF/b"), QStringLiteral("\uFEFF")}},
        {"Shift_JIS",
         shiftJis(QStringLiteral("C:/写真/ﾃｽﾄ.jpg\r\n;コメント\r\n/b.jpg")),
         {QStringLiteral("C:/写真/ﾃｽﾄ.jpg"), QStringLiteral("/b.jpg")}},
        {"empty file", "", {}},
        {"a line holding a NUL byte is no entry",
         QByteArray("/a.jpg\r\n\0\0\0\r\n/x\0y.jpg\r\n/b.jpg", 29),
         {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}},
        {"a last line of NUL bytes is no entry", QByteArray("/a.jpg\n\0\0", 9), {QStringLiteral("/a.jpg")}},
        {"a line longer than any path is no entry",
         "/a.jpg\r\n" + QByteArray(2 << 20, 'x') + "\r\n/b.jpg\r\n",
         {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}},
        {"a long path is an entry", "/" + QByteArray(60000, 'x') + "\r\n", {QLatin1Char('/') + QString(60000, u'x')}},
        {"a line that is no entry does not choose the encoding",
         QByteArray("/写真.jpg\r\n\x82\0\r\n", 17),
         {QStringLiteral("/写真.jpg")}},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(fileListEntries(c.bytes), c.entries) << c.what;

    // Shift_JIS cut off at a line's end (or the file's) reads as the whole
    // text decodes it; the lines are read one by one.
    const QByteArray cut = "/a\r\n\xEF\n/\x82\r\n/b\x82";
    QStringDecoder sjis("Shift_JIS");
    QStringList whole = QString(sjis.decode(cut)).split(QLatin1Char('\n'));
    for (QString &line : whole)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    ASSERT_EQ(whole.size(), 4);
    EXPECT_EQ(fileListEntries(cut), whole);
    EXPECT_FALSE(whole.at(1).isEmpty());
}

TEST(FileListFiles, WriterUsesUtf8AndCrLfAfterEveryLine)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("list.m3u"));
    const QStringList lines{QStringLiteral("/写真/a.jpg"), QStringLiteral(" /b c.jpg"), QStringLiteral("#x")};
    ASSERT_TRUE(writeFileList(path, lines));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("/写真/a.jpg\r\n /b c.jpg\r\n#x\r\n"));
    QStringList back;
    ASSERT_TRUE(readFileListLines(path, back));
    EXPECT_EQ(back, lines);

    ASSERT_TRUE(writeFileList(path, {}));
    EXPECT_EQ(QFileInfo(path).size(), 0) << "an empty list gives an empty file";

    // A first line starting with U+FEFF keeps it: the file gets a mark of its own.
    const QStringList marked{QStringLiteral("\uFEFF/a.jpg"), QStringLiteral("\uFEFF/b.jpg")};
    ASSERT_TRUE(writeFileList(path, marked));
    back.clear();
    ASSERT_TRUE(readFileListLines(path, back));
    EXPECT_EQ(back, marked);
}

TEST(FileListFiles, FullDiskOrReadOnlyFolderKeepsTheOldListWhole)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeFileList(path, {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}));
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("/写真/picture%1.jpg").arg(i);
    auto entries = [&] { return QDir(tree.path(QString())).entryList(QDir::Files | QDir::Hidden); };
    const QStringList before = entries();

    platform::RuntimeError error(0, QString(), QString());
    {
        fakes::FileSizeLimit full(4096);
        EXPECT_FALSE(writeFileList(path, many, &error));
    }
    EXPECT_FALSE(error.description.isEmpty());
    QStringList back;
    ASSERT_TRUE(readFileListLines(path, back));
    EXPECT_EQ(back, (QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}));
    EXPECT_EQ(entries(), before) << "no half-written file left";

    // A folder the user may not write: a new list is refused, and so is a
    // list the user may write in it, which is never rewritten in place (a
    // cut-off write would lose it).
    const QString locked = tree.path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString writable = locked + QStringLiteral("/writable.txt");
    ASSERT_TRUE(writeFileList(writable, {QStringLiteral("/old.jpg")}));
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path(QString())).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    {
        fakes::AsNobody nobody;
        if (nobody.permissionsApply()) {
            EXPECT_FALSE(writeFileList(locked + QStringLiteral("/new.txt"), many, &error));
            EXPECT_EQ(error.number, platform::ErrPermissionDenied);
            error = platform::RuntimeError(0, QString());
            EXPECT_FALSE(writeFileList(writable, many, &error));
            EXPECT_EQ(error.number, platform::ErrPermissionDenied);
            EXPECT_TRUE(error.description.contains(QStringLiteral("フォルダ"))) << error.description.toStdString();
        }
    }
    QStringList kept;
    ASSERT_TRUE(readFileListLines(writable, kept));
    EXPECT_EQ(kept.size(), 1) << "the old list was rewritten";
    EXPECT_EQ(kept.value(0), QStringLiteral("/old.jpg"));
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("writable.txt")});
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST(FileListFiles, OpeningAppendsAndErrorsCarryTheirNumbers)
{
    TempTree tree;
    const QString path = tree.bytes(QStringLiteral("a.txt"), "/1\r\n/2\r\n");
    QStringList lines{QStringLiteral("/0")};
    ASSERT_TRUE(readFileListLines(path, lines));
    ASSERT_TRUE(readFileListLines(path, lines));
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("/0"), QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/1"),
                           QStringLiteral("/2")}));

    platform::RuntimeError error(0, QString());
    EXPECT_FALSE(readFileListLines(tree.path(QStringLiteral("missing.txt")), lines, &error));
    EXPECT_EQ(error.number, platform::ErrFileNotFound);
    EXPECT_FALSE(readFileListLines(tree.path(QStringLiteral("no/such/folder.txt")), lines, &error));
    EXPECT_EQ(error.number, platform::ErrPathNotFound);
    EXPECT_FALSE(readFileListLines(tree.root(), lines, &error));
    EXPECT_EQ(error.number, 75);
    EXPECT_EQ(lines.size(), 5) << "a failed open appends nothing";

    EXPECT_FALSE(writeFileList(tree.path(QStringLiteral("no/such/out.txt")), lines, &error));
    EXPECT_EQ(error.number, platform::ErrPathNotFound);
    EXPECT_FALSE(writeFileList(tree.root().chopped(1), lines, &error));
    EXPECT_FALSE(error.description.isEmpty());

    const platform::PromptBox box = fileListErrorBox(
        platform::RuntimeError(53, QStringLiteral("ファイルが見つかりません。"), QStringLiteral("ソラミネ")));
    EXPECT_EQ(box.text, QStringLiteral("Error53\nファイルが見つかりません。"));
    EXPECT_EQ(box.title, QStringLiteral("Error-ソラミネ"));
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
}

// A device that hands out its bytes in small pieces and then fails.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    // QIODevice assumes random access by default and then relies on size(), which this class does
    // not override.
    bool isSequential() const override { return true; }

protected:
    // Gives at most 5 bytes a call, so a line such as "/a.jpg\r\n" with its 8 bytes arrives in
    // pieces. Once the bytes are used up it returns -1, because 0 would only mean that no data is
    // there for now.
    qint64 readData(char *data, qint64 max) override
    {
        if (m_bytes.isEmpty()) {
            setErrorString(QStringLiteral("入出力エラー"));
            return -1;
        }
        // m_bytes is not empty here, so n is at least 1 for any positive max and the device always
        // moves towards its error.
        const qint64 n = std::min<qint64>({max, 5, m_bytes.size()});
        memcpy(data, m_bytes.constData(), static_cast<size_t>(n));
        m_bytes.remove(0, n);
        return n;
    }
    // Pure virtual in QIODevice, so it needs a definition even though the device is opened for
    // reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

// A read that fails half way keeps the whole lines read before it; the line
// it broke off is not taken.
TEST(FileListFiles, AFailedReadKeepsTheLinesBeforeIt)
{
    const struct {
        QByteArray before;
        QStringList kept;
    } cases[] = {
        {"/a.jpg\r\n;c\r\n/b.jpg\r\n/half", {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}},
        {"/a.jpg\n", {QStringLiteral("/a.jpg")}},
        {"/half", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        FailingDevice device(c.before);
        QStringList lines{QStringLiteral("/0")};
        platform::RuntimeError error(0, QString());
        EXPECT_FALSE(readFileListLines(device, lines, &error)) << c.before.constData();
        EXPECT_EQ(lines, QStringList{QStringLiteral("/0")} + c.kept) << c.before.constData();
        EXPECT_EQ(error.number, 57);
        EXPECT_EQ(error.description, QStringLiteral("入出力エラー"));
    }
}

TEST(FileListFiles, PlayListTakesEntriesAndMissingListsSilently)
{
    TempTree tree;
    const QString path = tree.bytes(QStringLiteral("a.lst"), ";c\r\n/x.jpg\r\n\r\n/y.jpg");
    core::PlayList list;
    list.add(QStringLiteral("/before.jpg"));
    EXPECT_EQ(appendFileListEntries(path, list), 2);
    EXPECT_EQ(appendFileListEntries(tree.path(QStringLiteral("missing.lst")), list), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.path(2), QStringLiteral("/x.jpg"));
    EXPECT_EQ(list.path(3), QStringLiteral("/y.jpg"));
}

TEST(FileListFiles, LinesStartingWithUFeffReachThePlayListWhole)
{
    TempTree tree;
    const QString path = tree.bytes(QStringLiteral("a.txt"), "\xEF\xBB\xBF\xEF\xBB\xBF/a.jpg\r\n\xEF\xBB\xBF\r\n");
    core::PlayList list;
    ASSERT_EQ(appendFileListEntries(path, list), 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.path(1), QStringLiteral("\uFEFF/a.jpg"));
    EXPECT_EQ(list.path(2), QStringLiteral("\uFEFF")) << "a line of U+FEFF alone is no empty path";
}

TEST(FileListFiles, FifosAndDevicesAreRefusedWithoutBlocking)
{
    TempTree tree;
    const QString fifo = soramine::testing::makeFifo(tree.path(QStringLiteral("list.txt")));
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        core::PlayList list;
        EXPECT_EQ(soramine::testing::returnsPromptly("AppendFileListEntries",
                                                     [&] { return appendFileListEntries(path, list); }),
                  0);
        QStringList lines;
        platform::RuntimeError error(0, QString());
        EXPECT_FALSE(soramine::testing::returnsPromptly("ReadFileListLines",
                                                        [&] { return readFileListLines(path, lines, &error); }));
        EXPECT_EQ(error.number, 75) << path.toStdString();
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST(FileListFiles, NamesThatAreNotUtf8AreWrittenAndReadBackExactly)
{
    TempTree tree;
    const QString folder = tree.folder(QStringLiteral("pictures"));
    const QByteArray names[] = {soramine::testing::kLatin1Name, soramine::testing::kShiftJisName,
                                QByteArray("\xed\xb3\xa9.png"), QByteArray("\xe5\x86\x99.png")};
    QStringList lines;
    for (const QByteArray &n : names)
        lines.append(soramine::testing::rawNamedFile(folder, n));
    const QString listFile = tree.path(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeFileList(listFile, lines));

    QStringList back;
    ASSERT_TRUE(readFileListLines(listFile, back));
    EXPECT_EQ(back, lines);
    core::PlayList list;
    ASSERT_EQ(appendFileListEntries(listFile, list), 4);
    for (int i = 1; i <= list.count(); ++i) {
        const QByteArray expected = encodeName(folder) + names[i - 1];
        EXPECT_EQ(QByteArray(list.pathNative(i).data(), list.pathNative(i).size()), expected) << i;
        EXPECT_TRUE(isRegularFile(list.path(i))) << i;
    }
    // The Japanese UTF-8 line is plain UTF-8 in the file, the others in the escaped form.
    QFile f(listFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(encodeName(folder) + "\xe5\x86\x99.png\r\n"));
    EXPECT_TRUE(bytes.contains("caf\xed\xb3\xa9 cr\xed\xb3\xa8me.png\r\n"));
}

} // namespace

namespace {

// The process's peak resident memory since the last reset, in bytes.
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A file of a gigabyte that holds no path (sparse: no blocks on disk, read
// as NUL bytes; or NUL bytes with line ends among them) adds no entry and
// costs no memory of its size, in the play list's reading and the editor's.
TEST(FileListFiles, AGigabyteThatHoldsNoPathCostsNoMemory)
{
    TempTree tree;
    constexpr qint64 kSize = qint64(1) << 30;
    const QString sparse = tree.bytes(QStringLiteral("sparse.lst"), "/a.jpg\r\n");
    ASSERT_TRUE(QFile::resize(sparse, kSize));
    QFile lines(tree.path(QStringLiteral("lines.lst")));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    QByteArray block(1 << 20, '\0');
    for (qsizetype i = 0; i < block.size(); i += 1000)
        block[i] = '\n';
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(lines.write(block), block.size());
    lines.close();

    for (const QString &path : {sparse, lines.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(resetPeakMemory());
        const qint64 before = peakMemory();
        ASSERT_GT(before, 0);
        core::PlayList list;
        const int added = appendFileListEntries(path, list);
        QStringList editorLines;
        EXPECT_TRUE(readFileListLines(path, editorLines));
        const qint64 grown = peakMemory() - before;
        EXPECT_LT(grown, qint64(64) << 20) << "peak memory grew by " << (grown >> 20) << " MiB";
        if (path == sparse) {
            EXPECT_EQ(added, 1);
            EXPECT_EQ(editorLines, QStringList{QStringLiteral("/a.jpg")});
        } else {
            EXPECT_EQ(added, 0);
            EXPECT_TRUE(editorLines.isEmpty());
        }
    }
}

} // namespace
