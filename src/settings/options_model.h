#pragma once
// Every profile option of the main window, held by its control name: check
// boxes (state 0/1, 2 greyed), option buttons (selected or not, exclusive
// within their group), text boxes and combo boxes (selected index). Widgets
// bind to it; the slideshow reads a value at the moment it needs it, so a
// changed option applies from the next step. Controls keep the main window's
// control order, the order in which profiles load and save them.
#include "settings/option_keys.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace soramine::settings {

struct OptionControl {
    QString name;
    ControlKind kind;
    QString group;       // option buttons: the exclusive group they belong to
    QStringList entries; // combo boxes
    // Current value: the text of a text box; "0"/"1"/"2" of a check box;
    // "True"/"False" of an option button; the index of a combo box ("-1": none).
    QString text;
    int number = 0;
};

class OptionsModel : public QObject {
    Q_OBJECT
public:
    explicit OptionsModel(QObject *parent = nullptr);

    // The controls with their design values, in control order.
    const std::vector<OptionControl> &controls() const { return m_controls; }
    bool has(const QString &name) const { return m_index.contains(name); }
    ControlKind kind(const QString &name) const { return control(name).kind; }
    void resetToDesignValues();

    // Check boxes.
    int checkState(CheckKey key) const { return checkStateByName(key); }
    bool isChecked(CheckKey key) const { return checkState(key) == 1; }
    void setCheckState(CheckKey key, int state) { setCheckStateByName(key, state); }
    void setChecked(CheckKey key, bool on) { setCheckState(key, on ? 1 : 0); }

    // Option buttons. Selecting one deselects the others of its group.
    bool isSelected(OptionButtonKey key) const { return isSelectedByName(key); }
    void setSelected(OptionButtonKey key, bool selected) { setSelectedByName(key, selected); }

    // Text boxes.
    QString text(TextKey key) const { return textByName(key); }
    void setText(TextKey key, const QString &text) { setTextByName(key, text); }

    // Combo boxes.
    int comboIndex(ComboKey key) const { return comboIndexByName(key); }
    int comboCount(ComboKey key) const { return static_cast<int>(comboEntriesByName(key).size()); }
    QStringList comboEntries(ComboKey key) const { return comboEntriesByName(key); }
    void setComboIndex(ComboKey key, int index) { setComboIndexByName(key, index); }

    // The same by a control's name, for what goes over every control (the
    // settings pages' binder, the profiles): the name comes from controls()
    // or a widget's object name, never from a literal.
    int checkStateByName(const QString &name) const { return control(name).number; }
    void setCheckStateByName(const QString &name, int state);
    bool isSelectedByName(const QString &name) const { return control(name).number != 0; }
    void setSelectedByName(const QString &name, bool selected);
    QString textByName(const QString &name) const { return control(name).text; }
    void setTextByName(const QString &name, const QString &text);
    int comboIndexByName(const QString &name) const { return control(name).number; }
    QStringList comboEntriesByName(const QString &name) const { return control(name).entries; }
    void setComboIndexByName(const QString &name, int index);

    // The value as a profile stores it: check box "0"/"1", option button
    // "True"/"False", text as typed, combo index ("-1" when none).
    QString storedValue(const QString &name) const;
    // Applies a stored value as the user setting it would. Returns false (and
    // changes nothing) when the text cannot be converted to the control's kind
    // or a combo index is not below the number of entries.
    bool applyStoredValue(const QString &name, const QString &value);

Q_SIGNALS:
    // A control's value changed (by the user, a profile or the program).
    void valueChanged(const QString &name);

private:
    const OptionControl &control(const QString &name) const;
    OptionControl &control(const QString &name);
    void addCheck(CheckKey key, int state);
    void addOption(OptionButtonKey key, const QString &group, bool selected);
    void addText(TextKey key, const QString &text);
    void addCombo(ComboKey key, const QStringList &entries, int index);
    void add(OptionControl control);
    void assign(OptionControl &c, const QString &text, int number);

    std::vector<OptionControl> m_controls;
    std::vector<OptionControl> m_design;
    QHash<QString, size_t> m_index;
};

// The captions of the file-function page's lists.
QStringList functionEntries();
QStringList functionOperationEntries();
QStringList fixFormLocationEntries();

} // namespace soramine::settings
