#pragma once
#include "platform/prompt.h"

class QWidget;

namespace soramine::ui {

// Message boxes and the input box as dialogs, over the active window.
class QtPrompt : public Prompt {
public:
    PromptAnswer show(const PromptBox &box) override;
    QString input(const InputRequest &request) override;
};

// Loads Qt's own Japanese texts for the standard buttons (キャンセル, はい, いいえ).
void installJapaneseTranslation();

} // namespace soramine::ui
