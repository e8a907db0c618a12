#pragma once
// Bookmark ("しおり") files: saving the run's play list, position and
// profile, and resuming a run from such a file.
#include <QString>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace core {
class Engine;
class MainWindowPort;
} // namespace core
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::bookmarks {

// "しおりファイル(*.smb)|*.smb|All Files(*.*)|*.*" in file-dialog syntax.
inline const QString kBookmarkFilter = QStringLiteral("しおりファイル (*.smb);;All Files (*)");

struct FileDialogRequest {
    QString title;
    QString initialFolder; // empty: the dialog's own choice
    QString fileName;      // preset file name
    QString filter;
    // Save dialogs ask before replacing an existing file.
    bool confirmOverwrite = false;
};

// The file chooser (the windows implement it with QFileDialog).
class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // The chosen path; empty when the user cancelled. An open dialog accepts
    // names of files that do not exist.
    virtual QString getOpenFileName(const FileDialogRequest &request) = 0;
    virtual QString getSaveFileName(const FileDialogRequest &request) = 0;
};

// The profile selection of the main window.
class ProfilePort {
public:
    virtual ~ProfilePort() = default;
    // Selects the profile of that name (loading its options); without
    // onlyExist a missing name selects the first profile of the list.
    virtual bool setSetting(const QString &name, bool onlyExist) = 0;
    // The name of the selected profile.
    virtual QString selectedProfileName() const = 0;
};

inline const QString kOverwriteQuestion = QStringLiteral("しおりを上書き保存しますか？");
inline const QString kNoDataForBookmark = QStringLiteral("データがないため、しおりを作れません。");
inline const QString kStopRunQuestion = QStringLiteral("現在の自動表示を中止してもよろしいですか？");
inline const QString kSaveBookmarkTitle = QStringLiteral("しおりの保存");
inline const QString kOpenBookmarkTitle = QStringLiteral("しおりを開く");
inline const QString kDefaultProfile = QStringLiteral("（標準）");

struct BookmarkServices {
    core::Engine *engine = nullptr;
    core::MainWindowPort *mainWindow = nullptr;
    ProfilePort *profiles = nullptr;
    FileDialogPort *fileDialogs = nullptr;
    settings::SettingsStore *store = nullptr;
    platform::Prompt *prompt = nullptr;
};

class Bookmarks {
public:
    explicit Bookmarks(BookmarkServices services) : m_s(services) {}

    // Offers to overwrite the open bookmark when the position has moved. At
    // exit the options chkNotConfirmSaveShiori / optOverWrite may answer
    // instead of the user.
    void confirmSaveBookmark(bool atExit);
    // Asks for a file name and saves there.
    void saveBookmarkAs();
    // The overwrite command: save-as when no bookmark is open, else writes it.
    void saveBookmark();
    // Writes the bookmark; 0 on success, 1 after a failure was reported (the
    // old file, the bookmark state and the caption are then unchanged).
    int writeBookmark(const QString &path);
    // Stops the run, offers to save, asks for a bookmark file and resumes it.
    void openBookmark();
    // Resumes the run of a bookmark file. False, with nothing changed, when
    // the file is no bookmark; false without beginning the run when it
    // cannot be read or its page is no number.
    bool readBookmark(const QString &path);

private:
    void setCaptionFor(const QString &path);
    BookmarkServices m_s;
};

} // namespace soramine::bookmarks
