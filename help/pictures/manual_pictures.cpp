// Draws the manual's pictures from the program itself, offscreen, at build
// time: the whole program is composed as it starts, with settings of its
// own in a temporary home, and each page, dialog, menu and window the
// manual shows is put into the state its text describes and written as PNG
// into the folder given on the command line (help/images beside the manual).
//
// Everything it makes lives below a temporary folder laid out like a
// system's root: the home /home/user with its pictures, and the plug-in kit
// with the shipped plug-ins copied to where the package installs them. The
// pictures show paths from that root, so they read like a user's and do not
// change from one build to the next.
//
// Usage: soramine-manual-pictures OUTPUT_DIR
#include "app/application.h"
#include "core/commands/command_table.h"
#include "core/engine.h"
#include "core/run_state.h"
#include "media/media_player.h"
#include "media/movie_playback.h"
#include "media/real_player.h"
#include "platform/prompt.h"
#include "settings/option_keys.h"
#include "settings/options_model.h"
#include "support/event_waits.h"
#include "ui/dialogs/jump_dialog.h"
#include "ui/dialogs/qt_prompt.h"
#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/file_list_editor.h"
#include "ui/lists/source_list_panel.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace soramine;
namespace opt = settings::opt;
using core::commands::CommandId;
using soramine::testing::waitUntil;
using soramine::testing::withModalDialog;

namespace {

int g_faults = 0;

void fault(const QString &what)
{
    std::fprintf(stderr, "soramine-manual-pictures: %s\n", qPrintable(what));
    ++g_faults;
}

// A loaded build machine may be slow: waits end as soon as what they wait
// for holds, after this long at the most.
constexpr int kPatienceMs = 30000;

// Shows the paths a window holds as seen from the root the pictures are
// made in (below it a path reads as on a system laid out the same way); a
// folder tree shows that root's folders. Returns the texts that still hold
// the root, which no picture may show.
QStringList showFromRoot(QWidget *top, const QString &root)
{
    const auto shown = [&root](QString text) { return text.replace(root, QString()); };
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    QStringList left;
    const auto check = [&](const QString &text) {
        if (text.contains(root))
            left << text;
    };
    for (QWidget *w : std::as_const(widgets)) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->text().contains(root))
                edit->setText(shown(edit->text()));
            check(edit->text());
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().contains(root))
                label->setText(shown(label->text()));
            check(label->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                // A volume the root lies on is the root's own "/".
                const QString data = combo->itemData(i).toString();
                if (data.startsWith(QLatin1Char('/')) && (root + QLatin1Char('/')).startsWith(data))
                    combo->setItemText(i, QStringLiteral("/"));
                else
                    combo->setItemText(i, shown(combo->itemText(i)));
                check(combo->itemText(i));
            }
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                list->item(i)->setText(shown(list->item(i)->text()));
                check(list->item(i)->text());
            }
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int c = 0; c < tree->columnCount(); ++c) {
                    QTreeWidgetItem *item = tree->topLevelItem(i);
                    item->setText(c, shown(item->text(c)));
                    check(item->text(c));
                }
        } else if (auto *view = qobject_cast<QTreeView *>(w)) {
            auto *folders = qobject_cast<QFileSystemModel *>(view->model());
            if (folders && view->rootIndex() != folders->index(root))
                view->setRootIndex(folders->index(root));
        } else if (auto *menu = qobject_cast<QMenu *>(w)) {
            for (QAction *action : menu->actions()) {
                action->setText(shown(action->text()));
                check(action->text());
            }
        } else if (auto *bar = qobject_cast<QStatusBar *>(w)) {
            if (bar->currentMessage().contains(root))
                bar->showMessage(shown(bar->currentMessage()));
            check(bar->currentMessage());
        }
    }
    return left;
}

class Pictures {
public:
    Pictures(QString folder, QString root) : m_folder(std::move(folder)), m_root(std::move(root)) {}

