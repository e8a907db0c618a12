#include "player_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    m_volumeText->setMinimumWidth(m_volumeText->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    connect(m_volume, &QSlider::valueChanged, this, [this](int v) { m_volumeText->setText(QString::number(v)); });
    m_mute = new QCheckBox(QStringLiteral("消音(&M)"), this);
    m_mute->setObjectName(QStringLiteral("mute"));
    m_hwdec = new QCheckBox(QStringLiteral("ハードウェアデコードを使う(&H)"), this);
    m_hwdec->setObjectName(QStringLiteral("hwdec"));

    auto *volumeRow = new QHBoxLayout;
    volumeRow->addWidget(m_volume, 1);
    volumeRow->addWidget(m_volumeText);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("音量(&V)"), volumeRow);
    form->addRow(QString(), m_mute);
    form->addRow(QString(), m_hwdec);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setValues({});
}

void PlayerOptionsDialog::setValues(const PlayerSettings &values)
{
    m_volume->setValue(values.volume);
    m_volumeText->setText(QString::number(m_volume->value()));
    m_mute->setChecked(values.muted);
    m_hwdec->setChecked(values.hardwareDecoding);
}

PlayerSettings PlayerOptionsDialog::values() const
{
    return {m_volume->value(), m_mute->isChecked(), m_hwdec->isChecked()};
}

QString AboutPlayerText(const QString &component, const QString &mpvVersion, const QString &ffmpegVersion)
{
    return component + QStringLiteral("\n\n") + mpvVersion + QLatin1Char('\n') + ffmpegVersion;
}

void ShowAboutBox(const QString &title, const QString &text, QWidget *parent)
{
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
