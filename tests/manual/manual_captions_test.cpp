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
#include "ui/lists/source_list_panel.h"
#include "ui/mainwindow/help_texts.h"
#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/file_list_editor.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QSet>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThisClickedEvent>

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
    QSet<QAction *> internal;
    // A toolbar's own show/hide item, and the titles of menus that are only
    // ever popped up (the pop-up and tray menus), are never read as captions.
    for (QToolBar *t : root->findChildren<QToolBar *>())
        internal.insert(t->toggleViewAction());
    for (QMenu *m : root->findChildren<QMenu *>())
        if (m->menuAction()->associatedObjects().isEmpty())
            internal.insert(m->menuAction());
    for (QAction *a : root->findChildren<QAction *>()) {
        if (a->objectName().startsWith(QLatin1String("qt_")) || internal.contains(a))
            continue;
        Add(out, where, a->text().isEmpty() ? a->toolTip() : a->text());
    }
    for (QMenu *m : root->findChildren<QMenu *>())
        if (!internal.contains(m->menuAction()))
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

QString ManualHtml()
{
    QFile file(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/help/Soramine.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString ManualText()
{
    QTextDocument doc;
    doc.setHtml(ManualHtml());
    return doc.toPlainText();
}

TEST(Manual, NamesEveryControlAndMenuItemOfTheProgram)
{
    const QString manual = ManualText();
    ASSERT_FALSE(manual.isEmpty()) << "help/Soramine.html cannot be read";

    ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ui::MainWindow &main = application.mainWindow();
    // The "Susie" page is there only when the plug-in kit loads.
    ASSERT_EQ(main.optionPages()->count(), 8) << "the plug-in kit did not load: the Susie page is missing";

    Captions captions;
    Collect(captions, QStringLiteral("main window"), &main);
    Collect(captions, QStringLiteral("viewer"), &application.viewer());
    auto jump =
        std::make_unique<ui::JumpDialog>(application.engine(), prompt, application.store(), &application.viewer());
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
        EXPECT_TRUE(manual.contains(caption))
            << "the manual does not name \"" << caption.toStdString() << "\" (" << where.toStdString() << ")";
}

// The what's-this texts and the pages lead to sections the manual has, and a
// click on such a link opens the manual there.
TEST(Manual, WhatsThisLinksOpenTheManualAtTheirSection)
{
    const QString html = ManualHtml();
    ASSERT_FALSE(html.isEmpty());
    for (const QString &section : ui::ManualSections())
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(section))) << "no anchor #" << section.toStdString();

    ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ui::MainWindow &main = application.mainWindow();
    QList<QUrl> opened;
    main.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    ui::OptionPages *pages = main.optionPages();
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_TRUE(pages->widget(i)->whatsThis().contains(QStringLiteral("href=\"#")))
            << "page " << pages->tabText(i).toStdString() << " has no link to the manual";
    QWidget *loop = pages->control(QStringLiteral("chkLoop"));
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->whatsThis().contains(QStringLiteral("href=\"#page-order\"")));
    // The manual where the program looks for it (beside the test program).
    const QString manual = ui::MainWindow::ManualPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
    QFile::remove(manual);
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/help/Soramine.html"), manual));
    QWhatsThisClickedEvent click(QStringLiteral("#page-order"));
    QApplication::sendEvent(loop, &click);
    QFile::remove(manual);
    QDir().rmdir(QFileInfo(manual).path());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("page-order"));
    EXPECT_EQ(opened[0].toLocalFile(), manual);
}

// The pictures of the manual, taken from the program as it is: each
// settings page, the add-folder dialog, the file-list editor and the jump
// dialog. They go beside the manual in the build tree (help/images) and
// with the other screenshots.
TEST(Manual, PicturesOfThePagesAndDialogs)
{
    const QString images = qEnvironmentVariable("SORAMINE_MANUAL_IMAGES");
    const QString artifacts = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (images.isEmpty())
        GTEST_SKIP() << "SORAMINE_MANUAL_IMAGES is not set";
    ASSERT_TRUE(QDir().mkpath(images));
    const auto save = [&](QWidget *w, const QString &name) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << qPrintable(name);
        QApplication::processEvents();
        const QImage picture = w->grab().toImage();
        EXPECT_TRUE(picture.save(images + QLatin1Char('/') + name)) << qPrintable(name);
        if (!artifacts.isEmpty() && QDir().mkpath(artifacts))
            picture.save(artifacts + QStringLiteral("/manual-") + name);
    };

    ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ui::MainWindow &main = application.mainWindow();
    main.resize(640, 480);
    // A folder in the list, as after the first steps of a slideshow.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QString folder = pictures.path() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto *panel = main.findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->DropPaths({folder});
    ui::OptionPages *pages = main.optionPages();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        save(&main, QStringLiteral("page%1.png").arg(i + 1));
    }

    ui::AddFolderDialog addFolder(application.store(), prompt);
    save(&addFolder, QStringLiteral("add-folder.png"));
    addFolder.hide();

    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    editor.resize(520, 360);
    save(&editor, QStringLiteral("file-list.png"));
    editor.hide();

    auto jump =
        std::make_unique<ui::JumpDialog>(application.engine(), prompt, application.store(), &application.viewer());
    save(jump.get(), QStringLiteral("jump.png"));
    jump->hide();
}

} // namespace
