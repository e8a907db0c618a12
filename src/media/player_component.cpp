/*
 * Reads and changes a player's settings through its mpv session, which holds the live values; the
 * class itself keeps just its texts and a pointer to the settings store. loadSettings() passes
 * stored values to the same setters that editSettings() uses once the dialog is accepted. The
 * renderer goes another way: the dialog changes the program-wide preference, not the running
 * session.
 */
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

// mpv keeps the volume as a double, so 79.6 reads as 80.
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
    const settings::PlayerKeys &keys = m_texts.keys;
    bool ok = false;
    const int volume = m_store->read(keys.volume).trimmed().toInt(&ok);
    // Empty or non-numeric text leaves the session's volume alone; a stored 150 is clamped to 100
    // by setVolume().
    if (ok)
        setVolume(volume);
    const auto flag = [&](const settings::StoreKey &key, void (PlayerComponent::*set)(bool)) {
        // A text that does not parse as a boolean calls no setter, so the session keeps its value.
        if (const auto on = settings::parseStoredBoolean(m_store->read(key)))
            (this->*set)(*on);
    };
    flag(keys.mute, &PlayerComponent::setMuted);
    flag(keys.hardwareDecoding, &PlayerComponent::setHardwareDecoding);
}

void PlayerComponent::editSettings(QWidget *owner)
{
    PlayerOptionsDialog dialog(m_texts.optionsTitle, owner ? owner : this);
    // Asking for the description makes the session's core if it is not there yet.
    dialog.setRendererFacts(rendererDescription(), probeOpenGl());
    dialog.setValues({volume(), isMuted(), hardwareDecoding(), preferredVideoRenderer()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PlayerSettings v = dialog.values();
    setVolume(v.volume);
    setMuted(v.muted);
    setHardwareDecoding(v.hardwareDecoding);
    if (m_store) {
        const settings::PlayerKeys &keys = m_texts.keys;
        m_store->write(keys.volume, QString::number(v.volume));
        m_store->write(keys.mute, settings::booleanText(v.muted));
        m_store->write(keys.hardwareDecoding, settings::booleanText(v.hardwareDecoding));
    }
    // Compared with the preference, not with the session's renderer: after a fallback to software
    // the two differ, and accepting the dialog unchanged must keep the OpenGL choice.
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
