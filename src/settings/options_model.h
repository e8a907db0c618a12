#pragma once
// Every profile option of the main window, held by its control name: check
// boxes (state 0/1, 2 greyed), option buttons (selected or not, exclusive
// within their group), text boxes and combo boxes (selected index). Widgets
// bind to it; the slideshow reads a value at the moment it needs it, so a
// changed option applies from the next step. Controls keep the main window's
// control order, the order in which profiles load and save them.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace soramine::settings {

enum class ControlKind { CheckBox, OptionButton, TextBox, ComboBox };

struct OptionControl {
    QString name;
    ControlKind kind;
    QString group;        // option buttons: the exclusive group they belong to
    QStringList entries;  // combo boxes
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
    int checkState(const QString &name) const { return control(name).number; }
    bool isChecked(const QString &name) const { return checkState(name) == 1; }
    void setCheckState(const QString &name, int state);
    void setChecked(const QString &name, bool on) { setCheckState(name, on ? 1 : 0); }

    // Option buttons. Selecting one deselects the others of its group.
    bool isSelected(const QString &name) const { return control(name).number != 0; }
    void setSelected(const QString &name, bool selected);

    // Text boxes.
    QString text(const QString &name) const { return control(name).text; }
    void setText(const QString &name, const QString &text);

    // Combo boxes.
    int comboIndex(const QString &name) const { return control(name).number; }
    int comboCount(const QString &name) const { return static_cast<int>(control(name).entries.size()); }
    QStringList comboEntries(const QString &name) const { return control(name).entries; }
    void setComboIndex(const QString &name, int index);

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
    void addCheck(const QString &name, int state);
    void addOption(const QString &name, const QString &group, bool selected);
    void addText(const QString &name, const QString &text);
    void addCombo(const QString &name, const QStringList &entries, int index);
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
