#pragma once
// The small settings dialog and the about box the two player components share.
#include <QDialog>

#include "video_renderer.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class QLabel;

namespace soramine::media {

struct PlayerSettings {
    int volume = 100; // 0 … 100
    bool muted = false;
    bool hardwareDecoding = false;
    // The renderer players use from the next start on.
    VideoRenderer renderer = VideoRenderer::Software;
};

class PlayerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayerOptionsDialog(const QString &title, QWidget *parent = nullptr);
    void setValues(const PlayerSettings &values);
    PlayerSettings values() const;
    // What the player draws with now, and what the machine offers: OpenGL can
    // be chosen where a real GPU renders it (or where it is the choice already).
    void setRendererFacts(const QString &activeDescription, const OpenGlProbe &probe);

private:
    QSlider *m_volume;
    QLabel *m_volumeText;
    QCheckBox *m_mute;
    QCheckBox *m_hwdec;
    QRadioButton *m_software;
    QRadioButton *m_openGl;
    QLabel *m_rendererNote;
    OpenGlProbe m_probe;
};

// The about box's text: the component's name and the library versions.
QString aboutPlayerText(const QString &component, const QString &mpvVersion, const QString &ffmpegVersion,
                        const QString &renderer = QString());
void showAboutDialog(const QString &title, const QString &text, QWidget *parent);

} // namespace soramine::media
