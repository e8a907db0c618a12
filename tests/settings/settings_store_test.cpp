// The settings store: the in-memory operations, the file format's escaping,
// reading hand-edited and damaged files, and writing.
#include "platform/config_location.h"
#include "platform/prompt.h"
#include "settings/ini_settings_store.h"
#include "support/qt_printers.h"
#include "support/write_faults.h"
#include "settings/option_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;
using namespace soramine::settings;

namespace {

// Gives an empty array both for a file that is empty and for one that cannot be opened. A check
// that compares with earlier bytes therefore means something only when those bytes were not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. It makes no folders, so callers run mkpath first. ASSERT_TRUE
// needs a void function and leaves only this helper: the calling test runs on after a failed open.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Everything a store holds, in store order, for comparing two stores.
QList<QPair<QString, QList<KeyValue>>> dump(const MemorySettingsStore &s)
{
    // Both the list of sections and the keys inside each are lists, so comparing two dumps with ==
    // also compares the order. Equal content in a different order counts as a difference.
    QList<QPair<QString, QList<KeyValue>>> out;
    for (const QString &name : s.sections())
        out.append({name, s.getSection(name)});
    return out;
}

// ---- The five operations -------------------------------------------------

TEST(MemoryStore, OperationsKeepCreationOrderAndTolerateMissingNames)
{
    MemorySettingsStore s;
    EXPECT_EQ(s.getValue(QStringLiteral("Main"), QStringLiteral("Tab")), QString());
    EXPECT_EQ(s.getValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("1")), QStringLiteral("1"));
    // Deleting what is not there must do nothing, and must not create the section on the way:
    // "Nope" would then show up in the sections() check below.
    s.deleteKey(QStringLiteral("Nope"), QStringLiteral("x"));
    s.deleteSection(QStringLiteral("Nope"));
    EXPECT_TRUE(s.getSection(QStringLiteral("Nope")).isEmpty());

