#pragma once
// What the two player components have alike on top of their picture area:
// the settings kept in their mpv session (volume, mute, hardware decoding),
// the options dialog that edits them and the about box.
#include "video_view.h"

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::media {

// The texts a component shows: its name (first line of the about box), the
// options dialog's title and the about box's title.
struct PlayerTexts {
    QString name;
    QString optionsTitle;
    QString aboutTitle;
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
    // Where the options dialog keeps the renderer chosen for the next start;
    // without a store the choice holds for players made later in this run.
    void setSettingsStore(settings::SettingsStore *store) { m_store = store; }
    // The about box, modal.
    void showAboutBox();
    QString aboutText() const;

protected:
    PlayerComponent(PlayerTexts texts, QWidget *parent, VideoRenderer renderer);
    // The options dialog with the current settings, modal; what the user
    // accepts is applied.
    void editSettings();

private:
    PlayerTexts m_texts;
    settings::SettingsStore *m_store = nullptr;
};

} // namespace soramine::media
