// The manual names every control and menu item of the program by its
// caption: the whole program is composed offscreen, its menus, pop-up and
// tray menus, toolbars, settings pages and dialogs are walked, and each
// caption must appear in help/Soramine.html. A control added without a
// word in the manual fails here.
#include "support/event_waits.h"
#include "support/qt_application.h"

#include "app/application.h"
#include "media/player_dialogs.h"
#include "platform/prompt.h"
#include "ui/dialogs/jump_dialog.h"
#include "ui/lists/source_list_panel.h"
#include "ui/common/help_texts.h"
#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/file_list_editor.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QSet>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThisClickedEvent>

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

using namespace soramine;
using soramine::testing::withModalDialog;

namespace {

// A caption as a reader sees it: without its access key and the dots that
// say a dialog follows.
QString plainCaption(QString caption)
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

void add(Captions &out, const QString &where, const QString &caption)
{
    const QString plain = plainCaption(caption);
    // Buttons that are only dots or a wave dash name nothing to look up.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}↑↓]"));
    if (plain.contains(word))
        out.emplace(plain, where);
}

void collect(Captions &out, const QString &where, QObject *root)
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
        add(out, where, a->text().isEmpty() ? a->toolTip() : a->text());
    }
    for (QMenu *m : root->findChildren<QMenu *>())
        if (!internal.contains(m->menuAction()))
            add(out, where, m->title());
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        add(out, where, b->text().isEmpty() ? b->toolTip() : b->text());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        add(out, where, g->title());
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->buddy())
            add(out, where, l->text());
    for (QTabWidget *t : root->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            add(out, where, t->tabText(i));
}

QString manualHtml()
{
    QFile file(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/help/Soramine.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString manualText()
{
    QTextDocument doc;
    doc.setHtml(manualHtml());
    return doc.toPlainText();
}

TEST(Manual, NamesEveryControlAndMenuItemOfTheProgram)
{
    const QString manual = manualText();
    ASSERT_FALSE(manual.isEmpty()) << "help/Soramine.html cannot be read";

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ui::MainWindow &main = application.mainWindow();
    // The "Susie" page is there only when the plug-in kit loads.
    ASSERT_EQ(main.optionPages()->count(), 8) << "the plug-in kit did not load: the Susie page is missing";

    Captions captions;
    collect(captions, QStringLiteral("main window"), &main);
    collect(captions, QStringLiteral("viewer"), &application.viewer());
    auto jump =
        std::make_unique<ui::JumpDialog>(application.engine(), prompt, application.store(), &application.viewer());
    collect(captions, QStringLiteral("jump dialog"), jump.get());
    ui::AddFolderDialog folder(application.store(), prompt);
    collect(captions, QStringLiteral("add-folder dialog"), &folder);
    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    collect(captions, QStringLiteral("file-list editor"), &editor);
    media::PlayerOptionsDialog player(QStringLiteral("Media Player"));
    collect(captions, QStringLiteral("player options"), &player);
    ASSERT_GT(captions.size(), 150u) << "the walk found too few captions to be the whole program";

    for (const auto &[caption, where] : captions)
        EXPECT_TRUE(manual.contains(caption))
            << "the manual does not name \"" << caption.toStdString() << "\" (" << where.toStdString() << ")";
}

// The what's-this texts and the pages lead to sections the manual has, and a
// click on such a link opens the manual there.
TEST(Manual, WhatsThisLinksOpenTheManualAtTheirSection)
{
    const QString html = manualHtml();
    ASSERT_FALSE(html.isEmpty());
    for (const QString &section : ui::manualSections())
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(section))) << "no anchor #" << section.toStdString();

    platform::ScriptedPrompt prompt;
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
    // The manual where the program looks for it (beside the test program).
    const QString manual = ui::MainWindow::manualPath();
    // Every run of this test program puts its manual there: one at a time,
    // or one removes the manual another is about to open.
    QLockFile lock(QFileInfo(manual).path() + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.lock());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
    QFile::remove(manual);
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/help/Soramine.html"), manual));
    // The file-list editor is a window of its own, with its own what's-this text.
    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    QWidget *fileList = editor.findChild<QWidget *>(QStringLiteral("lstFileList"));
    ASSERT_NE(fileList, nullptr);
    const struct {
        QWidget *widget;
        QString section;
    } links[] = {{loop, QStringLiteral("page-order")}, {fileList, QStringLiteral("filelist")}};
    for (const auto &link : links) {
        const QString href = QLatin1Char('#') + link.section;
        EXPECT_TRUE(link.widget->whatsThis().contains(QStringLiteral("<a href=\"%1\">ヘルプを開く</a>").arg(href)))
            << link.widget->objectName().toStdString();
        QWhatsThisClickedEvent click(href);
        QApplication::sendEvent(link.widget, &click);
    }
    QFile::remove(manual);
    QDir().rmdir(QFileInfo(manual).path());
    ASSERT_EQ(opened.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(opened[i].fragment(), links[i].section);
        EXPECT_EQ(opened[i].toLocalFile(), manual);
    }
}

