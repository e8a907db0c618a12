#pragma once
// The store keys outside the profile options: window places, dialog state,
// the folders the file dialogs start in, the hot keys, the file functions and
// the movie players' settings. Each is declared once here, with its
// section, and used by name; the identifier says which window or dialog owns
// the value. Keys that carry a number (Column_1, Column_2, ...) are declared
// as their stem.
#include <QLatin1StringView>
#include <QString>

namespace soramine::settings {

class StoreKey {
public:
    consteval StoreKey(const char *section, const char *key) : m_section(section), m_key(key) {}
    QString section() const { return QString(QLatin1StringView(m_section)); }
    QString key() const { return QString(QLatin1StringView(m_key)); }
    // The key with a number after it, for the numbered keys.
    QString key(int n) const { return key() + QString::number(n); }

private:
    const char *m_section;
    const char *m_key;
};

// A section whose keys are its entries' own names (the hot keys by their
// functions' captions, the file functions by their numbers).
class StoreSection {
public:
    consteval explicit StoreSection(const char *name) : m_name(name) {}
    QString name() const { return QString(QLatin1StringView(m_name)); }

private:
    const char *m_name;
};

// The keys of one movie player's own settings.
struct PlayerKeys {
    StoreKey volume;
    StoreKey mute;
    StoreKey hardwareDecoding;
};

namespace key {
// The main window.
inline constexpr StoreKey MainLeft{"Main", "Left"};
inline constexpr StoreKey MainTop{"Main", "Top"};
inline constexpr StoreKey MainTab{"Main", "Tab"};
inline constexpr StoreKey MainShowMoviebar{"Main", "ShowMoviebar"};
inline constexpr StoreKey MainShowPlayer{"Main", "ShowPlayer"};
inline constexpr StoreKey MainShowSetting{"Main", "ShowSetting"};
inline constexpr StoreKey MainFixBottom{"Main", "FixBottom"};
inline constexpr StoreKey MainAlwaysOnTop{"Main", "AlwaysOnTop"};
inline constexpr StoreKey MainHotKeyLocal{"Main", "HotKeyLocal"};
// The profiles: their list and the one in use.
inline constexpr StoreKey SettingList{"Main", "SettingList"};
inline constexpr StoreKey SettingName{"Main", "SettingName"};
// The source list's column widths, in twips: Column_1, Column_2, ...
inline constexpr StoreKey ListWindowColumn{"ListWindow", "Column_"};

// The viewer window.
inline constexpr StoreKey ViewerLeft{"Viewer", "Left"};
inline constexpr StoreKey ViewerTop{"Viewer", "Top"};
inline constexpr StoreKey ViewerWidth{"Viewer", "Width"};
inline constexpr StoreKey ViewerHeight{"Viewer", "Height"};
inline constexpr StoreKey ViewerFullScreen{"Viewer", "FullScreen"};

// The file-list editor's place, in twips.
inline constexpr StoreKey FileListEditorLeft{"FileListEditor", "Left"};
inline constexpr StoreKey FileListEditorTop{"FileListEditor", "Top"};
inline constexpr StoreKey FileListEditorWidth{"FileListEditor", "Width"};
inline constexpr StoreKey FileListEditorHeight{"FileListEditor", "Height"};

// The add-folder dialog's last choices.
inline constexpr StoreKey AddFolderMask{"AddFolder", "Mask"};
inline constexpr StoreKey AddFolderAttribute{"AddFolder", "Attribute"};
inline constexpr StoreKey AddFolderFileSizeMin{"AddFolder", "FileSizeMin"};
inline constexpr StoreKey AddFolderFileSizeMax{"AddFolder", "FileSizeMax"};
inline constexpr StoreKey AddFolderFileTimeMin{"AddFolder", "FileTimeMin"};
inline constexpr StoreKey AddFolderFileTimeMax{"AddFolder", "FileTimeMax"};

// The jump dialog and the last file shown.
inline constexpr StoreKey JumpLastFile{"Jump", "LastFile"};
inline constexpr StoreKey JumpExactly{"Jump", "chkJumpOptions"};
inline constexpr StoreKey JumpNotClose{"Jump", "chkNotClose"};
// The jump history, newest first: Words0, Words1, ...
inline constexpr StoreKey JumpWords{"Jump", "Words"};

// The folders the file dialogs start in.
inline constexpr StoreKey InitDirFileListOpen{"InitDir", "Filelist_Open"};
inline constexpr StoreKey InitDirFileListSave{"InitDir", "Filelist_Save"};
inline constexpr StoreKey InitDirBookmarkOpen{"InitDir", "Shiori_Open"};
inline constexpr StoreKey InitDirBookmarkSave{"InitDir", "Shiori_Save"};
inline constexpr StoreKey InitDirPluginOpen{"InitDir", "Susie_Open"};
inline constexpr StoreKey InitDirFunctionOpen{"InitDir", "Function_Open"};
inline constexpr StoreKey InitDirBgmOpen{"InitDir", "BGM_Open"};
// The multi-file choosers: the folder under the chooser's key, the filter
// chosen last under the same key with this suffix.
inline constexpr StoreKey InitDirListAdd{"InitDir", "List_Add"};
inline constexpr StoreKey InitDirFileListAdd{"InitDir", "Filelist_Add"};
inline constexpr const char *kChooserFilterSuffix = "_Filer";

// The hot keys ("HotKey": one key per bound function, its caption) and the
// file functions ("Function": "0" to "9").
inline constexpr StoreSection HotKeys{"HotKey"};
inline constexpr StoreSection FileFunctions{"Function"};

// The movie players: the video renderer, and each player's volume, mute and
// hardware decoding.
inline constexpr StoreKey PlayerVideoRenderer{"Player", "VideoRenderer"};
inline constexpr PlayerKeys MediaPlayer{
    {"Player", "MediaPlayerVolume"}, {"Player", "MediaPlayerMute"}, {"Player", "MediaPlayerHardwareDecoding"}};
inline constexpr PlayerKeys RealPlayer{
    {"Player", "RealPlayerVolume"}, {"Player", "RealPlayerMute"}, {"Player", "RealPlayerHardwareDecoding"}};
} // namespace key

} // namespace soramine::settings