    // Shows the window (when it is not shown yet), lets it lay itself out and
    // writes what it draws.
    void save(QWidget *w, const QString &name)
    {
        w->show();
        if (!waitUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, kPatienceMs))
            fault(name + QStringLiteral(": the window was never shown"));
        const QStringList left = showFromRoot(w, m_root);
        if (!left.isEmpty())
            fault(name + QStringLiteral(": shows the temporary root in \"%1\"").arg(left.first()));
        QCoreApplication::processEvents();
        write(w->grab().toImage(), name);
    }

    const QString &root() const { return m_root; }

    void write(const QImage &picture, const QString &name)
    {
        if (picture.isNull() || !picture.save(m_folder + QLatin1Char('/') + name))
            fault(name + QStringLiteral(": cannot be written"));
    }

private:
    QString m_folder;
    QString m_root;
};

// A landscape for the slideshow: a sky, two ridges and a sun, in the colours
// of the hour.
QImage landscape(QSize size, QColor sky, QColor ridge, QColor sun)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, sky.darker(130));
    gradient.setColorAt(1, sky.lighter(140));
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    const int r = size.height() / 8;
    p.drawEllipse(QPoint(size.width() * 7 / 10, size.height() / 3), r, r);
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath path;
        const double base = size.height() * (0.62 + 0.14 * layer);
        path.moveTo(0, size.height());
        path.lineTo(0, base);
        for (int x = 0; x <= 8; ++x) {
            const double peak = (x + layer) % 2 ? base - size.height() * (0.18 - 0.05 * layer) : base;
            path.lineTo(size.width() * x / 8.0, peak);
        }
        path.lineTo(size.width(), size.height());
        p.setBrush(layer ? ridge.darker(140) : ridge);
        p.drawPath(path);
    }
    return image;
}

// A short clip of uncompressed frames (YUV4MPEG2, which the movie player
// reads like any other): a ball crossing a landscape.
bool writeClip(const QString &path, QSize size, int frames, int fps)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("YUV4MPEG2 W%1 H%2 F%3:1 Ip A1:1 C420jpeg\n")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(fps)
                   .toLatin1());
    const QImage background = landscape(size, QColor(250, 160, 90), QColor(70, 60, 90), QColor(255, 240, 200));
    const int w = size.width(), h = size.height();
    QByteArray y(w * h, 0), u(w * h / 4, 0), v(w * h / 4, 0);
    for (int f = 0; f < frames; ++f) {
        QImage frame = background;
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 120, 220));
        p.drawEllipse(QPointF(w * (0.1 + 0.8 * f / frames), h * 0.55), h / 10.0, h / 10.0);
        p.end();
        for (int row = 0; row < h; ++row) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(row));
            for (int x = 0; x < w; ++x) {
                const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
                y[row * w + x] = char(qBound(0, (77 * r + 150 * g + 29 * b) >> 8, 255));
                if (row % 2 == 0 && x % 2 == 0) {
                    const int i = (row / 2) * (w / 2) + x / 2;
                    u[i] = char(qBound(0, ((-43 * r - 85 * g + 128 * b) >> 8) + 128, 255));
                    v[i] = char(qBound(0, ((128 * r - 107 * g - 21 * b) >> 8) + 128, 255));
                }
            }
        }
        file.write("FRAME\n");
        file.write(y);
        file.write(u);
        file.write(v);
    }
    return file.error() == QFile::NoError;
}

// Opens a menu where the given widget is and writes it.
void saveMenu(Pictures &pictures, QMenu *menu, QWidget *over, const QString &name)
{
    menu->popup(over->mapToGlobal(QPoint(over->width() / 4, over->height() / 4)));
    pictures.save(menu, name);
    menu->hide();
}

// Whether the folder tree shows the folder the dialog starts in, with every
// folder on the way there read (the model reads them in the background).
bool folderTreeShows(QWidget *dialog, const QString &root)
{
    auto *tree = dialog->findChild<QTreeView *>();
    auto *folders = tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtFolderName"));
    if (!folders || !name)
        return true;
    const QString folder = name->text();
    if (folders->filePath(tree->currentIndex()) != folder)
        return false;
    for (QString path = folder; path.startsWith(root); path = QFileInfo(path).path()) {
        const int subfolders = QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden).size();
        if (folders->rowCount(folders->index(path)) != subfolders)
            return false;
    }
    return true;
}

