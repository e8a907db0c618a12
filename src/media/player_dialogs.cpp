/*
 * Builds the options dialog and the about box. The options dialog only carries values: setValues()
 * fills the widgets, values() reads them back, and applying or storing them is left to the caller.
 * Whether OpenGL can be picked depends on both the current choice and the probe, so setValues()
 * and setRendererFacts() each work it out again and may be called in either order.
 */
#include "player_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace soramine::media {

PlayerOptionsDialog::PlayerOptionsDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("PlayerOptionsDialog"));
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setRange(0, 100);
    m_volumeText = new QLabel(this);
    // Room for the widest value, so the slider keeps its length when the number goes from 9 to
    // 100.
    m_volumeText->setMinimumWidth(m_volumeText->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    connect(m_volume, &QSlider::valueChanged, this, [this](int v) { m_volumeText->setText(QString::number(v)); });
    m_mute = new QCheckBox(QStringLiteral("消音(&M)"), this);
    m_mute->setObjectName(QStringLiteral("mute"));
    m_hwdec = new QCheckBox(QStringLiteral("ハードウェアデコードを使う(&H)"), this);
    m_hwdec->setObjectName(QStringLiteral("hwdec"));

    auto *drawing = new QGroupBox(QStringLiteral("映像の描画"), this);
    m_software = new QRadioButton(QStringLiteral("ソフトウェアで描画する(&S)"), drawing);
    m_software->setObjectName(QStringLiteral("softwareRenderer"));
    m_openGl = new QRadioButton(QStringLiteral("OpenGL (GPU) で描画する(&G)"), drawing);
    m_openGl->setObjectName(QStringLiteral("openGlRenderer"));
    // A button group is exclusive by default: checking one button unchecks the other, which lets
    // values() look at m_openGl alone.
    auto *choice = new QButtonGroup(drawing);
    choice->addButton(m_software);
    choice->addButton(m_openGl);
    m_rendererNote = new QLabel(drawing);
    m_rendererNote->setObjectName(QStringLiteral("rendererNote"));
    m_rendererNote->setWordWrap(true);
    auto *drawingLayout = new QVBoxLayout(drawing);
    drawingLayout->addWidget(m_software);
    drawingLayout->addWidget(m_openGl);
    drawingLayout->addWidget(m_rendererNote);

    auto *volumeRow = new QHBoxLayout;
    volumeRow->addWidget(m_volume, 1);
    volumeRow->addWidget(m_volumeText);
    auto *form = new QFormLayout;
    auto *volumeLabel = new QLabel(QStringLiteral("音量(&V)"), this);
    // The form sets no buddy for a row whose field is a layout; without this the &V shortcut would
    // not reach the slider.
    volumeLabel->setBuddy(m_volume);
    form->addRow(volumeLabel, volumeRow);
    form->addRow(QString(), m_mute);
    form->addRow(QString(), m_hwdec);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // These set the result of exec(), by which the caller tells OK from Cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(drawing);
    layout->addWidget(buttons);
    // Both calls touch nearly all the widgets made above, so they come last. The empty braces give
    // the defaults of PlayerSettings: volume 100, not muted, no hardware decoding, software
    // renderer.
    setValues({});
    setRendererFacts(QString(), OpenGlProbe{});
    // The note wraps its words, so its closing line is measured here to keep it from being broken.
    // The text is the same as in setRendererFacts(); change both together.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("描画方法の変更は次回の起動から有効になります。"))
                    + 60);
}

void PlayerOptionsDialog::setValues(const PlayerSettings &values)
{
    m_volume->setValue(values.volume);
    // The slider signals only a changed value, so the label is also set directly. Reading the
    // slider back shows the value after its range is applied: 120 appears as 100.
    m_volumeText->setText(QString::number(m_volume->value()));
    m_mute->setChecked(values.muted);
    m_hwdec->setChecked(values.hardwareDecoding);
    (values.renderer == VideoRenderer::OpenGl ? m_openGl : m_software)->setChecked(true);
    // An OpenGL choice made earlier stays selectable without a GPU. The button is not disabled
    // when the user switches to software, so the choice can be taken back while the dialog is
    // open.
    m_openGl->setEnabled(m_probe.hardware || values.renderer == VideoRenderer::OpenGl);
}

void PlayerOptionsDialog::setRendererFacts(const QString &activeDescription, const OpenGlProbe &probe)
{
    // Kept because a later setValues() needs it to decide on the OpenGL button.
    m_probe = probe;
    m_openGl->setEnabled(probe.hardware || m_openGl->isChecked());
    QStringList lines;
    if (!activeDescription.isEmpty())
        lines << QStringLiteral("いまの描画: %1").arg(activeDescription);
    // One of three lines is added: no OpenGL at all, OpenGL run by a software rasterizer, or a
    // GPU. A renderer named "llvmpipe" is available but not hardware, so it gets the second.
    if (!probe.available)
        lines << QStringLiteral("この環境では OpenGL を使えません。");
    else if (!probe.hardware)
        lines << QStringLiteral("OpenGL はソフトウェアで動いています (%1)。GPU による描画は使えません。")
                     .arg(probe.renderer);
    else
        lines << QStringLiteral("GPU: %1").arg(probe.renderer);
    lines << QStringLiteral("描画方法の変更は次回の起動から有効になります。");
    m_rendererNote->setText(lines.join(QLatin1Char('\n')));
}

PlayerSettings PlayerOptionsDialog::values() const
{
    return {m_volume->value(), m_mute->isChecked(), m_hwdec->isChecked(),
            m_openGl->isChecked() ? VideoRenderer::OpenGl : VideoRenderer::Software};
}

QString aboutPlayerText(const QString &component, const QString &mpvVersion, const QString &ffmpegVersion,
                        const QString &renderer)
{
    // The name, a blank line, then one line for each version; the drawing line is added only when
    // a renderer is given.
    QString text = component + QStringLiteral("\n\n") + mpvVersion + QLatin1Char('\n') + ffmpegVersion;
    if (!renderer.isEmpty())
        text += QStringLiteral("\n映像の描画: ") + renderer;
    return text;
}

void showAboutDialog(const QString &title, const QString &text, QWidget *parent)
{
    // The box lives on the stack and exec() blocks until it is closed; its label, buttons and
    // layout are destroyed with it on return.
    QDialog box(parent);
    box.setWindowTitle(title);
    auto *label = new QLabel(text, &box);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace soramine::media
