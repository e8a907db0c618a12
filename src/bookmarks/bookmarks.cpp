#include "bookmarks.h"

#include "core/engine.h"
#include "settings/option_values.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "bookmark_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace soramine::bookmarks {

namespace {

enum : int { ErrBadFileName = 52, ErrDeviceIo = 57, ErrDiskFull = 61, ErrPathFileAccess = 75 };

// What went wrong while writing, as a number and a description.
platform::RuntimeError writeError(const QSaveFile &file, const QString &path)
{
    const QString detail = file.errorString();
    int number = ErrDeviceIo;
    QString text = QStringLiteral("ファイルに書き込めませんでした。");
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) {
        number = platform::ErrPathNotFound;
        text = platform::errorDescription(platform::ErrPathNotFound);
    } else if (info.isDir()) {
        number = ErrPathFileAccess;
        text = QStringLiteral("パス名が無効です。");
    } else if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError) {
        number = platform::ErrPermissionDenied;
        text = platform::errorDescription(platform::ErrPermissionDenied);
    } else if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResizeError) {
        number = ErrDiskFull;
        text = QStringLiteral("ディスクに書き込めません。空き容量を確認してください。");
    }
    if (!detail.isEmpty())
        text += QStringLiteral("（") + detail + QStringLiteral("）");
    return platform::RuntimeError(number, text, platform::kProgramTitle);
}

void reportWriteError(platform::Prompt &prompt, const platform::RuntimeError &error)
{
    platform::PromptBox box = platform::runtimeErrorBox(error);
    box.icon = platform::PromptIcon::Error;
    prompt.show(box);
}

} // namespace

void Bookmarks::setCaptionFor(const QString &path)
{
    m_s.mainWindow->setCaption(platform::kProgramTitle + QStringLiteral(" - ")
                               + platform::displayName(platform::getFileName(path)));
}

void Bookmarks::confirmSaveBookmark(bool atExit)
{
    const core::RunModel &m = m_s.engine->model();
    if (m.bookmarkFile.isEmpty() || m.bookmarkPage == m.page || m.playList.isEmpty())
        return;
    settings::OptionsModel &options = m_s.engine->options();
    if (atExit && options.isChecked(opt::chkNotConfirmSaveShiori)) {
        if (settings::bookmarkAtExitOf(options) == settings::BookmarkAtExit::OverWrite)
            writeBookmark(m.bookmarkFile);
        return;
    }
    // The show stands still while the question is open, so the page saved is
    // the one the user saw when it was asked.
    const bool held = m.clockRunning;
    if (held)
        m_s.engine->suspendClock();
    const platform::PromptAnswer a = m_s.prompt->show(
        platform::PromptBox{kOverwriteQuestion, platform::kProgramTitle, platform::PromptIcon::Question,
                            platform::PromptButtons::YesNo, platform::PromptAnswer::No});
    if (a == platform::PromptAnswer::Yes)
        writeBookmark(m.bookmarkFile);
    if (held && !m.exiting && m.has(core::Running) && !m.has(core::Paused) && !m.has(core::Hidden))
        m_s.engine->resumeClock();
}

void Bookmarks::saveBookmarkAs()
{
    const core::RunModel &m = m_s.engine->model();
    if (m.playList.isEmpty()) {
        m_s.prompt->message(kNoDataForBookmark, platform::PromptIcon::Error);
        return;
    }
    FileDialogRequest request;
    request.title = kSaveBookmarkTitle;
    request.initialFolder = m_s.store->read(settings::key::InitDirBookmarkSave);
    request.filter = kBookmarkFilter;
    request.confirmOverwrite = true;
    const QString path = m_s.fileDialogs->getSaveFileName(request);
    if (path.isEmpty())
        return;
    if (writeBookmark(path) != 0)
        return;
    m_s.engine->setBookmarkFile(path);
    m_s.store->write(settings::key::InitDirBookmarkSave, platform::getFolderName(path));
}

void Bookmarks::saveBookmark()
{
    const core::RunModel &m = m_s.engine->model();
    if (m.playList.isEmpty()) {
        m_s.prompt->message(kNoDataForBookmark, platform::PromptIcon::Error);
        return;
    }
    if (m.bookmarkFile.isEmpty())
        saveBookmarkAs();
    else
        writeBookmark(m.bookmarkFile);
}

