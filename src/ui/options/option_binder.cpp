/*
 * Keeps widgets and the options model in step by name: a widget's signal writes to the model, and
 * the model's valueChanged returns through refresh, which sets the widget with its signals blocked
 * so that the circle ends there. A widget is filled from the model before its signal is connected.
 * Validated fields also get this object as event filter, which drops unwanted keys and checks the
 * text when the focus leaves.
 */
#include "ui/options/option_binder.h"

#include "ui/common/help_texts.h"

#include "platform/prompt.h"
#include "settings/field_validation.h"
#include "settings/options_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace soramine::ui {

OptionBinder::OptionBinder(settings::OptionsModel &options, platform::Prompt &prompt, QObject *parent)
    : QObject(parent), m_options(options), m_prompt(prompt)
{
    connect(&m_options, &settings::OptionsModel::valueChanged, this, &OptionBinder::refresh);
}

// The widget must be in the map before refresh looks it up. Names have to be unique: a second
// widget of the same name takes the first one's place, which is then no longer refreshed.
void OptionBinder::remember(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    w->setWhatsThis(whatsThisText(name));
    m_widgets.insert(name, w);
    m_order.append(name);
    refresh(name);
}

QCheckBox *OptionBinder::bind(QCheckBox *box, const QString &name)
{
    remember(box, name);
    connect(box, &QCheckBox::stateChanged, this, [this, name](int state) {
        // The model counts 1 for checked and 2 for partly checked, the reverse of Qt's enum, so a
        // plain cast would swap them.
        m_options.setCheckStateByName(name, state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    });
    return box;
}

QRadioButton *OptionBinder::bind(QRadioButton *button, const QString &name)
{
    remember(button, name);
    connect(button, &QRadioButton::toggled, this, [this, name](bool on) {
        // Only the button that goes on is reported; the model then settles the others of its
        // group.
        if (on)
            m_options.setSelectedByName(name, true);
    });
    return button;
}

QLineEdit *OptionBinder::bind(QLineEdit *edit, const QString &name)
{
    remember(edit, name);
    connect(edit, &QLineEdit::textChanged, this, [this, name](const QString &t) { m_options.setTextByName(name, t); });
    if (settings::isValidatedField(name))
        edit->installEventFilter(this);
    return edit;
}

QComboBox *OptionBinder::bind(QComboBox *combo, const QString &name)
{
    {
        // The entries must be there before remember sets the index, and filling them must not look
        // like a choice.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(m_options.comboEntriesByName(name));
    }
    remember(combo, name);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, name](int i) { m_options.setComboIndexByName(name, i); });
    return combo;
}

void OptionBinder::refresh(const QString &name)
{
    QWidget *w = m_widgets.value(name);
    if (!w)
        return;
    const QSignalBlocker block(w);
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        const int s = m_options.checkStateByName(name);
        // The third state is offered only while the model holds it; otherwise a click could lead
        // to it.
        box->setTristate(s == 2);
        box->setCheckState(s == 1 ? Qt::Checked : s == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto *button = qobject_cast<QRadioButton *>(w)) {
        // Exclusive groups are kept by the model; the buttons only show it.
        button->setAutoExclusive(false);
        // Qt refuses to uncheck the checked button of an exclusive group, hence the switch off and
        // on around this line.
        button->setChecked(m_options.isSelectedByName(name));
        button->setAutoExclusive(true);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Setting an equal text would still move the cursor to the end, in the middle of typing.
        if (edit->text() != m_options.textByName(name))
            edit->setText(m_options.textByName(name));
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(m_options.comboIndexByName(name));
    }
}

bool OptionBinder::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    const QString name = edit->objectName();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only single printable characters are filtered, so Backspace, the arrows and shortcuts
        // pass. Pasted text does not come this way and is judged when the field is left.
        if (text.size() == 1 && text[0].isPrint() && !settings::fieldAcceptsKey(name, text[0]))
            return true; // dropped by the key filter
    } else if (event->type() == QEvent::FocusOut && !m_validating) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move of the focus to another control is checked, not a menu
        // or another window coming up.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        checkField(edit);
    }
    return false;
}

bool OptionBinder::checkField(QLineEdit *edit)
{
    const QString message = settings::validateField(edit->objectName(), edit->text());
    if (message.isEmpty())
        return true;
    // The box's own focus changes (it closes, the focus comes back) are no
    // leaving of the field.
    m_validating = true;
    m_prompt.message(message, platform::PromptIcon::Error);
    edit->setFocus(Qt::OtherFocusReason);
    m_validating = false;
    return false;
}

bool OptionBinder::checkFocusedField()
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Having the focus is not enough: the edit must be the very widget bound under its name, and a
    // validated one. Otherwise there is nothing to hold up.
    if (!edit || m_widgets.value(edit->objectName()) != edit || !settings::isValidatedField(edit->objectName()))
        return true;
    return checkField(edit);
}

QLineEdit *OptionBinder::firstInvalidField(const QWidget *scope) const
{
    for (const QString &name : m_order) {
        auto *edit = qobject_cast<QLineEdit *>(m_widgets.value(name));
        // isEnabledTo looks no higher than the scope, so a field still counts while something
        // above the scope is disabled.
        if (!edit || !settings::isValidatedField(name) || !edit->isEnabledTo(scope))
            continue;
        if (!settings::validateField(name, edit->text()).isEmpty())
            return edit;
    }
    return nullptr;
}

} // namespace soramine::ui
