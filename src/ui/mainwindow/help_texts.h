#pragma once
#include <QString>

namespace soramine::ui {

// The short help shown in what's-this mode for an option control or a
// toolbar button (by control name, or "tbr_" and the button's key); empty
// when there is none.
QString WhatsThisText(const QString &name);

} // namespace soramine::ui