// The pictures of the manual are drawn at build time (help/pictures) into
// help/images beside it: each picture the manual names is there and is a
// picture, and each task of the manual shows one. They also go with the
// other screenshots.
TEST(Manual, EveryPictureItNamesIsBuiltAndEveryTaskHasOne)
{
    const QString html = manualHtml();
    ASSERT_FALSE(html.isEmpty());
    const QString images = qEnvironmentVariable("SORAMINE_MANUAL_IMAGES");
    ASSERT_FALSE(images.isEmpty()) << "SORAMINE_MANUAL_IMAGES is not set";
    const QString artifacts = qEnvironmentVariable("SORAMINE_ARTIFACTS");

    static const QRegularExpression img(QStringLiteral("<img src=\"images/([^\"]+)\""));
    QSet<QString> named;
    for (const QRegularExpressionMatch &m : img.globalMatch(html))
        named.insert(m.captured(1));
    ASSERT_FALSE(named.isEmpty());
    for (const QString &name : named) {
        const QImage picture(images + QLatin1Char('/') + name);
        EXPECT_FALSE(picture.isNull()) << "the manual shows images/" << name.toStdString()
                                       << ", which the build did not draw";
        EXPECT_GE(picture.width(), 100) << name.toStdString();
        EXPECT_GE(picture.height(), 60) << name.toStdString();
        if (!picture.isNull() && !artifacts.isEmpty() && QDir().mkpath(artifacts))
            picture.save(artifacts + QStringLiteral("/manual-") + name);
    }

    // The first slideshow and each task below "作業の手順" show a picture.
    const qsizetype tasks = html.indexOf(QStringLiteral("<h2 id=\"tasks\">"));
    ASSERT_GE(tasks, 0);
    const qsizetype end = html.indexOf(QStringLiteral("<h2 "), tasks + 1);
    const qsizetype first = html.indexOf(QStringLiteral("<h2 id=\"first\">"));
    ASSERT_GE(first, 0);
    QStringList sections{html.mid(first, html.indexOf(QStringLiteral("<h2 "), first + 1) - first)};
    const QStringList parts = html.mid(tasks, end - tasks).split(QStringLiteral("<h3 "));
    ASSERT_GT(parts.size(), 1);
    for (qsizetype i = 1; i < parts.size(); ++i)
        sections << parts[i];
    for (const QString &section : sections)
        EXPECT_TRUE(section.contains(QStringLiteral("<img src=\"images/")))
            << "no picture in the task " << section.left(60).toStdString();
}

// The rows of a table of the manual's section: the plain text of each cell.
QList<QStringList> manualTableRows(const QString &html, const QString &anchor)
{
    const qsizetype start = html.indexOf(QStringLiteral("id=\"%1\"").arg(anchor));
    if (start < 0)
        return {};
    qsizetype end = html.indexOf(QStringLiteral("<h"), html.indexOf(QLatin1Char('>'), start));
    if (end < 0)
        end = html.size();
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    for (const QRegularExpressionMatch &r : row.globalMatch(html.mid(start, end - start))) {
        QStringList cells;
        for (const QRegularExpressionMatch &c : cell.globalMatch(r.captured(1))) {
            QTextDocument doc;
            doc.setHtml(c.captured(1));
            cells << doc.toPlainText().trimmed();
        }
        rows << cells;
    }
    return rows;
}

