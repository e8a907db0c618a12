#pragma once
// The one way the program talks to the user in boxes: message boxes and the
// input box. The window implementation lives in ui/; tests use ScriptedPrompt.
#include <QString>
#include <QStringList>
#include <QList>
#include <deque>

namespace soramine::platform {

inline const QString kProgramTitle = QStringLiteral("ソラミネ");

enum class PromptIcon { None, Information, Exclamation, Error, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct PromptBox {
    QString text;
    QString title = kProgramTitle;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultAnswer = PromptAnswer::Ok;
};

struct InputRequest {
    QString prompt;
    QString title = kProgramTitle;
    QString defaultText;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual PromptAnswer show(const PromptBox &box) = 0;
    // Returns the text typed; an empty text when the user cancelled.
    virtual QString input(const InputRequest &request) = 0;

    // Convenience: a box with one OK button and the program's title.
    void message(const QString &text, PromptIcon icon, const QString &title = kProgramTitle)
    {
        show(PromptBox{text, title, icon, PromptButtons::Ok, PromptAnswer::Ok});
    }
};

// Records every box and answers from a script; a box with no scripted answer
// gets its default button, an input with no scripted answer is cancelled.
class ScriptedPrompt : public Prompt {
public:
    PromptAnswer show(const PromptBox &box) override;
    QString input(const InputRequest &request) override;

    void answer(PromptAnswer a) { m_answers.push_back(a); }
    void type(const QString &text) { m_inputs.push_back(text); }

    const QList<PromptBox> &boxes() const { return m_boxes; }
    const QList<InputRequest> &inputs() const { return m_requests; }
    QStringList texts() const;
    void clear()
    {
        m_boxes.clear();
        m_requests.clear();
    }

private:
    QList<PromptBox> m_boxes;
    QList<InputRequest> m_requests;
    std::deque<PromptAnswer> m_answers;
    std::deque<QString> m_inputs;
};

// For end-to-end tests: when SORAMINE_PROMPT_LOG names a file, every box is
// appended to it (one line, fields separated by tabs, line breaks as "\n")
// instead of being shown, and answered from SORAMINE_PROMPT_ANSWERS: a file
// with one answer per line ("Ok", "Cancel", "Yes", "No" or "text:..." for an
// input box), used in order.
class LoggingPrompt : public Prompt {
public:
    LoggingPrompt(QString logPath, const QString &answersPath);
    PromptAnswer show(const PromptBox &box) override;
    QString input(const InputRequest &request) override;

private:
    void append(const QString &line);
    QString nextAnswer();
    QString m_logPath;
    QStringList m_answers;
};

QString promptIconName(PromptIcon icon);
QString promptAnswerName(PromptAnswer answer);

} // namespace soramine::platform
