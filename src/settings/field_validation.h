#pragma once
// The rules of the numeric option fields: which keys a field accepts while
// typing, and whether its text is valid when it is about to lose the focus.
#include <QString>
#include <optional>

namespace soramine::settings {

// Whether a typed character is accepted by the field's key filter
// (backspace always is). Fields without a filter accept everything.
bool fieldAcceptsKey(const QString &field, QChar key);

// Whether the field is one of the checked numeric fields.
bool isValidatedField(const QString &field);

// The field's number when the check accepts its text; nothing when it
// refuses it, and for a field that is not checked.
std::optional<double> fieldNumber(const QString &field, const QString &text);

// Empty when the text is valid for the field; otherwise the two-line message
// (what is wrong, a line break, the allowed values).
QString validateField(const QString &field, const QString &text);

} // namespace soramine::settings
