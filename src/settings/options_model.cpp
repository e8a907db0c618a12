#include "options_model.h"

#include <cmath>
#include <stdexcept>

namespace soramine::settings {

QStringList fixFormLocationEntries()
{
    return {QStringLiteral("下記の座標"), QStringLiteral("画面左上"), QStringLiteral("画面左下"),
            QStringLiteral("画面右上"), QStringLiteral("画面右下")};
}

QStringList functionEntries()
{
    QStringList out;
    for (int i = 0; i <= 9; ++i)
        out << QStringLiteral("機能") + QString::number(i);
    return out;
}

QStringList functionOperationEntries()
{
    return {QStringLiteral("（なし）"), QStringLiteral("コピー"), QStringLiteral("移動"),
            QStringLiteral("削除"), QStringLiteral("実行")};
}

OptionsModel::OptionsModel(QObject *parent) : QObject(parent)
{
    const QString sort = QStringLiteral("sort");
    const QString shiori = QStringLiteral("shiori");
    addText(QStringLiteral("txtMinutes"), QStringLiteral("10"));
    addOption(QStringLiteral("optNoSort"), sort, true);
    addOption(QStringLiteral("optSortByFileName"), sort, false);
    addOption(QStringLiteral("optSortRandom"), sort, false);
    for (const char *n : {"chkSortDescending", "chkSortFolderDepth", "chkSortRandom", "chkLoop"})
        addCheck(QString::fromLatin1(n), 0);
    addText(QStringLiteral("txtBackColor"), QStringLiteral("FFFFFF"));
    addOption(QStringLiteral("optNotSave"), shiori, false);
    addOption(QStringLiteral("optOverWrite"), shiori, true);
    for (const char *n : {"chkNotConfirmSaveShiori", "chkHideWithMouse", "chkAlwaysOnTop"})
        addCheck(QString::fromLatin1(n), 0);
    for (const char *n : {"chkMinWhenStart", "chkShowTaskTray", "chkShowTitlebar", "chkShowStatusbar"})
        addCheck(QString::fromLatin1(n), 1);
    for (const char *n : {"chkFixForm", "chkFixFormSize", "chkFixHeightWidthRate", "chkMaxHeight", "chkMaxWidth",
                          "chkStretchImage", "chkZoomImage"})
        addCheck(QString::fromLatin1(n), 0);
    addCombo(QStringLiteral("cmbFixFormLocation"), fixFormLocationEntries(), 0);
    addText(QStringLiteral("txtFixX"), QStringLiteral("0"));
    addText(QStringLiteral("txtFixY"), QStringLiteral("0"));
    addText(QStringLiteral("txtZoomImage"), QStringLiteral("1"));
    addText(QStringLiteral("txtMaxWidth"), QStringLiteral("100"));
    addText(QStringLiteral("txtMaxHeight"), QStringLiteral("100"));
    addText(QStringLiteral("txtBGM"), QString());
    addText(QStringLiteral("txtBGM_PlayCount"), QStringLiteral("0"));
    addText(QStringLiteral("txtBGM_StartingEntry"), QStringLiteral("1"));
    for (const char *n : {"chkBGM_Enable", "chkBGM_AutoPause", "chkBGM_RememberLastEntry"})
        addCheck(QString::fromLatin1(n), 0);
    for (const char *n : {"chkHotKey_Ctrl", "chkHotKey_Shift", "chkHotKey_Alt", "chkHotKey_Windows"})
        addCheck(QString::fromLatin1(n), 0);
    addCombo(QStringLiteral("cmbFunction"), functionEntries(), 0);
    addCombo(QStringLiteral("cmbFunction_Operate"), functionOperationEntries(), 0);
    addText(QStringLiteral("txtFunction_Path"), QString());
    addText(QStringLiteral("txtMp_FastForward"), QStringLiteral("2"));
    addText(QStringLiteral("txtMp_FastReverse"), QStringLiteral("0.5"));
    for (const char *n : {"chkMp_PlayMovie", "chkMp_PlayRealAudio", "chkMp_NextImmediately", "chkMp_PlayAll"})
        addCheck(QString::fromLatin1(n), 1);
    addCheck(QStringLiteral("chkUseSusiePlugin"), 0);
    m_design = m_controls;
}

void OptionsModel::addCheck(const QString &name, int state)
{
    m_index.insert(name, m_controls.size());
    m_controls.push_back(OptionControl{name, ControlKind::CheckBox, {}, {}, QString::number(state), state});
}

void OptionsModel::addOption(const QString &name, const QString &group, bool selected)
{
    m_index.insert(name, m_controls.size());
    m_controls.push_back(OptionControl{name, ControlKind::OptionButton, group, {},
                                       selected ? QStringLiteral("True") : QStringLiteral("False"), selected ? 1 : 0});
}

void OptionsModel::addText(const QString &name, const QString &text)
{
    m_index.insert(name, m_controls.size());
    m_controls.push_back(OptionControl{name, ControlKind::TextBox, {}, {}, text, 0});
}

void OptionsModel::addCombo(const QString &name, const QStringList &entries, int index)
{
    m_index.insert(name, m_controls.size());
    m_controls.push_back(OptionControl{name, ControlKind::ComboBox, {}, entries, QString::number(index), index});
}

const OptionControl &OptionsModel::control(const QString &name) const
{
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        throw std::out_of_range("unknown option control");
    return m_controls[*it];
}

OptionControl &OptionsModel::control(const QString &name)
{
    return const_cast<OptionControl &>(static_cast<const OptionsModel *>(this)->control(name));
}

void OptionsModel::assign(OptionControl &c, const QString &text, int number)
{
    if (c.text == text && c.number == number)
        return;
    c.text = text;
    c.number = number;
    Q_EMIT valueChanged(c.name);
}

void OptionsModel::resetToDesignValues()
{
    for (size_t i = 0; i < m_controls.size(); ++i)
        assign(m_controls[i], m_design[i].text, m_design[i].number);
}

void OptionsModel::setCheckState(const QString &name, int state)
{
    OptionControl &c = control(name);
    if (state < 0 || state > 2)
        state = state ? 1 : 0;
    assign(c, QString::number(state), state);
}

void OptionsModel::setSelected(const QString &name, bool selected)
{
    OptionControl &c = control(name);
    if (selected) {
        for (OptionControl &other : m_controls)
            if (&other != &c && other.kind == ControlKind::OptionButton && other.group == c.group)
                assign(other, QStringLiteral("False"), 0);
    }
    assign(c, selected ? QStringLiteral("True") : QStringLiteral("False"), selected ? 1 : 0);
}

void OptionsModel::setText(const QString &name, const QString &text)
{
    assign(control(name), text, 0);
}

void OptionsModel::setComboIndex(const QString &name, int index)
{
    OptionControl &c = control(name);
    if (index < -1 || index >= c.entries.size())
        return;
    assign(c, QString::number(index), index);
}

QString OptionsModel::storedValue(const QString &name) const
{
    return control(name).text;
}

// A numeric text as the 16-bit conversion reads it (blanks allowed around it).
static bool toShort(const QString &value, int *out)
{
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    if (!ok || d < -32768.5 || d >= 32767.5)
        return false;
    *out = static_cast<int>(std::nearbyint(d));
    return true;
}

bool OptionsModel::applyStoredValue(const QString &name, const QString &value)
{
    if (!has(name))
        return false;
    OptionControl &c = control(name);
    switch (c.kind) {
    case ControlKind::CheckBox: {
        int n = 0;
        if (!toShort(value, &n) || n < 0 || n > 2)
            return false;
        setCheckState(name, n);
        return true;
    }
    case ControlKind::OptionButton: {
        const QString v = value.trimmed();
        bool on;
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            on = true;
        else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            on = false;
        else {
            int n = 0;
            if (!toShort(v, &n))
                return false;
            on = n != 0;
        }
        setSelected(name, on);
        return true;
    }
    case ControlKind::TextBox:
        setText(name, value);
        return true;
    case ControlKind::ComboBox: {
        int n = 0;
        if (!toShort(value, &n))
            return false;
        if (n >= c.entries.size() || n < -1)
            return false;
        setComboIndex(name, n);
        return true;
    }
    }
    return false;
}

} // namespace soramine::settings
