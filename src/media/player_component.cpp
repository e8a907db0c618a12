#include "player_component.h"

#include "mpv_session.h"
#include "player_dialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace soramine::media {

PlayerComponent::PlayerComponent(PlayerTexts texts, QWidget *parent, VideoRenderer renderer)
    : VideoView(parent, renderer), m_texts(std::move(texts))
{
}

int PlayerComponent::volume() const { return static_cast<int>(std::lround(session().doubleProperty("volume", 100))); }
void PlayerComponent::setVolume(int volume) { session().setDouble("volume", std::clamp(volume, 0, 100)); }
bool PlayerComponent::isMuted() const { return session().flagProperty("mute"); }
void PlayerComponent::setMuted(bool muted) { session().setFlag("mute", muted); }
bool PlayerComponent::hardwareDecoding() const { return session().stringProperty("hwdec") != QLatin1String("no"); }
void PlayerComponent::setHardwareDecoding(bool on)
{
    // The frames are drawn in software: decoded pictures are copied back.
    session().setProperty("hwdec", on ? QStringLiteral("auto-copy-safe") : QStringLiteral("no"));
}

void PlayerComponent::editSettings()
{
    PlayerOptionsDialog dialog(m_texts.optionsTitle, this);
    dialog.setRendererFacts(rendererDescription(), ProbeOpenGl());
    dialog.setValues({volume(), isMuted(), hardwareDecoding(), PreferredVideoRenderer()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PlayerSettings v = dialog.values();
    setVolume(v.volume);
    setMuted(v.muted);
    setHardwareDecoding(v.hardwareDecoding);
    if (v.renderer != PreferredVideoRenderer()) {
        SetPreferredVideoRenderer(v.renderer);
        if (m_store)
            StoreVideoRenderer(*m_store, v.renderer);
    }
}

VideoRenderer PlayerComponent::renderer() const { return session().renderer(); }
bool PlayerComponent::setRenderer(VideoRenderer renderer) { return session().setRenderer(renderer); }
QString PlayerComponent::rendererDescription() const { return session().rendererDescription(); }

QString PlayerComponent::aboutText() const
{
    return AboutPlayerText(m_texts.name, session().mpvVersion(), session().ffmpegVersion(), rendererDescription());
}

void PlayerComponent::showAboutBox() { ShowAboutBox(m_texts.aboutTitle, aboutText(), this); }

} // namespace soramine::media
