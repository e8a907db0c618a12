#pragma once
// The small settings dialog and the about box the two player components share.
#include <QDialog>

class QCheckBox;
class QSlider;
class QLabel;

namespace soramine::media {

struct PlayerSettings {
    int volume = 100; // 0 … 100
    bool muted = false;
    bool hardwareDecoding = false;
};

class PlayerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayerOptionsDialog(const QString &title, QWidget *parent = nullptr);
    void setValues(const PlayerSettings &values);
    PlayerSettings values() const;

private:
    QSlider *m_volume;
    QLabel *m_volumeText;
    QCheckBox *m_mute;
    QCheckBox *m_hwdec;
};

// The about box's text: the component's name and the library versions.
QString AboutPlayerText(const QString &component, const QString &mpvVersion, const QString &ffmpegVersion);
void ShowAboutBox(const QString &title, const QString &text, QWidget *parent);

} // namespace soramine::media
