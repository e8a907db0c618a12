// Opening the file with a program: the path reaches it as one argument,
// whatever it holds, and the program gets the user's environment.
#include "input/file_functions/file_functions.h"
#include "input/file_functions/file_operations.h"
#include "support/temp_tree.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace soramine;
using namespace soramine::input;

namespace {

QByteArray waitForFile(const QString &path)
{
    // The program runs detached: wait on what it writes, not on time.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray all = f.readAll();
            if (all.endsWith("<end>\n"))
                return all;
        }
        QThread::msleep(20);
    }
    return QByteArray("<timeout>");
}

TEST(OpenWith, PathIsOneArgumentForAProgramPathWithABlank)
{
    soramine::testing::TempTree tree;
    const QString out = tree.path(QStringLiteral("args.txt"));
    // Each argument on its own line between brackets, then the variable we set for ourselves.
    const QString script = tree.bytes(QStringLiteral("my tools/show args.sh"),
                                      "#!/bin/sh\n"
                                      "out=\"$(dirname \"$0\")/../args.txt\"\n"
                                      "{ echo \"count=$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;"
                                      " echo \"qpa=${QT_QPA_PLATFORM-unset}\"; echo \"<end>\"; } > \"$out.new\"\n"
                                      "mv \"$out.new\" \"$out\"\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);
    const QString file = tree.bytes(QStringLiteral("pics/a \"quoted\", b,c 'x' $HOME;.jpg"), "x");

    settings::MemorySettingsStore store;
    store.setValue(settings::key::FileFunctions.name(), QStringLiteral("9"), QStringLiteral("ST|") + script);
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    ops.setOwnEnvironment({QStringLiteral("QT_QPA_PLATFORM")});
    FileFunctions functions(store, ops, prompt);
    EXPECT_FALSE(functions.executeFunction(9, file)); // a start is never reported as done
    qputenv("QT_QPA_PLATFORM", before);
    EXPECT_EQ(waitForFile(out), "count=1\n[" + QFile::encodeName(file) + "]\nqpa=unset\n<end>\n");
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST(OpenWith, AProgramThatCannotStartDoesNothing)
{
    soramine::testing::TempTree tree;
    const QString file = tree.bytes(QStringLiteral("a.jpg"), "x");
    const QString notProgram = tree.bytes(QStringLiteral("plain.txt"), "not executable");
    platform::ScriptedPrompt prompt;
    LocalFileOperations ops{prompt};
    EXPECT_FALSE(ops.startProgram(tree.path(QStringLiteral("missing")), file));
    EXPECT_FALSE(ops.startProgram(notProgram, file));
    EXPECT_FALSE(ops.startProgram(QString(), file));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