// Runs the command that opens the add-folder dialog, writes the dialog on
// the given page and cancels it.
void saveAddFolderDialog(Pictures &pictures, const std::function<void()> &command, int page, const QString &name)
{
    const bool seen = withModalDialog<ui::AddFolderDialog>(command, [&](ui::AddFolderDialog &dialog) {
        dialog.showFolderPage(page);
        auto *tree = dialog.findChild<QTreeView *>();
        if (tree)
            if (auto *folders = qobject_cast<QFileSystemModel *>(tree->model()))
                tree->setRootIndex(folders->index(pictures.root()));
        if (!waitUntil([&] { return folderTreeShows(&dialog, pictures.root()); }, kPatienceMs))
            fault(name + QStringLiteral(": the folder tree never showed the folder"));
        // The folder in the middle of the tree, and still there after the
        // events that were pending (a folder read late scrolls the tree).
        if (tree) {
            int steady = 0;
            const bool centred = waitUntil(
                [&] {
                    tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
                    QCoreApplication::processEvents();
                    const QRect item = tree->visualRect(tree->currentIndex());
                    const QRect view = tree->viewport()->rect();
                    const bool middle =
                        view.contains(item) && std::abs(item.center().y() - view.center().y()) <= item.height();
                    steady = middle ? steady + 1 : 0;
                    return steady >= 3;
                },
                kPatienceMs);
            if (!centred)
                fault(name + QStringLiteral(": the folder tree never showed the folder in its middle"));
        }
        pictures.save(&dialog, name);
    });
    if (!seen)
        fault(name + QStringLiteral(": the command opened no dialog"));
}

bool isMovie(const core::RunModel &m)
{
    return m.displayKind == core::DisplayKind::MediaPlayerMovie || m.displayKind == core::DisplayKind::RealPlayerMovie;
}