    // B is created before A, and the later writes to B must not move it. The expected order is
    // that of creation, not of the alphabet or of the last change.
    s.setValue(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("1"));
    s.setValue(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    s.setValue(QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("3"));
    s.setValue(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("4")); // replaced in place
    EXPECT_EQ(s.sections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(
        s.getSection(QStringLiteral("B")),
        (QList<KeyValue>{{QStringLiteral("z"), QStringLiteral("4")}, {QStringLiteral("a"), QStringLiteral("3")}}));

    // A stored empty text is not the default.
    s.setValue(QStringLiteral("A"), QStringLiteral("empty"), QString());
    // The key exists, so the fallback "d" must not be used. QString compares null and empty texts
    // as equal, so this does not tell the two apart.
    EXPECT_EQ(s.getValue(QStringLiteral("A"), QStringLiteral("empty"), QStringLiteral("d")), QString());

    // Deleted and written again: it is new, so it goes to the end.
    s.deleteKey(QStringLiteral("B"), QStringLiteral("z"));
    s.setValue(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("5"));
    // B now holds a=3 and then z=5. Had the deleted key kept its old place, z would still come
    // first.
    EXPECT_EQ(s.getSection(QStringLiteral("B")).first().first, QStringLiteral("a"));
    EXPECT_EQ(s.getSection(QStringLiteral("B")).last(), KeyValue(QStringLiteral("z"), QStringLiteral("5")));
    s.deleteSection(QStringLiteral("B"));
    s.setValue(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("v"));
    // The rule for keys holds for sections too: B was first, and after its deletion it comes back
    // behind A. The size of 1 below shows that its old keys a and z did not come back with it.
    EXPECT_EQ(s.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(s.getSection(QStringLiteral("B")).size(), 1);
}

TEST(MemoryStore, ManyDeletionsKeepTheOrderOfTheRest)
{
    // Deleting most keys squeezes the holes out; the order must survive it.
    MemorySettingsStore s;
    const QString sec = QStringLiteral("List");
    for (int i = 1; i <= 1000; ++i)
        s.setValue(sec, QStringLiteral("File%1").arg(i), QString::number(i));
    // Only multiples of 7 stay. 1000 / 7 rounds down to 142, so File7 to File994 remain, and entry
    // k must be File(k + 1) * 7: k = 0 gives File7, k = 141 gives File994.
    for (int i = 1; i <= 1000; ++i)
        if (i % 7 != 0)
            s.deleteKey(sec, QStringLiteral("File%1").arg(i));
    const QList<KeyValue> left = s.getSection(sec);
    ASSERT_EQ(left.size(), 142);
    for (int k = 0; k < left.size(); ++k)
        EXPECT_EQ(left[k].first, QStringLiteral("File%1").arg((k + 1) * 7));
    // Lookup by name must still work after the entries have moved together. 700 is 7 * 100 and was
    // kept; 701 was deleted, so it must give the fallback and not a neighbour's value.
    EXPECT_EQ(s.getValue(sec, QStringLiteral("File700")), QStringLiteral("700"));
    EXPECT_EQ(s.getValue(sec, QStringLiteral("File701"), QStringLiteral("-")), QStringLiteral("-"));

    // The same for whole sections: 39 of the 40 go, and the older List section must stay in front
    // of the one that is left.
    for (int i = 0; i < 40; ++i)
        s.setValue(QStringLiteral("S%1").arg(i), QStringLiteral("k"), QString());
    for (int i = 0; i < 40; ++i)
        if (i != 33)
            s.deleteSection(QStringLiteral("S%1").arg(i));
    EXPECT_EQ(s.sections(), (QStringList{sec, QStringLiteral("S33")}));
}

// ---- Names and values survive the file unchanged -------------------------

struct NameCase {
    // Also becomes the test's name, with an underscore for each character that is not a letter or
    // digit. Two cases must still differ after that, since GoogleTest wants unique names.
    const char *what;
    QString text;
};

class RoundTrip : public ::testing::TestWithParam<NameCase> {};

// Puts one awkward text in each place the format has: section name, key, value, and all of them at
// once behind a prefix. Writing and reading back must give an equal store. A case text of "s" or
// "value" would make these entries collide and upset the line count at the end.
TEST_P(RoundTrip, AsSectionKeyAndValue)
{
    const QString t = GetParam().text;
    // The braces matter: with QString() this line would declare a function. The path is empty
    // because only toText and fromText are used here, with no load or save.
    IniSettingsStore a(QString{});
    a.setValue(t, QStringLiteral("k"), QStringLiteral("v"));
    a.setValue(QStringLiteral("s"), t, QStringLiteral("v"));
    a.setValue(QStringLiteral("s"), QStringLiteral("value"), t);
    a.setValue(QStringLiteral("Options_") + t, t, t);
    const QByteArray text = a.toText();

    IniSettingsStore b(QString{});
    QString error;
    ASSERT_TRUE(b.fromText(text, &error)) << error.toStdString() << "\n" << text.toStdString();
    // Compares order as well as content. The lookups after it check that the text also works as a
    // search name in the store that was read.
    EXPECT_EQ(dump(b), dump(a)) << text.toStdString();
    EXPECT_EQ(b.getValue(t, QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(b.getValue(QStringLiteral("s"), t), QStringLiteral("v"));
    // Three sections (t, "s" and "Options_" + t) and four keys make the 7 lines. The empty store's
    // text gives the base count, so the lines that are written in any case need not be known here.
    // A line break written raw would raise the count.
    EXPECT_EQ(b.getValue(QStringLiteral("s"), QStringLiteral("value")), t);
    // Every item stays on its own line.
    EXPECT_EQ(text.count('\n'), QByteArray(IniSettingsStore(QString{}).toText()).count('\n') + 7);
}

const QChar loneHigh(char16_t(0xD800));
const QChar loneLow(char16_t(0xDC00));

// Each text holds something the format itself uses. "; end" must not be taken for the closing
// line, and the escape look-alikes contain real backslashes, which must come back as such and not
// as a line break, a blank or the letter A.
INSTANTIATE_TEST_SUITE_P(
    Names, RoundTrip,
    ::testing::Values(
        NameCase{"japanese", QStringLiteral("（標準）設定ファイル")}, NameCase{"empty", QString()},
        NameCase{"blanks inside and around", QStringLiteral("  a b  ")}, NameCase{"only blanks", QStringLiteral("   ")},
        NameCase{"full-width blank", QStringLiteral("\u3000x\u3000")}, NameCase{"equals", QStringLiteral("a=b==")},
        NameCase{"brackets", QStringLiteral("[x]]")}, NameCase{"profile a]b=c", QStringLiteral("a]b=c")},
        NameCase{"bar", QStringLiteral("a|b")}, NameCase{"backslashes", QStringLiteral("C:\\a\\")},
        NameCase{"escape look-alikes", QStringLiteral("\\n\\s\\u0041\\")},
        NameCase{"leading semicolon", QStringLiteral(";x")}, NameCase{"leading hash", QStringLiteral("#x")},
        NameCase{"end marker", QStringLiteral("; end")},
        NameCase{"line breaks and tab", QStringLiteral("a\nb\r\nc\td")},
        NameCase{"control characters", QString(QChar(0)) + QChar(1) + QChar(0x7F) + QChar(0x85)},
        NameCase{"invisible marks", QStringLiteral("\uFEFFa\u2028b\u2029")}, NameCase{"emoji", QStringLiteral("写真📷")},
        NameCase{"lone surrogates", QString(loneHigh) + QLatin1Char('x') + loneLow}),
    [](const ::testing::TestParamInfo<NameCase> &info) {
        std::string s = info.param.what;
        // GoogleTest accepts only ASCII letters, digits and underscores here, so "profile a]b=c"
        // becomes profile_a_b_c. The cast is needed because isalnum is undefined for negative char
        // values other than EOF.
        for (char &c : s)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return s;
    });

// Tab is set after the List section was begun, yet must be written inside the [Main] block.
// Japanese text, bars and slashes must appear unescaped. The check uses contains, so text before
// the first section is left open, while the closing line is fixed.
TEST(IniFormat, IsReadableTextInStoreOrder)
{
    IniSettingsStore s(QString{});
    s.setValue(QStringLiteral("Main"), QStringLiteral("SettingList"), QStringLiteral("（標準）|旅行"));
    s.setValue(QStringLiteral("List_旅行"), QStringLiteral("File1"), QStringLiteral("/home/u/写真/"));
    s.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("2"));
    const QString text = QString::fromUtf8(s.toText());
    EXPECT_TRUE(
        text.contains(QStringLiteral("[Main]\nSettingList=（標準）|旅行\nTab=2\n[List_旅行]\nFile1=/home/u/写真/\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n; end\n")));
}

TEST(IniFormat, ReadsHandEditedText)
{
    // Blanks around the parts, CR LF, a byte-order mark, comments, blank
    // lines, a repeated section and key: the later value wins.
    const QByteArray text = "\xEF\xBB\xBF; edited\r\n"
                            "\r\n"
                            "  [ Main ]  \r\n"
                            "Tab = 3 \r\n"
                            "# another comment\n"
                            "SettingName=\\s旅行 \n"
                            "[Other]\n"
                            "a==b\n"
                            "[Main]\n"
                            "Tab=4\n"
                            "; end\n";
    // The text has to pass as a whole, although it mixes both kinds of line ending and has blanks
    // inside the section brackets.
    IniSettingsStore s(QString{});
    QString error;
    ASSERT_TRUE(s.fromText(text, &error)) << error.toStdString();
    // The second [Main] continues the first one: no double entry, and Main keeps its place before
    // Other.
    EXPECT_EQ(s.sections(), (QStringList{QStringLiteral("Main"), QStringLiteral("Other")}));
    EXPECT_EQ(s.getValue(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("4"));
    // Raw blanks at the ends of a value are dropped, so a leading blank that belongs to it is
    // written as \s. Here the \s gives the blank in front, and the raw blank at the end of the
    // line is gone.
    EXPECT_EQ(s.getValue(QStringLiteral("Main"), QStringLiteral("SettingName")), QStringLiteral(" 旅行"));
    // Only the first equals sign separates: "a==b" is the key a with the value "=b".
    EXPECT_EQ(s.getValue(QStringLiteral("Other"), QStringLiteral("a")), QStringLiteral("=b"));
}

struct DamagedCase {
    const char *what;
    QByteArray text;
};

class DamagedText : public ::testing::TestWithParam<DamagedCase> {};

// A refused text must not leave the lines read before the fault, nor what the store held earlier.
// The "Before" entry is there for the second point; without it the store would have been empty
// anyway.
TEST_P(DamagedText, IsRefusedAndLeavesTheStoreEmpty)
{
    IniSettingsStore s(QString{});
    s.setValue(QStringLiteral("Before"), QStringLiteral("k"), QStringLiteral("v"));
    QString error;
    EXPECT_FALSE(s.fromText(GetParam().text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(s.sections().isEmpty());
}

// Apart from the first two, the texts do have their end line, so the refusal must come from the
// fault each is named after. The control character's literal is split in two because the hex
// escape would otherwise swallow the b that follows as another digit.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedText,
                         ::testing::Values(DamagedCase{"empty file", QByteArray()},
                                           DamagedCase{"no end line", QByteArray("[Main]\nTab=1\n")},
                                           DamagedCase{"key before section", QByteArray("Tab=1\n; end\n")},
                                           DamagedCase{"line without equals", QByteArray("[Main]\nTab\n; end\n")},
                                           DamagedCase{"unclosed section", QByteArray("[Main\n; end\n")},
                                           DamagedCase{"text after section", QByteArray("[Main] x\n; end\n")},
                                           DamagedCase{"unknown escape", QByteArray("[Main]\nTab=\\q\n; end\n")},
                                           DamagedCase{"cut escape", QByteArray("[Main]\nTab=\\\n; end\n")},
                                           DamagedCase{"short code escape", QByteArray("[Main]\nTab=\\u12\n; end\n")},
                                           DamagedCase{"bad hex escape", QByteArray("[Main]\nTab=\\u12G4\n; end\n")},
                                           DamagedCase{"raw control character",
                                                       QByteArray("[Main]\nTab=a\x01"
                                                                  "b\n; end\n")},
                                           DamagedCase{"not UTF-8",
                                                       QByteArray("[Main]\nName=\x83\x65\x83\x58\x83\x67\n; end\n")}),
                         [](const ::testing::TestParamInfo<DamagedCase> &info) {
                             std::string s = info.param.what;
                             for (char &c : s)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return s;
                         });

// A store with the typical shape: global keys, two profiles, a source list.
void fillTypical(MemorySettingsStore &s, int rows)
{
    // The profile name contains a bracket and an equals sign, so it tests escaping both as a value
    // here and inside the section names below.
    s.setValue(QStringLiteral("Main"), QStringLiteral("SettingList"), QStringLiteral("（標準）|a]b=c"));
    s.setValue(QStringLiteral("Main"), QStringLiteral("SettingName"), QStringLiteral("a]b=c"));
    s.setValue(QStringLiteral("Options"), opt::txtMinutes, QStringLiteral("10"));
    // The leading blank is part of the value and would be lost in reading if it were written raw.
    // The equals sign in the file name must not split the value.
    s.setValue(QStringLiteral("Options_a]b=c"), opt::txtBGM, QStringLiteral(" /音楽/a=b.mp3"));
    // Gives two keys per row. A second call on the same store overwrites the rows it has and adds
    // the rest, which the full-disk test uses to make a saved store grow.
    for (int i = 1; i <= rows; ++i) {
        s.setValue(QStringLiteral("List_a]b=c"), QStringLiteral("File%1").arg(i), QStringLiteral("/写真/%1/").arg(i));
        s.setValue(QStringLiteral("List_a]b=c"), QStringLiteral("Describe%1").arg(i),
                   QStringLiteral("T ﾌｫﾙﾀﾞ(*.jpg) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
    }
}

// Tries each length from 0 to one byte short of the whole, including cuts inside a multi-byte
// character. The longest cut loses only the last line break, so all the data is still there: such
// a text may be accepted, but then it must give the full store.
TEST(IniFormat, EveryCutShortFileIsRefusedOrWhole)
{
    // However a file is cut, reading it never yields a part of its state.
    IniSettingsStore full(QString{});
    fillTypical(full, 20);
    const QByteArray text = full.toText();
    for (qsizetype n = 0; n < text.size(); ++n) {
        IniSettingsStore s(QString{});
        QString error;
        if (s.fromText(text.left(n), &error)) {
            EXPECT_EQ(dump(s), dump(full)) << "cut at " << n;
        }
    }
}

TEST(IniFormat, RandomBytesNeverCrash)
{
    // Random bytes, and random damage to a real file: refused or read, never
    // a crash (the sanitizer build watches this).
    IniSettingsStore full(QString{});
    fillTypical(full, 10);
    const QByteArray text = full.toText();
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator rng(12345);
    for (int round = 0; round < 300; ++round) {
        QByteArray data;
        // Even rounds are pure noise of 1 to 1999 bytes, as the upper bound is excluded. Odd
        // rounds change up to five bytes of a real file, which gets further into the reader than
        // noise does.
        if (round % 2 == 0) {
            data.resize(rng.bounded(1, 2000));
            for (char &c : data)
                c = static_cast<char>(rng.bounded(256));
        } else {
            data = text;
            for (int k = 0; k < 5; ++k)
                data[rng.bounded(static_cast<int>(data.size()))] = static_cast<char>(rng.bounded(256));
        }
        IniSettingsStore s(QString{});
        QString error;
        // Damage may hit the same byte twice, or only alter a value, so the text can still be
        // valid. Acceptance is therefore no failure; only a refused text has a fixed result, the
        // empty store.
        if (!s.fromText(data, &error)) {
            EXPECT_TRUE(s.sections().isEmpty());
        }
    }
}

// ---- The file ------------------------------------------------------------

class IniFile : public ::testing::Test {
protected:
    // Only the outer folder exists after this. The soramine folder is left out on purpose, so save
    // has to create it, and tests that write the file themselves must make it first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/soramine/settings.ini");
    }
    // Hidden and System are included so that a temporary file with a leading dot, or a broken
    // link, would also be seen.
    QStringList folderEntries() const
    {
        return QDir(dir.path() + QStringLiteral("/soramine")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Deletes itself with its content. GoogleTest builds a new fixture object for each test, so no
    // files pass from one test to the next.
    QTemporaryDir dir;
    QString path;
};

TEST_F(IniFile, MissingFileGivesAnEmptyStoreAndSaveCreatesFolderAndFile)
{
    IniSettingsStore s(path);
    const auto r = s.load();
    EXPECT_EQ(r.status, IniSettingsStore::LoadStatus::Missing);
    platform::ScriptedPrompt prompt;
    // A missing file is the normal first start, so the user must not see a message.
    warnIfSettingsDamaged(r, path, prompt);
    EXPECT_TRUE(prompt.boxes().isEmpty());

    fillTypical(s, 3);
    ASSERT_TRUE(s.save()) << s.saveError().toStdString();
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("settings.ini")}); // no temporary file left
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // paths and names are private

    IniSettingsStore back(path);
    EXPECT_EQ(back.load().status, IniSettingsStore::LoadStatus::Loaded);
    EXPECT_EQ(dump(back), dump(s));
}

TEST_F(IniFile, DamagedFileIsPutAsideAndReportedOnce)
{
    QDir().mkpath(QFileInfo(path).path());
    // Begins with a valid section and key, so a reader that kept what it had understood so far
    // would leave Tab=2 in the store.
    const QByteArray junk("[Main]\nTab=2\n\x01\x02 garbage without end");
    writeFile(path, junk);

    IniSettingsStore s(path);
    const auto r = s.load();
    ASSERT_EQ(r.status, IniSettingsStore::LoadStatus::Damaged);
    EXPECT_TRUE(s.sections().isEmpty());
    ASSERT_FALSE(r.backupPath.isEmpty());
    EXPECT_TRUE(r.backupPath.startsWith(path + QStringLiteral(".broken-")));
    EXPECT_EQ(readFile(r.backupPath), junk); // kept byte for byte
    // The file is moved, not copied: its place must be free for the next save.
    EXPECT_FALSE(QFileInfo::exists(path));

    platform::ScriptedPrompt prompt;
    warnIfSettingsDamaged(r, path, prompt);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    EXPECT_EQ(prompt.boxes()[0].title, platform::kProgramTitle);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(
        QStringLiteral("設定ファイルが壊れているため読み込めませんでした。\n標準の設定で起動します。")));
    EXPECT_TRUE(prompt.boxes()[0].text.contains(r.backupPath));

    // The program goes on with defaults and saves normally; a second damaged
    // file gets its own backup name.
    s.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("3"));
    ASSERT_TRUE(s.save());
    IniSettingsStore again(path);
    EXPECT_EQ(again.load().status, IniSettingsStore::LoadStatus::Loaded);
    EXPECT_EQ(again.getValue(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("3"));

    writeFile(path, "\xff\xfe random");
    IniSettingsStore third(path);
    const auto r3 = third.load();
    ASSERT_EQ(r3.status, IniSettingsStore::LoadStatus::Damaged);
    // The two backups can be made within the same moment, so the time alone would not keep their
    // names apart. The check below makes sure that the first one was not overwritten.
    EXPECT_NE(r3.backupPath, r.backupPath);
    EXPECT_EQ(readFile(r.backupPath), junk);
}

TEST_F(IniFile, FilesThatAreNoSettingsFileArePutAsideToo)
{
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile huge(path); // sparse: costs no disk
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 257 * 2^20 is 269,484,032 bytes. The block closes the file before load looks at it.
        ASSERT_TRUE(huge.resize(qint64(257) << 20));
    }
    IniSettingsStore s(path);
    auto r = s.load();
    EXPECT_EQ(r.status, IniSettingsStore::LoadStatus::Damaged);
    EXPECT_FALSE(r.backupPath.isEmpty());

    // Works only because the load above moved the huge file away; mkpath would fail with a file in
    // that place.
    QDir().mkpath(path); // a folder where the file belongs
    r = s.load();
    EXPECT_EQ(r.status, IniSettingsStore::LoadStatus::Damaged);
    // The folder is renamed as it is, which frees the place once more, so the save below can
    // succeed.
    EXPECT_TRUE(QFileInfo(r.backupPath).isDir());
    s.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_TRUE(s.save());
}

TEST_F(IniFile, FailedSaveReportsAndKeepsTheOldFile)
{
    IniSettingsStore s(path);
    s.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("1"));
    ASSERT_TRUE(s.save());
    const QByteArray old = readFile(path);

    // The file's place is taken by a folder with content: the rename fails.
    const QString blocked = dir.path() + QStringLiteral("/blocked/settings.ini");
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    IniSettingsStore b(blocked);
    b.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("2"));
    EXPECT_FALSE(b.save());
    EXPECT_FALSE(b.saveError().isEmpty());
    // The blocking folder is no file and is not listed, so an empty list means that the failed
    // save cleaned up its own temporary file.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/blocked")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The folder cannot be made: a file stands where it would be.
    writeFile(dir.path() + QStringLiteral("/plainfile"), "x");
    IniSettingsStore c(dir.path() + QStringLiteral("/plainfile/settings.ini"));
    EXPECT_FALSE(c.save());
    platform::ScriptedPrompt prompt;
    warnSettingsNotSaved(c, prompt);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("設定を保存できませんでした。\n")));
    EXPECT_EQ(readFile(path), old);
}

TEST_F(IniFile, FullDiskAndReadOnlyFolderKeepTheOldFileWhole)
{
    IniSettingsStore s(path);
    fillTypical(s, 3);
    ASSERT_TRUE(s.save());
    const QByteArray old = readFile(path);
    fillTypical(s, 400); // far more than fits

    {
        // The limit lies 100 bytes above the old size, while the new text has 794 more rows' worth
        // of keys, so the write must break off before its end. The block ends the limit, which the
        // last save of this test relies on.
        fakes::FileSizeLimit full(static_cast<rlim_t>(old.size() + 100));
        EXPECT_FALSE(s.save());
    }
    EXPECT_FALSE(s.saveError().isEmpty());
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("settings.ini")}) << "no half-written file left";

    // A folder the user may not write.
    const QString folder = dir.path() + QStringLiteral("/soramine");
    // QTemporaryDir makes its folder for the owner only. Another user could not even pass through
    // it, and the save would then fail for that reason and not because of the read-only folder
    // inside.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        fakes::AsNobody nobody;
        // Where permissions do not bind the process, as with root, the save could succeed, so the
        // checks are skipped.
        if (nobody.permissionsApply()) {
            EXPECT_FALSE(s.save());
            EXPECT_FALSE(s.saveError().isEmpty());
        }
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The folder has its write permission back at this point. The save below needs it, and so does
    // the removal of the temporary folder.
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("settings.ini")});

    // With room again, the new state is saved whole.
    ASSERT_TRUE(s.save()) << s.saveError().toStdString();
    IniSettingsStore back(path);
    EXPECT_EQ(back.load().status, IniSettingsStore::LoadStatus::Loaded);
    // The same store object went through the failed saves, so this also shows that they did not
    // lose or change what it holds in memory.
    EXPECT_EQ(dump(back), dump(s));
}

