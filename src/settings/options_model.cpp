/*
 * Builds the table of option controls and makes every later change to it. The constructor fills a
 * vector in control order, a hash from name to position, and a copy of the starting values for
 * resetting. The setters find a control by name, bring the input into its stored form and end in
 * assign, the one place that overwrites a value and emits valueChanged. Profile texts enter
 * through applyStoredValue, which checks them by the control's kind before calling the same
 * setters.
 */
#include "settings/options_model.h"

#include <cmath>
#include <stdexcept>

namespace soramine::settings {

// The order must match FixedLocation, which fixedLocationOf casts from the list position: 0 is
// Coordinates, 4 is BottomRight. Moving an entry would also change what stored indexes mean.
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
    return {QStringLiteral("（なし）"), QStringLiteral("コピー"), QStringLiteral("移動"), QStringLiteral("削除"),
            QStringLiteral("実行")};
}

OptionsModel::OptionsModel(QObject *parent) : QObject(parent)
{
    const QString sort = QStringLiteral("sort");
    const QString bookmark = QStringLiteral("bookmark");
    addText(opt::txtMinutes, QStringLiteral("10"));
    addOption(opt::optNoSort, sort, true);
    addOption(opt::optSortByFileName, sort, false);
    addOption(opt::optSortRandom, sort, false);
    addCheck(opt::chkSortDescending, 0);
    addCheck(opt::chkSortFolderDepth, 0);
    addCheck(opt::chkSortRandom, 0);
    addCheck(opt::chkLoop, 0);
    addText(opt::txtBackColor, QStringLiteral("FFFFFF"));
    addOption(opt::optNotSave, bookmark, false);
    addOption(opt::optOverWrite, bookmark, true);
    addCheck(opt::chkNotConfirmSaveShiori, 0);
    addCheck(opt::chkHideWithMouse, 0);
    addCheck(opt::chkAlwaysOnTop, 0);
    addCheck(opt::chkMinWhenStart, 1);
    addCheck(opt::chkShowTaskTray, 1);
    addCheck(opt::chkShowTitlebar, 1);
    addCheck(opt::chkShowStatusbar, 1);
    addCheck(opt::chkViewerKeys, 1);
    addCheck(opt::chkPlayAnimation, 1);
    addCheck(opt::chkFixForm, 0);
    addCheck(opt::chkFixFormSize, 0);
    addCheck(opt::chkFixHeightWidthRate, 0);
    addCheck(opt::chkMaxHeight, 0);
    addCheck(opt::chkMaxWidth, 0);
    addCheck(opt::chkStretchImage, 0);
    addCheck(opt::chkZoomImage, 0);
    addCombo(opt::cmbFixFormLocation, fixFormLocationEntries(), 0);
    addText(opt::txtFixX, QStringLiteral("0"));
    addText(opt::txtFixY, QStringLiteral("0"));
    addText(opt::txtZoomImage, QStringLiteral("1"));
    addText(opt::txtMaxWidth, QStringLiteral("100"));
    addText(opt::txtMaxHeight, QStringLiteral("100"));
    addText(opt::txtBGM, QString());
    addText(opt::txtBGM_PlayCount, QStringLiteral("0"));
    addText(opt::txtBGM_StartingEntry, QStringLiteral("1"));
    addCheck(opt::chkBGM_Enable, 0);
    addCheck(opt::chkBGM_AutoPause, 0);
    addCheck(opt::chkBGM_RememberLastEntry, 0);
    addCheck(opt::chkHotKey_Ctrl, 0);
    addCheck(opt::chkHotKey_Shift, 0);
    addCheck(opt::chkHotKey_Alt, 0);
    addCheck(opt::chkHotKey_Windows, 0);
    addCombo(opt::cmbFunction, functionEntries(), 0);
    addCombo(opt::cmbFunction_Operate, functionOperationEntries(), 0);
    addText(opt::txtFunction_Path, QString());
    addText(opt::txtMp_FastForward, QStringLiteral("2"));
    addText(opt::txtMp_FastReverse, QStringLiteral("0.5"));
    addCheck(opt::chkMp_PlayMovie, 1);
    addCheck(opt::chkMp_PlayRealAudio, 1);
    addCheck(opt::chkMp_NextImmediately, 1);
    addCheck(opt::chkMp_PlayAll, 1);
    addCheck(opt::chkUseSusiePlugin, 0);
    // Must follow the last add call: resetToDesignValues pairs the two vectors by position, so a
    // control added later would have no design entry.
    m_design = m_controls;
}

