#pragma once
// What the two player components have alike on top of their picture area:
// the settings kept in their mpv session (volume, mute, hardware decoding)
// and in the settings file, the options dialog that edits them and the about
// box.
#include "settings/store_keys.h"
#include "video_view.h"

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::media {

// The texts a component shows: its name (first line of the about box), the
// options dialog's title and the about box's title; and the prefix of its
// keys in the settings file's "Player" section.
struct PlayerTexts {
    QString name;
    QString optionsTitle;
    QString aboutTitle;
    settings::PlayerKeys keys; // its settings in the "Player" section
};

class PlayerComponent : public VideoView {
    Q_OBJECT
public:
    int volume() const;
    void setVolume(int volume); // 0 … 100
    bool isMuted() const;
    void setMuted(bool muted);
    bool hardwareDecoding() const;
    void setHardwareDecoding(bool on);
    // What the video is drawn with ("ソフトウェア", "OpenGL (<GPU>)").
    VideoRenderer renderer() const;
    // Changes the renderer of a player that holds no file (see MpvSession).
    bool setRenderer(VideoRenderer renderer);
    QString rendererDescription() const;
    // Where the options dialog keeps what the user chooses: the volume, mute
    // and hardware decoding ("<prefix>Volume", "<prefix>Mute",
    // "<prefix>HardwareDecoding" in section "Player") and the renderer for the
    // next start. Without a store the choices last for this run.
    void setSettingsStore(settings::SettingsStore *store) { m_store = store; }
    // Applies the volume, mute and hardware decoding kept in the store.
    void loadSettings();
    // The about box, modal, over `owner` (the component's window by default).
    void showAboutBox(QWidget *owner = nullptr);
    QString aboutText() const;

protected:
    PlayerComponent(PlayerTexts texts, QWidget *parent, VideoRenderer renderer);
    // The options dialog with the current settings, modal; what the user
    // accepts is applied. Over `owner`, by default the component's window.
    void editSettings(QWidget *owner = nullptr);

private:
    PlayerTexts m_texts;
    settings::SettingsStore *m_store = nullptr;
};

} // namespace soramine::media
