// The manual names every control and menu item of the program by its
// caption: the whole program is composed offscreen, its menus, pop-up and
// tray menus, toolbars, settings pages and dialogs are walked, and each
// caption must appear in help/Soramine.html. A control added without a
// word in the manual fails here.
#include "support/qt_application.h"

#include "app/application.h"
#include "media/player_dialogs.h"
#include "platform/prompt.h"
#include "ui/dialogs/jump_dialog.h"
#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/file_list_editor.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace soramine;

namespace {

// A caption as a reader sees it: without its access key and the dots that
// say a dialog follows.
QString Plain(QString caption)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    caption.remove(accessKey);
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    for (const QString &tail : {QStringLiteral("..."), QStringLiteral("…"), QStringLiteral(":")})
        if (caption.endsWith(tail))
            caption.chop(tail.size());
    caption = caption.trimmed();
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption.trimmed();
}

// Captions by the window they were found in.
using Captions = std::map<QString, QString>;

void Add(Captions &out, const QString &where, const QString &caption)
{
    const QString plain = Plain(caption);
    // Buttons that are only dots or a wave dash name nothing to look up.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}↑↓]"));
    if (plain.contains(word))
        out.emplace(plain, where);
}

void Collect(Captions &out, const QString &where, QObject *root)
{
    for (QAction *a : root->findChildren<QAction *>()) {
        if (a->objectName().startsWith(QLatin1String("qt_")))
            continue;
        Add(out, where, a->text().isEmpty() ? a->toolTip() : a->text());
    }
    for (QMenu *m : root->findChildren<QMenu *>())
        Add(out, where, m->title());
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        Add(out, where, b->text().isEmpty() ? b->toolTip() : b->text());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        Add(out, where, g->title());
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->buddy())
            Add(out, where, l->text());
    for (QTabWidget *t : root->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            Add(out, where, t->tabText(i));
}

QString ManualText()
{
    QFile file(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/help/Soramine.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    return doc.toPlainText();
}

TEST(Manual, NamesEveryControlAndMenuItemOfTheProgram)
{
    const QString manual = ManualText();
    ASSERT_FALSE(manual.isEmpty()) << "help/Soramine.html cannot be read";

    ScriptedPrompt prompt;
    app::Application application(prompt);
    ui::MainWindow &main = application.mainWindow();
    // The "Susie" page is there only when the plug-in kit loads.
    ASSERT_EQ(main.optionPages()->count(), 8) << "the plug-in kit did not load: the Susie page is missing";

    Captions captions;
    Collect(captions, QStringLiteral("main window"), &main);
    Collect(captions, QStringLiteral("viewer"), &application.viewer());
    auto jump = std::make_unique<ui::JumpDialog>(application.engine(), prompt, application.store(), &application.viewer());
    Collect(captions, QStringLiteral("jump dialog"), jump.get());
    ui::AddFolderDialog folder(application.store(), prompt);
    Collect(captions, QStringLiteral("add-folder dialog"), &folder);
    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    Collect(captions, QStringLiteral("file-list editor"), &editor);
    media::PlayerOptionsDialog player(QStringLiteral("Media Player"));
    Collect(captions, QStringLiteral("player options"), &player);
    ASSERT_GT(captions.size(), 150u) << "the walk found too few captions to be the whole program";

    for (const auto &[caption, where] : captions)
        EXPECT_TRUE(manual.contains(caption)) << "the manual does not name \"" << caption.toStdString() << "\" ("
                                              << where.toStdString() << ")";
}

} // namespace