void OptionsModel::add(OptionControl control)
{
    // Done before the push, while the size is still the new control's position and its name has
    // not been moved away.
    m_index.insert(control.name, m_controls.size());
    m_controls.push_back(std::move(control));
}

void OptionsModel::addCheck(CheckKey key, int state)
{
    add(OptionControl{key, ControlKind::CheckBox, {}, {}, QString::number(state), state});
}

void OptionsModel::addOption(OptionButtonKey key, const QString &group, bool selected)
{
    add(OptionControl{key,
                      ControlKind::OptionButton,
                      group,
                      {},
                      selected ? QStringLiteral("True") : QStringLiteral("False"),
                      selected ? 1 : 0});
}

void OptionsModel::addText(TextKey key, const QString &text)
{
    add(OptionControl{key, ControlKind::TextBox, {}, {}, text, 0});
}

void OptionsModel::addCombo(ComboKey key, const QStringList &entries, int index)
{
    add(OptionControl{key, ControlKind::ComboBox, {}, entries, QString::number(index), index});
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
    // Setting a value that is already there emits nothing, so a listener that writes the same
    // value back does not start an endless round.
    if (c.text == text && c.number == number)
        return;
    c.text = text;
    c.number = number;
    // Comes after both fields are written, so a slot that reads the model sees the new value.
    Q_EMIT valueChanged(c.name);
}

void OptionsModel::resetToDesignValues()
{
    // Bypasses the group handling of setSelectedByName, which is not needed because the design
    // values have exactly one selected button per group.
    for (size_t i = 0; i < m_controls.size(); ++i)
        assign(m_controls[i], m_design[i].text, m_design[i].number);
}

void OptionsModel::setCheckStateByName(const QString &name, int state)
{
    OptionControl &c = control(name);
    // Any number outside 0 to 2 is nonzero and so becomes 1: both -1 and 7 end as checked.
    if (state < 0 || state > 2)
        state = state ? 1 : 0;
    assign(c, QString::number(state), state);
}

void OptionsModel::setSelectedByName(const QString &name, bool selected)
{
    OptionControl &c = control(name);
    // The rest of the group is switched off before the new button is set. Deselecting a button
    // touches no other, so a group can end with none selected.
    if (selected) {
        for (OptionControl &other : m_controls)
            if (&other != &c && other.kind == ControlKind::OptionButton && other.group == c.group)
                assign(other, QStringLiteral("False"), 0);
    }
    assign(c, selected ? QStringLiteral("True") : QStringLiteral("False"), selected ? 1 : 0);
}

void OptionsModel::setTextByName(const QString &name, const QString &text) { assign(control(name), text, 0); }

void OptionsModel::setComboIndexByName(const QString &name, int index)
{
    OptionControl &c = control(name);
    // -1 stands for no entry and is accepted; other positions off the list are ignored without a
    // signal.
    if (index < -1 || index >= c.entries.size())
        return;
    assign(c, QString::number(index), index);
}

QString OptionsModel::storedValue(const QString &name) const { return control(name).text; }

// A numeric text as the 16-bit conversion reads it (blanks allowed around it).
static bool toShort(const QString &value, int *out)
{
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    // The bounds follow rounding with halves to even: -32768.5 rounds to -32768 and still fits,
    // while 32767.5 would round to 32768 and is refused. Within them, 2.5 reads as 2 and 3.5 as 4.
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
        // Stricter than the setter, which would turn 3 into 1: here 3 is refused and the control
        // keeps its state.
        if (!toShort(value, &n) || n < 0 || n > 2)
            return false;
        setCheckStateByName(name, n);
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
            // Numbers are accepted besides the two words: -1 is on, 0 is off, and 0.4 rounds to 0
            // and is off.
            on = n != 0;
        }
        setSelectedByName(name, on);
        return true;
    }
    case ControlKind::TextBox: setTextByName(name, value); return true;
    case ControlKind::ComboBox: {
        int n = 0;
        if (!toShort(value, &n))
            return false;
        // Tested here because the setter ignores a bad index silently, and the caller would get
        // true although nothing changed.
        if (n >= c.entries.size() || n < -1)
            return false;
        setComboIndexByName(name, n);
        return true;
    }
    }
    return false;
}

} // namespace soramine::settings