void drawAll(const QString &out, const QString &root, const QString &home)
{
    Pictures pictures(out, root);
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ui::MainWindow &main = application.mainWindow();
    core::Engine &engine = application.engine();
    settings::OptionsModel &options = engine.options();
    ui::OptionPages *pages = main.optionPages();
    main.resize(640, 480);

    // What the pictures show: a folder of pictures, a file list, a clip.
    const QString folder = home + QStringLiteral("/ピクチャ/風景");
    const QString movies = home + QStringLiteral("/ビデオ");
    const QString documents = home + QStringLiteral("/ドキュメント");
    for (const QString &path : {folder, movies, documents, home + QStringLiteral("/ミュージック")})
        QDir().mkpath(path);
    const struct {
        const char *name;
        QSize size;
        QColor sky, ridge, sun;
    } views[] = {
        {"朝の尾根.png", {480, 320}, QColor(120, 180, 240), QColor(60, 120, 80), QColor(255, 250, 220)},
        {"夕焼け.png", {420, 300}, QColor(240, 140, 90), QColor(90, 60, 80), QColor(255, 220, 150)},
        {"月夜.png", {300, 400}, QColor(30, 40, 90), QColor(20, 30, 40), QColor(240, 240, 210)},
    };
    QStringList files;
    for (const auto &v : views) {
        files << folder + QLatin1Char('/') + QString::fromUtf8(v.name);
        landscape(v.size, v.sky, v.ridge, v.sun).save(files.last());
    }
    const QString fileList = documents + QStringLiteral("/好きな順.txt");
    {
        QFile list(fileList);
        if (list.open(QIODevice::WriteOnly))
            list.write((files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    const QString clip = movies + QStringLiteral("/散歩.y4m");
    if (!writeClip(clip, QSize(320, 240), 40, 5))
        fault(QStringLiteral("the clip cannot be written"));
    // The folder dialogs start in the current folder: the pictures' one.
    QDir::setCurrent(folder);

    // The settings pages, in the order of the tabs, the list holding a
    // folder and a file list.
    auto *panel = main.findChild<ui::SourceListPanel *>();
    if (!panel) {
        fault(QStringLiteral("the main window has no source list"));
        return;
    }
    panel->dropPaths({folder, fileList});
    if (pages->count() != 8)
        fault(QStringLiteral("the plug-in kit did not load: the Susie page is missing"));
    // The name column as wide as its paths, as a user would drag it.
    showFromRoot(&main, root);
    panel->view()->resizeColumnToContents(0);
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        pictures.save(&main, QStringLiteral("page%1.png").arg(i + 1));
    }

    // Order and shuffle.
    options.setSelected(opt::optSortRandom, true);
    options.setChecked(opt::chkSortRandom, true);
    options.setChecked(opt::chkLoop, true);
    pages->setCurrentIndex(1);
    pictures.save(&main, QStringLiteral("task-order.png"));
    options.setSelected(opt::optNoSort, true);
    options.setChecked(opt::chkSortRandom, false);
    options.setChecked(opt::chkLoop, false);

    // A hot key chosen for "次の画像へ", and a file function set.
    pages->setCurrentIndex(5);
    const auto choose = [&](const char *list, const QString &caption) {
        auto *w = pages->findChild<QListWidget *>(QString::fromLatin1(list));
        const QList<QListWidgetItem *> found = w ? w->findItems(caption, Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (found.isEmpty()) {
            fault(QStringLiteral("no \"%1\" in %2").arg(caption, QString::fromLatin1(list)));
            return;
        }
        w->setCurrentItem(found.first());
        w->scrollToItem(found.first());
    };
    choose("lstHotKey_Function", QStringLiteral("次の画像へ"));
    choose("lstHotKey", QStringLiteral("F8"));
    pictures.save(&main, QStringLiteral("task-keys.png"));
    options.setComboIndex(opt::cmbFunction_Operate, 1);
    // Wide enough for the function's path to read.
    options.setText(opt::txtFunction_Path, home + QStringLiteral("/お気に入り/"));
    choose("lstHotKey_Function", QStringLiteral("機能0"));
    main.resize(960, main.height());
    pictures.save(&main, QStringLiteral("task-functions.png"));
    main.resize(640, main.height());

    // Music: the page filled in and the player band shown.
    options.setText(opt::txtBGM, home + QStringLiteral("/ミュージック/散歩道.m3u"));
    options.setChecked(opt::chkBGM_Enable, true);
    pages->setCurrentIndex(4);
    main.setLayoutLevel(4);
    main.resize(640, main.height());
    pictures.save(&main, QStringLiteral("task-music.png"));
    options.setChecked(opt::chkBGM_Enable, false);
    options.setText(opt::txtBGM, QString());

    // Plug-ins: the shipped ones found by the automatic search, and used.
    if (pages->count() == 8) {
        pages->setCurrentIndex(7);
        if (QPushButton *search = pages->findChild<QPushButton *>(QStringLiteral("cmdSusie6")))
            search->click();
        else
            fault(QStringLiteral("no automatic search on the Susie page"));
        options.setChecked(opt::chkUseSusiePlugin, true);
        pictures.save(&main, QStringLiteral("task-plugins.png"));
        options.setChecked(opt::chkUseSusiePlugin, false);
    }

    // Profiles: a second one, chosen in the toolbar.
    prompt.type(QStringLiteral("風景"));
    main.commands().run(CommandId::NewProfile);
    pages->setCurrentIndex(0);
    pictures.save(&main, QStringLiteral("task-profiles.png"));

    // The add-folder dialog as the list page opens it, and with its second
    // page as the file-list editor opens it.
    saveAddFolderDialog(
        pictures, [&] { panel->addFolderCommand(); }, 1, QStringLiteral("add-folder.png"));
    ui::FileListEditorServices services;
    services.store = &application.store();
    services.prompt = &prompt;
    ui::FileListEditor editor(services);
    editor.resize(520, 360);
    editor.dropPaths(files);
    pictures.save(&editor, QStringLiteral("file-list.png"));
    saveAddFolderDialog(
        pictures, [&] { editor.addFolderWithDialog(QString()); }, 2, QStringLiteral("add-folder-extended.png"));
    editor.hide();

    // A slideshow of the folder: the viewer, its pop-up menu, the tray menu,
    // the file menu with the bookmarks and the jump dialog.
    options.setChecked(opt::chkMinWhenStart, false);
    application.actOnCommandLine(folder);
    const core::RunModel &model = engine.model();
    ui::ViewerWindow &viewer = application.viewer();
    if (!waitUntil([&] { return model.displayKind == core::DisplayKind::Picture && viewer.isVisible(); },
                   kPatienceMs)) {
        fault(QStringLiteral("the slideshow showed no picture"));
        return;
    }
    pictures.save(&viewer, QStringLiteral("viewer.png"));
    saveMenu(pictures, main.popupMenu(), &viewer, QStringLiteral("popup.png"));
    saveMenu(pictures, main.trayMenu(), &viewer, QStringLiteral("tray-menu.png"));
    if (auto *file = main.findChild<QMenu *>(QStringLiteral("mnuFile")))
        saveMenu(pictures, file, &main, QStringLiteral("task-bookmark.png"));
    else
        fault(QStringLiteral("the main window has no file menu"));
    auto jump = std::make_unique<ui::JumpDialog>(engine, prompt, application.store(), &viewer);
    pictures.save(jump.get(), QStringLiteral("jump.png"));
    jump->hide();
    main.commands().run(CommandId::StartStop);
    waitUntil([&] { return model.isStopped(); }, kPatienceMs);

    // A movie: the viewer playing it and the movie bar.
    application.actOnCommandLine(clip);
    media::MoviePlayback &playback = application.moviePlayback();
    const auto position = [&] {
        return model.displayKind == core::DisplayKind::RealPlayerMovie ? playback.realPlayer().position() / 1000.0
                                                                       : playback.mediaPlayer().currentPosition();
    };
    if (!waitUntil([&] { return isMovie(model) && viewer.isVisible() && position() > 0.5; }, kPatienceMs)) {
        fault(QStringLiteral("the slideshow did not play the clip"));
        return;
    }
    main.commands().run(CommandId::MoviePause);
    // The same frame in every build: the clip paused at two seconds.
    const bool real = model.displayKind == core::DisplayKind::RealPlayerMovie;
    media::PlayerComponent &player = real ? static_cast<media::PlayerComponent &>(playback.realPlayer())
                                          : static_cast<media::PlayerComponent &>(playback.mediaPlayer());
    // The position reads two seconds as soon as the seek is asked for, and
    // a frame from before it may still be drawn after that: wait for the
    // frame itself. At two seconds (the 10th of 5 a second) the ball spans
    // 72 to 120 of the clip's 320 pixels, so both places below are inside
    // it, and in the frames beside it one of them is not.
    const auto showsFrameAtTwoSeconds = [&] {
        const QImage frame = player.currentFrame();
        const auto inBall = [&](double x) {
            const QColor c = frame.pixelColor(int(frame.width() * x), int(frame.height() * 0.55));
            return c.blue() > c.red() + 60;
        };
        return !frame.isNull() && inBall(75.0 / 320) && inBall(117.0 / 320);
    };
    if (real)
        playback.realPlayer().setPosition(2000);
    else
        playback.mediaPlayer().setCurrentPosition(2.0);
    if (!waitUntil([&] { return std::abs(position() - 2.0) < 0.01 && showsFrameAtTwoSeconds(); }, kPatienceMs))
        fault(QStringLiteral("the clip did not stop at two seconds"));
    QCoreApplication::processEvents();
    pictures.save(&viewer, QStringLiteral("viewer-movie.png"));
    main.setLayoutLevel(2);
    // The bar's slider follows the position on the program's next tick: on
    // a busy machine the frame may be there before it, and the slider would
    // still show where the clip was paused.
    auto *slider = main.findChild<QSlider *>(QStringLiteral("sldMovie"));
    if (!slider || !waitUntil([&] { return slider->value() == 2; }, kPatienceMs))
        fault(QStringLiteral("movie-bar.png: the slider never showed two seconds"));
    pictures.save(&main, QStringLiteral("movie-bar.png"));
    main.commands().run(CommandId::StartStop);
    waitUntil([&] { return model.isStopped(); }, kPatienceMs);
    main.setLayoutLevel(4);
}

} // namespace

// The offscreen platform says what it cannot do (raise a window, grab the
// keyboard) on every window; nothing a picture needs.
static QtMessageHandler g_standardHandler = nullptr;

static void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_standardHandler)
        g_standardHandler(type, context, message);
}

