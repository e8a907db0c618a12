#pragma once
// The jump dialog's logic: jump to a typed number (absolute, or relative
// with a sign), search the play list's paths for a text, or go back to the
// file on show when the program last ended. The window binds its controls
// to this state; the history and the two options live in the settings
// section "Jump" between openings.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace core {
class Engine;
class PlayList;
struct RunModel;
} // namespace core
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::bookmarks {

inline const QString kCannotJump = QStringLiteral("ジャンプできません。");
inline const QString kNothingFound = QStringLiteral("該当するファイルは見つかりませんでした。");
inline const QString kNoLastFileInfo = QStringLiteral("前回最後に表示したファイルの情報がありません。");
inline const QString kLastFileNotFound = QStringLiteral("前回最後に表示したファイルが見つかりません。");
inline constexpr int kJumpHistorySize = 10;

// Positions (1-based) of the paths that contain the text. exact: letter
// case and full-width/half-width forms count; otherwise both texts are
// compared in their compatibility-normalised, case-folded forms. An empty
// text matches every path.
std::vector<int> searchPlayList(const core::PlayList &playList, const QString &text, bool exact);

// The form in which texts are compared when case and width do not count.
QString foldForSearch(const QString &text);

class JumpState {
public:
    JumpState(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store);

    // Reads the options and the history; the text becomes the newest entry.
    void load();

    // The controls.
    QString text;              // cmbJump's text
    QStringList history;       // cmbJump's list, newest first
    bool matchExactly = false; // chkJumpOptions
    bool keepOpen = false;     // chkNotClose
    std::vector<int> results;  // lstJump: positions of the found paths
    int selectedResult = -1;   // index into results; -1: none selected

    bool historyChanged() const { return m_historyChanged; }

    // Puts the text at the top of the history.
    void addJumpHistory();
    // cmdJump (and a double click on a result).
    void jump();
    // cmdSearch.
    void search();
    // cmdEndingPosition.
    void jumpToEndingPosition();
    // Writes the options and the history when the history changed. Called
    // whenever the dialog closes.
    void close();

    // Called when the dialog should close (after a jump without keepOpen);
    // close() has run by then.
    std::function<void()> closeWindow;
    // The wait cursor on (true) and off around the search's walk; its
    // "nothing found" message comes after the cursor is back.
    std::function<void(bool)> setBusy;

private:
    void finishJump();

    core::Engine &m_engine;
    platform::Prompt &m_prompt;
    settings::SettingsStore &m_store;
    bool m_historyChanged = false;
    bool m_closed = false;
};

} // namespace soramine::bookmarks
