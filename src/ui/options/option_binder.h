#pragma once
// Binds option widgets to the options model by control name, both ways. A
// numeric field gets its key filter and is checked when it is about to lose
// the focus: an invalid text shows the field's message and keeps the focus.
#include <QHash>
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace soramine {
class Prompt;
}
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::ui {

class OptionBinder : public QObject {
    Q_OBJECT
public:
    OptionBinder(settings::OptionsModel &options, Prompt &prompt, QObject *parent = nullptr);

    QCheckBox *bind(QCheckBox *box, const QString &name);
    QRadioButton *bind(QRadioButton *button, const QString &name);
    QLineEdit *bind(QLineEdit *edit, const QString &name);
    QComboBox *bind(QComboBox *combo, const QString &name);

    QWidget *widget(const QString &name) const { return m_widgets.value(name); }
    const QHash<QString, QWidget *> &widgets() const { return m_widgets; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh(const QString &name);
    void remember(QWidget *w, const QString &name);

    settings::OptionsModel &m_options;
    Prompt &m_prompt;
    QHash<QString, QWidget *> m_widgets;
    bool m_validating = false;
};

} // namespace soramine::ui
