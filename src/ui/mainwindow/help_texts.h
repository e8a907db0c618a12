#pragma once
#include <QString>

namespace soramine::ui {

// The short help shown in what's-this mode for an option control or a
// toolbar button (by control name, or "tbr_" and the button's key), as rich
// text that ends in a link to the manual's section on it (see
// ManualSection); empty when there is none.
QString WhatsThisText(const QString &name);

// The anchor of the manual's section that describes a control, a settings
// page ("fraTab0" to "fraTab7") or a menu item (by object name); empty when
// the manual has none for it.
QString ManualSection(const QString &name);

// Every anchor ManualSection answers (the manual's test checks each is there).
QStringList ManualSections();

} // namespace soramine::ui
