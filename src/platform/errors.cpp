/*
 * Maps error numbers to their Japanese texts and lays an error out as a critical prompt box, which
 * reportRuntimeError shows.
 */
#include "errors.h"

namespace soramine::platform {

QString errorDescription(int number)
{
    switch (number) {
    case ErrOverflow: return QStringLiteral("オーバーフローしました。");
    case ErrDivisionByZero: return QStringLiteral("0 で除算しました。");
    case ErrTypeMismatch: return QStringLiteral("型が一致しません。");
    case ErrFileNotFound: return QStringLiteral("ファイルが見つかりません。");
    case ErrPermissionDenied: return QStringLiteral("書き込みできません。");
    case ErrPathNotFound: return QStringLiteral("パスが見つかりません。");
    // ErrComponent and unknown numbers end here; a component's own text has to come through the
    // RuntimeError constructor, not fromNumber.
    default: return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

RuntimeError RuntimeError::fromNumber(int n) { return RuntimeError(n, errorDescription(n)); }

PromptBox runtimeErrorBox(const RuntimeError &error)
{
    PromptBox box;
    // No space before the number: an overflow reads "Error6", then its description on the next
    // line.
    box.text = QStringLiteral("Error") + QString::number(error.number) + QLatin1Char('\n') + error.description;
    box.title = QStringLiteral("Error-") + error.source;
    box.icon = PromptIcon::Critical;
    return box;
}

void reportRuntimeError(Prompt &prompt, const RuntimeError &error) { prompt.show(runtimeErrorBox(error)); }

} // namespace soramine::platform
