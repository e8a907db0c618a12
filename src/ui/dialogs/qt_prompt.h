#pragma once
#include "platform/prompt.h"

class QWidget;

namespace soramine::ui {

// Message boxes and the input box as dialogs, over the active window.
class QtPrompt : public platform::Prompt {
public:
    platform::PromptAnswer show(const platform::PromptBox &box) override;
    QString input(const platform::InputRequest &request) override;
};

// Loads Qt's own Japanese texts for the standard buttons (キャンセル, はい, いいえ).
void installJapaneseTranslation();

} // namespace soramine::ui
