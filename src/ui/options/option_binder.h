#pragma once
// Binds option widgets to the options model by control name, both ways. A
// numeric field gets its key filter and is checked when it is about to lose
// the focus: an invalid text shows the field's message and keeps the focus.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::ui {

class OptionBinder : public QObject {
    Q_OBJECT
public:
    OptionBinder(settings::OptionsModel &options, platform::Prompt &prompt, QObject *parent = nullptr);

    QCheckBox *bind(QCheckBox *box, const QString &name);
    QRadioButton *bind(QRadioButton *button, const QString &name);
    QLineEdit *bind(QLineEdit *edit, const QString &name);
    QComboBox *bind(QComboBox *combo, const QString &name);

    QWidget *widget(const QString &name) const { return m_widgets.value(name); }
    const QHash<QString, QWidget *> &widgets() const { return m_widgets; }

    // Checks the numeric field that has the keyboard focus as if it were
    // losing it: an invalid text shows the field's message and the focus stays
    // there. False when the text is invalid.
    bool checkFocusedField();
    // The first numeric field, in control order, whose text is invalid and
    // that the user can change (enabled within `scope`); null when there is none.
    // Texts that a profile loads are not checked as they load.
    QLineEdit *firstInvalidField(const QWidget *scope) const;
    // Shows the field's message when its text is invalid and puts the focus
    // back into it. False when the text is invalid.
    bool checkField(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh(const QString &name);
    void remember(QWidget *w, const QString &name);

    settings::OptionsModel &m_options;
    platform::Prompt &m_prompt;
    QHash<QString, QWidget *> m_widgets;
    QStringList m_order; // the bound names in control order
    bool m_validating = false;
};

} // namespace soramine::ui
