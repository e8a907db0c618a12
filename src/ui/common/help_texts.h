#pragma once
#include <QString>

namespace soramine::ui {

// The short help shown in what's-this mode for an option control (by control
// name), as rich
// text that ends in a link to the manual's section on it (see
// manualSection); empty when there is none.
QString whatsThisText(const QString &name);
// A what's-this text (plain) as rich text with the link to the manual's
// section on the control of that name (the toolbar buttons' texts are in the
// command table).
QString whatsThisWithLink(const QString &text, const QString &name);

// The anchor of the manual's section that describes a control, a settings
// page ("fraTab0" to "fraTab7") or a menu item (by object name); empty when
// the manual has none for it.
QString manualSection(const QString &name);

// Every anchor manualSection answers (the manual's test checks each is there).
QStringList manualSections();

} // namespace soramine::ui