// Copies the plug-in kit (the library the program loads), the hosts beside
// it and its plug-in folder into `folder`, and points the program at the copy.
static bool copyPluginKit(const QString &kit, const QString &folder)
{
    const QFileInfo from(kit);
    const QDir source = from.absoluteDir();
    QStringList files = {from.fileName()};
    for (const QString &host : {QStringLiteral("soramine-spi-host"), QStringLiteral("soramine-spi-winhost.exe")})
        if (source.exists(host))
            files << host;
    for (const QString &plugin : QDir(source.filePath(QStringLiteral("plugins"))).entryList(QDir::Files, QDir::Name))
        files << QStringLiteral("plugins/") + plugin;
    QDir().mkpath(folder + QStringLiteral("/plugins"));
    for (const QString &file : std::as_const(files)) {
        if (!QFile::copy(source.filePath(file), folder + QLatin1Char('/') + file)) {
            std::fprintf(stderr, "soramine-manual-pictures: cannot copy %s\n", qPrintable(source.filePath(file)));
            return false;
        }
    }
    qputenv("SORAMINE_PLUGIN_KIT", (folder + QLatin1Char('/') + from.fileName()).toLocal8Bit());
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soramine-manual-pictures OUTPUT_DIR\n");
        return 2;
    }
    // Settings, bookmarks and the instance lock go to a home of its own below
    // a root of its own, which is removed afterwards; the windows are drawn
    // offscreen.
    QByteArray made = QDir::tempPath().toLocal8Bit() + "/soramine-pictures-XXXXXX";
    if (!mkdtemp(made.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const QString root = QString::fromLocal8Bit(made);
    const QString home = root + QStringLiteral("/home/user");
    for (const char *dir : {"bin",
                            "boot",
                            "dev",
                            "etc",
                            "home/user/.config",
                            "home/user/.local/share",
                            "home/user/.cache",
                            "lib",
                            "media",
                            "mnt",
                            "opt",
                            "proc",
                            "root",
                            "run/user/1000",
                            "sbin",
                            "srv",
                            "sys",
                            "tmp",
                            "usr/bin",
                            "usr/share",
                            "var"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(dir));
    QFile::setPermissions(root + QStringLiteral("/run/user/1000"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run/user/1000")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The kit, its hosts and the shipped plug-ins, where the package puts them.
    const QString kit = QString::fromLocal8Bit(qgetenv("SORAMINE_PLUGIN_KIT"));
    if (!kit.isEmpty() && !copyPluginKit(kit, root + QStringLiteral(SORAMINE_INSTALLED_LIB_DIR))) {
        QDir(root).removeRecursively();
        return 1;
    }
    g_standardHandler = qInstallMessageHandler(quietOffscreen);

    int result = 0;
    {
        QApplication qapp(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("soramine"));
        QGuiApplication::setQuitOnLastWindowClosed(false);
        ui::installJapaneseTranslation();
        // Absolute: the folder dialogs' pictures move the current folder.
        const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        if (!QDir().mkpath(out)) {
            fault(out + QStringLiteral(": cannot be made"));
        } else {
            drawAll(out, root, home);
        }
        result = g_faults == 0 ? 0 : 1;
    }
    QDir(root).removeRecursively();
    return result;
}