TEST_F(IniFile, ALinkedSettingsFileStaysALink)
{
    const QString real = dir.path() + QStringLiteral("/dotfiles/soramine.ini");
    QDir().mkpath(QFileInfo(real).path());
    QDir().mkpath(QFileInfo(path).path());
    IniSettingsStore first(real);
    first.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("1"));
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(QFile::link(real, path));

    IniSettingsStore s(path);
    ASSERT_EQ(s.load().status, IniSettingsStore::LoadStatus::Loaded);
    s.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("2"));
    ASSERT_TRUE(s.save());
    // Renaming a new file onto the path would replace the link with a plain file. Reading through
    // the path would not reveal that, so the link is checked here and the target is then opened by
    // its own name.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    IniSettingsStore back(real);
    back.load();
    EXPECT_EQ(back.getValue(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("2"));
}

TEST_F(IniFile, SaveKeepsThePermissionsTheUserGave)
{
    IniSettingsStore s(path);
    s.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    ASSERT_TRUE(s.save());
    // 0640 differs from the 0600 that a new file gets, so a save that simply set the default again
    // would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(s.save());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace

namespace {

TEST(Uninstall, RemovesTheSettingsFileWithItsFolder)
{
    // The tests run with a private XDG_CONFIG_HOME.
    const QString path = soramine::platform::settingsFilePath();
    // What follows deletes a folder, so the test stops here if the path is not inside the private
    // one.
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << path.toStdString();
    IniSettingsStore s(path);
    s.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("2"));
    ASSERT_TRUE(s.save());
    // The settings folder can go only when it is empty, so the removal has to take both forms of
    // backup name and the .new file as well.
    writeFile(path + QStringLiteral(".broken-20260101-000000"), "x");
    writeFile(path + QStringLiteral(".broken-20260101-000000-2"), "x");
    writeFile(path + QStringLiteral(".new"), "x");
    EXPECT_TRUE(soramine::platform::removeSettingsArea());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(soramine::platform::settingsFolder()));
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_FALSE(soramine::platform::removeSettingsArea()) << "no settings folder: nothing was removed";
}

