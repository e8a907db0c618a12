#include "player_component.h"

#include "mpv_session.h"
#include "player_dialogs.h"
#include "settings/settings_store.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace soramine::media {

PlayerComponent::PlayerComponent(PlayerTexts texts, QWidget *parent, VideoRenderer renderer)
    : VideoView(parent, renderer), m_texts(std::move(texts))
{}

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

void PlayerComponent::loadSettings()
{
    if (!m_store)
        return;
    const QString section = playerSettingsSection();
    bool ok = false;
    const int volume =
        m_store->getValue(section, m_texts.settingsPrefix + QStringLiteral("Volume")).trimmed().toInt(&ok);
    if (ok)
        setVolume(volume);
    const auto flag = [&](const QString &key, void (PlayerComponent::*set)(bool)) {
        if (const auto on = settings::parseStoredBoolean(m_store->getValue(section, m_texts.settingsPrefix + key)))
            (this->*set)(*on);
    };
    flag(QStringLiteral("Mute"), &PlayerComponent::setMuted);
    flag(QStringLiteral("HardwareDecoding"), &PlayerComponent::setHardwareDecoding);
}

void PlayerComponent::editSettings(QWidget *owner)
{
    PlayerOptionsDialog dialog(m_texts.optionsTitle, owner ? owner : this);
    dialog.setRendererFacts(rendererDescription(), probeOpenGl());
    dialog.setValues({volume(), isMuted(), hardwareDecoding(), preferredVideoRenderer()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PlayerSettings v = dialog.values();
    setVolume(v.volume);
    setMuted(v.muted);
    setHardwareDecoding(v.hardwareDecoding);
    if (m_store) {
        const QString section = playerSettingsSection();
        m_store->setValue(section, m_texts.settingsPrefix + QStringLiteral("Volume"), QString::number(v.volume));
        m_store->setValue(section, m_texts.settingsPrefix + QStringLiteral("Mute"), settings::booleanText(v.muted));
        m_store->setValue(section, m_texts.settingsPrefix + QStringLiteral("HardwareDecoding"),
                          settings::booleanText(v.hardwareDecoding));
    }
    if (v.renderer != preferredVideoRenderer()) {
        setPreferredVideoRenderer(v.renderer);
        if (m_store)
            storeVideoRenderer(*m_store, v.renderer);
    }
}

VideoRenderer PlayerComponent::renderer() const { return session().renderer(); }
bool PlayerComponent::setRenderer(VideoRenderer renderer) { return session().setRenderer(renderer); }
QString PlayerComponent::rendererDescription() const { return session().rendererDescription(); }

QString PlayerComponent::aboutText() const
{
    return aboutPlayerText(m_texts.name, session().mpvVersion(), session().ffmpegVersion(), rendererDescription());
}

void PlayerComponent::showAboutBox(QWidget *owner)
{
    showAboutDialog(m_texts.aboutTitle, aboutText(), owner ? owner : this);
}

} // namespace soramine::media
