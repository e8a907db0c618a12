// What ExecuteFunction reads from the store and what it asks the file
// operations to do.
#include "input/file_functions/file_function_texts.h"
#include "input/file_functions/file_functions.h"
#include "input/file_functions/file_operations.h"
#include "support/temp_tree.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::input;

namespace {

// Stands in for the real file operations: it touches no file, notes each call as one line of text
// and reports success. A false from executeFunction in these tests is therefore its own answer and
// never a failed operation.
class RecordingOperations : public FileOperationsPort {
public:
    bool copyFile(const QString &s, const QString &d) override { return record(QStringLiteral("copy"), s, d); }
    bool moveFile(const QString &s, const QString &d) override { return record(QStringLiteral("move"), s, d); }
    bool deleteFile(const QString &p) override { return record(QStringLiteral("trash"), p, QString()); }
    bool startProgram(const QString &program, const QString &p) override
    {
        return record(QStringLiteral("start"), program, p);
    }
    QStringList calls;

private:
    bool record(const QString &what, const QString &a, const QString &b)
    {
        // An empty second argument is left out with its space, so a delete reads "trash /x/a
        // b.jpg". Spaces in paths are not quoted: the line is made to be compared whole, not split
        // again.
        calls << what + QLatin1Char(' ') + a + (b.isEmpty() ? QString() : QLatin1Char(' ') + b);
        return true;
    }
};

struct Case {
    const char *name;
    const char *stored;   // the value of "Function"/"3"; nullptr: no entry
    const char *expected; // the call, with %1 the file and %2 the tree's root
    bool result;
};

// The stored value is read by position: two characters of code, one that is skipped, be it | or x,
// then the path. With /t/ as the root, "CPx/t/keep" gives CP and /t/keep, and the file goes to
// "/t/keep/a b.jpg"; the slash is added only where the path does not end in one. Start returns
// false although the operation reported success.
const Case kCases[] = {
    {"CopyIntoFolderWithSlash", "CP|%2keep/", "copy %1 %2keep/a b.jpg", true},
    {"LowerCaseCodeStillCopies", "cp|%2keep/", "copy %1 %2keep/a b.jpg", true},
    {"MoveIntoFolderWithoutSlash", "MV|%2keep", "move %1 %2keep/a b.jpg", true},
    {"MixedCaseMove", "mV|%2keep", "move %1 %2keep/a b.jpg", true},
    {"DeleteIgnoresThePath", "RM|", "trash %1", true},
    {"StartGetsProgramAndFileButIsNeverDone", "ST|/opt/my tools/view", "start /opt/my tools/view %1", false},
    {"PathFromCharacterFour", "CPx%2keep", "copy %1 %2keep/a b.jpg", true},
    {"UnknownCodeDoesNothing", "XX|%2keep", "", false},
    {"EmptyValueDoesNothing", "", "", false},
    {"NoEntryDoesNothing", nullptr, "", false},
};

class ExecuteFunctionTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExecuteFunctionTable, CallsTheOperationWithTheDestination)
{
    const Case &c = GetParam();
    soramine::testing::TempTree tree;
    // The file must really exist, as a missing source of a copy, move or delete brings an error
    // box. The keep folder is not created, so the rows also show that the call is made without it.
    const QString file = tree.file(QStringLiteral("show/a b.jpg"));
    settings::MemorySettingsStore store;
    // An arg call with one argument fills the lowest marker it finds, so %2 alone becomes the root
    // here; a text without a marker stays as it is.
    if (c.stored)
        store.setValue(settings::key::FileFunctions.name(), QStringLiteral("3"),
                       QString::fromUtf8(c.stored).arg(tree.root()));
    RecordingOperations ops;
    platform::ScriptedPrompt prompt;
    FileFunctions functions(store, ops, prompt);
    EXPECT_EQ(functions.executeFunction(3, file), c.result);
    const QString expected = QString::fromUtf8(c.expected).arg(file, tree.root());
    EXPECT_EQ(ops.calls, expected.isEmpty() ? QStringList() : QStringList{expected});
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stored, ExecuteFunctionTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExecuteFunction, UrlsAndOtherNumbersDoNothing)
{
    soramine::testing::TempTree tree;
    settings::MemorySettingsStore store;
    // Each number from 0 to 9 gets a delete, which needs no target, so a refusal below can come
    // only from the path or the number.
    for (int n = 0; n <= 9; ++n)
        store.setValue(settings::key::FileFunctions.name(), QString::number(n), QStringLiteral("RM|"));
    RecordingOperations ops;
    platform::ScriptedPrompt prompt;
    FileFunctions functions(store, ops, prompt);
    EXPECT_FALSE(functions.executeFunction(1, QStringLiteral("http://example.com/a.jpg")));
    EXPECT_FALSE(functions.executeFunction(1, QString()));
    EXPECT_FALSE(functions.executeFunction(10, tree.file(QStringLiteral("here.jpg"))));
    EXPECT_TRUE(ops.calls.isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST(ExecuteFunction, AFileGoneMeanwhileIsAnErrorButAProgramStillGetsItsPath)
{
    soramine::testing::TempTree tree;
    const QString gone = tree.path(QStringLiteral("gone.jpg"));
    const QString keep = tree.folder(QStringLiteral("keep"));
    const struct {
        QString value;
        QString text; // empty: no box
        QString call; // empty: nothing asked of the operations
    } cases[] = {
        {QStringLiteral("CP|") + keep, kSourceMissing.arg(kWordCopy, gone), QString()},
        {QStringLiteral("MV|") + keep, kSourceMissing.arg(kWordMove, gone), QString()},
        {QStringLiteral("RM|"), kTrashSourceMissing.arg(gone), QString()},
        {QStringLiteral("ST|/bin/true"), QString(), QStringLiteral("start /bin/true ") + gone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        settings::MemorySettingsStore store;
        store.setValue(settings::key::FileFunctions.name(), QStringLiteral("1"), c.value);
        RecordingOperations ops;
        platform::ScriptedPrompt prompt;
        FileFunctions functions(store, ops, prompt);
        // False in the start row too, though its call is made: a start is passed on even when the
        // file is gone, and returns false as in the table above.
        EXPECT_FALSE(functions.executeFunction(1, gone));
        EXPECT_EQ(ops.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(prompt.texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        // value(0) gives a default-built box when none was shown, so one line serves both kinds of
        // row.
        EXPECT_EQ(prompt.boxes().value(0).icon,
                  c.text.isEmpty() ? platform::PromptIcon{} : platform::PromptIcon::Error);
    }
}

TEST(ExecuteFunction, EmptyTargetOfCopyAndMoveIsRefused)
{
    // "/" + the name would be the root folder.
    soramine::testing::TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    settings::MemorySettingsStore store;
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("0"), QStringLiteral("CP|"));
    // Without a separator the value ends before the fourth character, so its path is empty just as
    // in "CP|" and is refused alike.
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("1"), QStringLiteral("MV"));
    RecordingOperations ops;
    platform::ScriptedPrompt prompt;
    FileFunctions functions(store, ops, prompt);
    EXPECT_FALSE(functions.executeFunction(0, file));
    EXPECT_FALSE(functions.executeFunction(1, file));
    EXPECT_TRUE(ops.calls.isEmpty());
    EXPECT_EQ(prompt.texts(), (QStringList{kNoTarget.arg(kWordCopy), kNoTarget.arg(kWordMove)}));
    EXPECT_EQ(prompt.boxes().value(0).icon, platform::PromptIcon::Error);
}

TEST(ExecuteFunction, AFunctionAskedForWhileOneRunsDoesNothing)
{
    // A question box lets events run, and a hot key may arrive meanwhile.
    soramine::testing::TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    settings::MemorySettingsStore store;
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("0"), QStringLiteral("RM|"));
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("1"), QStringLiteral("CP|/keep"));
    platform::ScriptedPrompt prompt;
    class Reentering : public RecordingOperations {
    public:
        bool deleteFile(const QString &p) override
        {
            // Asked of the same object while its function 0 is still running. Entry 1 is a copy
            // with a target and the file exists, so only the running function is left as the
            // reason to refuse; if it got through, a copy line would stand before the trash line
            // in calls.
            inner = functions->executeFunction(1, p);
            return RecordingOperations::deleteFile(p);
        }
        FileFunctions *functions = nullptr;
        // Starts as true, so the check for false fails if the inner call never ran.
        bool inner = true;
    } reentering;
    // The two need each other, so the pointer is set once outer exists, and before the first
    // executeFunction, as deleteFile follows it without a check.
    FileFunctions outer(store, reentering, prompt);
    reentering.functions = &outer;
    // The recorded delete removes nothing, so the file is still there for the copy at the end.
    EXPECT_TRUE(outer.executeFunction(0, file));
    EXPECT_FALSE(reentering.inner);
    EXPECT_EQ(reentering.calls, QStringList{QStringLiteral("trash ") + file});
    // And once it has ended the next one runs.
    EXPECT_TRUE(outer.executeFunction(1, file));
}

TEST(FunctionCodes, ExactCodesOnly)
{
    EXPECT_EQ(functionFromCode(QStringLiteral("CP")), FunctionOperation::Copy);
    EXPECT_EQ(functionFromCode(QStringLiteral("ST")), FunctionOperation::Start);
    // Lower case is refused here while executeFunction accepts a stored "cp", so the case has to
    // be evened out before this lookup.
    EXPECT_EQ(functionFromCode(QStringLiteral("cp")), FunctionOperation::None);
    EXPECT_EQ(functionFromCode(QString()), FunctionOperation::None);
    // Only the third character is dropped as the separator; a later | belongs to the path.
    const StoredFunction s = splitFunctionValue(QStringLiteral("MV|/a|b"));
    EXPECT_EQ(s.code, QStringLiteral("MV"));
    EXPECT_EQ(s.path, QStringLiteral("/a|b"));
}

} // namespace