// What is not the program's own stays: the user's files beside the settings,
// what a link points to, and a settings folder that is a link with all it
// holds (a dotfile manager's folder, say).
TEST(Uninstall, RemovesOnlyTheProgramsOwnFilesAndNeverFollowsALink)
{
    const QString folder = soramine::platform::settingsFolder();
    const QString path = soramine::platform::settingsFilePath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outside = elsewhere.path();
    // Takes its arguments in the order of symlink: first what the link points to, then the link's
    // own name.
    const auto link = [](const QString &target, const QString &name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    };
    struct Case {
        const char *what;
        // Run only when the case's turn comes, since the cases share the same two folders and each
        // needs them cleared. The lambdas refer to the test's local variables, which outlive the
        // loop.
        std::function<void()> make;
        bool succeeds;
        // Compared with a listing sorted by name, so the names must be given in that order.
        QStringList left;        // names left in the settings folder (none: the folder is gone)
        QStringList leftOutside; // names left in the other folder
    };
    const Case cases[] = {
        {"the user's files beside the settings stay, with the folder",
         [&] {
             // settings.ini itself is deleted, hence the result true although the folder stays. A
             // name that merely starts like a backup, such as settings.ini.broken-mine, must not
             // be taken for one.
             ASSERT_TRUE(QDir().mkpath(folder));
             writeFile(path, "[a]\r\n; end\r\n");
             writeFile(folder + QStringLiteral("/notes.txt"), "mine");
             writeFile(folder + QStringLiteral("/settings.ini.bak"), "mine");
             writeFile(folder + QStringLiteral("/settings.ini.broken-mine"), "mine");
             ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/pictures")));
         },
         true,
         {QStringLiteral("notes.txt"), QStringLiteral("pictures"), QStringLiteral("settings.ini.bak"),
          QStringLiteral("settings.ini.broken-mine")},
         {}},
        {"a settings file that is a link goes as a link; the file it names stays",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             writeFile(outside + QStringLiteral("/settings.ini"), "[a]\r\n; end\r\n");
             link(outside + QStringLiteral("/settings.ini"), path);
         },
         true,
         {},
         {QStringLiteral("settings.ini")}},
        {"a settings folder that is a link is not followed",
         [&] {
             // The link can be made only because the clean-up before it removed the folder.
             // Listing the folder goes through the link, so both lists expect the same names.
             writeFile(outside + QStringLiteral("/settings.ini"), "[a]\r\n; end\r\n");
             writeFile(outside + QStringLiteral("/other-program.conf"), "mine");
             link(outside, folder);
         },
         false,
         {QStringLiteral("other-program.conf"), QStringLiteral("settings.ini")},
         {QStringLiteral("other-program.conf"), QStringLiteral("settings.ini")}},
        {"a folder in the settings file's place is not the settings file",
         [&] {
             // Makes a folder that is itself called settings.ini. Nothing is removed, so the
             // result is false.
             ASSERT_TRUE(QDir().mkpath(path));
             writeFile(path + QStringLiteral("/inside.txt"), "mine");
         },
         false,
         {QStringLiteral("settings.ini")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(soramine::platform::removeSettingsArea(), c.succeeds);
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        // exists follows links and is false for one whose target is gone, so a leftover link has
        // to be asked for separately.
        if (c.left.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(folder) || QFileInfo(folder).isSymLink());
        else
            EXPECT_EQ(QDir(folder).entryList(all, QDir::Name), c.left);
        EXPECT_EQ(QDir(outside).entryList(all, QDir::Name), c.leftOutside);
        // The names alone would not show that a file had been emptied through a link, so the
        // content is checked too.
        for (const QString &name : QDir(outside).entryList(QDir::Files))
            EXPECT_FALSE(readFile(outside + QLatin1Char('/') + name).isEmpty()) << name.toStdString();
        // Clear up for the next case.
        if (QFileInfo(folder).isSymLink())
            QFile::remove(folder);
        else
            QDir(folder).removeRecursively();
        // The outside folder serves all the cases, and files left in it would appear in the next
        // case's leftOutside list.
        for (const QString &name : QDir(outside).entryList(QDir::Files))
            QFile::remove(outside + QLatin1Char('/') + name);
    }
}

} // namespace