int Bookmarks::writeBookmark(const QString &path)
{
    const core::RunModel &m = m_s.engine->model();
    if (const int bad = findUnwritablePath(m.playList)) {
        reportWriteError(
            *m_s.prompt,
            platform::RuntimeError(
                ErrBadFileName,
                QStringLiteral("%1 番目のファイルのパスに改行が含まれているため、しおりに保存できません。").arg(bad),
                platform::kProgramTitle));
        return 1;
    }
    if (platform::holdsRawBytes(path)) {
        // The file's own name is not UTF-8 (a bookmark opened from the
        // command line): the writer below would create another file.
        reportWriteError(
            *m_s.prompt,
            platform::RuntimeError(
                ErrBadFileName,
                QStringLiteral("しおりファイルの名前に UTF-8 でない文字が含まれているため、上書き保存できません。"
                               "別の名前で保存してください。"),
                platform::kProgramTitle));
        return 1;
    }
    const QByteArray bytes = formatBookmark(m.page, m_s.profiles->selectedProfileName(), m.playList);

    // The new text goes to a file beside the old one, which replaces it only
    // when everything was written: a failure leaves the old bookmark whole.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(bytes) == bytes.size();
    // commit() alone does not report a failure of its last flush: flush
    // first and look at the error, so a short write never replaces the file.
    if (ok)
        ok = file.flush() && file.error() == QFileDevice::NoError;
    if (ok)
        ok = file.commit();
    if (!ok) {
        const platform::RuntimeError error = writeError(file, path);
        file.cancelWriting();
        reportWriteError(*m_s.prompt, error);
        return 1;
    }
    m_s.engine->setBookmarkPage(m.page);
    setCaptionFor(path);
    return 0;
}

void Bookmarks::openBookmark()
{
    core::Engine &engine = *m_s.engine;
    if (engine.model().has(core::Running)) {
        const platform::PromptAnswer a = m_s.prompt->show(
            platform::PromptBox{kStopRunQuestion, platform::kProgramTitle, platform::PromptIcon::Question,
                                platform::PromptButtons::OkCancel, platform::PromptAnswer::Ok});
        if (a != platform::PromptAnswer::Ok)
            return;
    }
    engine.stopShow();
    confirmSaveBookmark(false);

    FileDialogRequest request;
    request.title = kOpenBookmarkTitle;
    request.initialFolder = m_s.store->read(settings::key::InitDirBookmarkOpen);
    request.filter = kBookmarkFilter;
    const QString path = m_s.fileDialogs->getOpenFileName(request);
    if (path.isEmpty())
        return;
    readBookmark(path);
    m_s.store->write(settings::key::InitDirBookmarkOpen, platform::getFolderName(path));
}

bool Bookmarks::readBookmark(const QString &path)
{
    // Every file named on the command line comes here first: only a regular
    // file is opened (a FIFO would block), and what is no bookmark is let go
    // of after its head. Text never holds a NUL byte, pictures and movies do
    // near their start; a bookmark has its "[Files]" line near its start.
    QFile file;
    if (!platform::openRegularFile(path, file))
        return false;
    const QByteArray head = file.peek(kBookmarkHeadBytes);
    if (head.contains('\0') || !head.contains(kFilesMarker.toLatin1()))
        return false;
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk)
        return false;

    BookmarkContents contents;
    if (parseBookmark(decodeBookmarkText(bytes), &contents) != ParseResult::Ok)
        return false;

    core::Engine &engine = *m_s.engine;
    engine.setNextPage(contents.page);
    m_s.profiles->setSetting(contents.settingName.value_or(kDefaultProfile), false);

    core::PlayList list;
    for (const QString &p : std::as_const(contents.paths))
        list.add(p);
    engine.replacePlayList(std::move(list));

    engine.setBookmarkFile(path);
    engine.setBookmarkPage(contents.page);
    setCaptionFor(path);

    // An option that stops the run from starting is reported with the main
    // window in view.
    if (!m_s.mainWindow->checkOptionsBeforeRun())
        return true;
    if (engine.options().checkState(opt::chkMinWhenStart) == 1)
        m_s.mainWindow->minimize();
    engine.startShow();
    return true;
}

} // namespace soramine::bookmarks