// What the manual's add-folder tables give as each field's value when the
// dialog opens, against the dialog as the list page and the file-list editor
// open it.
TEST(Manual, TheAddFolderDialogOpensWithTheValuesTheManualGives)
{
    const QString html = manualHtml();
    std::map<QString, QString> manual; // item -> its value in the last column
    for (const QStringList &cells : manualTableRows(html, QStringLiteral("addfolder")))
        if (cells.size() >= 3)
            manual[cells.first()] = cells.last();
    ASSERT_FALSE(manual.empty()) << "the manual's add-folder section has no table of values";

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    const auto onOff = [](ui::AddFolderDialog &d, const char *name) {
        auto *box = d.findChild<QCheckBox *>(QString::fromLatin1(name));
        return !box            ? QStringLiteral("(no %1)").arg(QString::fromLatin1(name))
            : box->isChecked() ? QStringLiteral("オン")
                               : QStringLiteral("オフ");
    };
    const auto text = [](ui::AddFolderDialog &d, const char *name) {
        auto *box = d.findChild<QLineEdit *>(QString::fromLatin1(name));
        return box ? box->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    using Value = std::function<QString(ui::AddFolderDialog &)>;
    const struct Field {
        const char *item;
        Value value;
    } basic[] = {
        {"フォルダ名",
         [&](ui::AddFolderDialog &d) {
             const QString folder = text(d, "txtFolderName");
             return folder == QDir::currentPath() ? QStringLiteral("ソラミネを起動したフォルダ") : folder;
         }},
        {"ﾏｽｸ", [&](ui::AddFolderDialog &d) { return text(d, "txtMask"); }},
        {"ｻﾌﾞﾌｫﾙﾀﾞを検索", [&](ui::AddFolderDialog &d) { return onOff(d, "chkSubFolder"); }},
    };
    const Field extended[] = {
        {"以下の属性を持つファイルを対象から外す", [&](ui::AddFolderDialog &d) { return onOff(d, "chkAttribute"); }},
        {"アーカイブ・システム・隠しファイル・読み取り専用",
         [&](ui::AddFolderDialog &d) {
             QStringList on;
             for (const char *n :
                  {"chkAttribute_Archive", "chkAttribute_System", "chkAttribute_Hiden", "chkAttribute_ReadOnly"})
                 if (onOff(d, n) != QStringLiteral("オフ"))
                     on << QString::fromLatin1(n);
             return on.isEmpty() ? QStringLiteral("オフ") : on.join(QLatin1Char(' '));
         }},
        {"サイズが以下の範囲にあるものを対象とする",
         [&](ui::AddFolderDialog &d) {
             return QStringLiteral("%1、%2～%3 バイト")
                 .arg(onOff(d, "chkFileSize"), text(d, "txtFileSize_Min"), text(d, "txtFileSize_Max"));
         }},
        {"更新日時が以下の範囲にあるものを対象とする",
         [&](ui::AddFolderDialog &d) {
             return QStringLiteral("%1、%2～%3")
                 .arg(onOff(d, "chkLastWrite"), text(d, "txtLastWrite_Min"), text(d, "txtLastWrite_Max"));
         }},
    };
    const auto check = [&](ui::AddFolderDialog &dialog, const auto &fields, int pages) {
        EXPECT_EQ(dialog.pageCount(), pages);
        for (const Field &f : fields) {
            const QString item = QString::fromUtf8(f.item);
            const auto row = manual.find(item);
            if (row == manual.end()) {
                ADD_FAILURE() << "the manual gives no value for \"" << f.item << "\"";
                continue;
            }
            EXPECT_EQ(row->second.toStdString(), f.value(dialog).toStdString()) << f.item;
        }
    };

    auto *panel = application.mainWindow().findChild<ui::SourceListPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(withModalDialog<ui::AddFolderDialog>([&] { panel->addFolderCommand(); },
                                                     [&](ui::AddFolderDialog &d) { check(d, basic, 1); }))
        << "the list page's 追加 → ﾌｫﾙﾀﾞの追加 opened no dialog";

    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    EXPECT_TRUE(withModalDialog<ui::AddFolderDialog>([&] { editor.addFolderWithDialog(QString()); },
                                                     [&](ui::AddFolderDialog &d) {
                                                         check(d, basic, 2);
                                                         check(d, extended, 2);
                                                     }))
        << "the file-list editor's folder command opened no dialog";
}

} // namespace
