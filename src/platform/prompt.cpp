/*
 * Answers message boxes and input requests without a window, from answers queued in memory or read
 * from a file. Both ways record what was asked and use up one answer per request, front first. The
 * in-memory one queues box answers and input texts separately; the file-based one draws both from
 * a single list, so its lines must follow the order in which the program asks.
 */
#include "prompt.h"

#include <QFile>

namespace soramine::platform {

PromptAnswer ScriptedPrompt::show(const PromptBox &box)
{
    m_boxes.append(box);
    if (m_answers.empty())
        return box.defaultAnswer;
    PromptAnswer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

QString ScriptedPrompt::input(const InputRequest &request)
{
    m_requests.append(request);
    if (m_inputs.empty())
        return QString();
    QString t = m_inputs.front();
    m_inputs.pop_front();
    return t;
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto &b : m_boxes)
        out << b.text;
    return out;
}

QString promptIconName(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QStringLiteral("none");
    case PromptIcon::Information: return QStringLiteral("information");
    case PromptIcon::Exclamation: return QStringLiteral("exclamation");
    case PromptIcon::Error: return QStringLiteral("error");
    case PromptIcon::Critical: return QStringLiteral("critical");
    case PromptIcon::Question: return QStringLiteral("question");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString promptAnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QStringLiteral("Ok");
    case PromptAnswer::Cancel: return QStringLiteral("Cancel");
    case PromptAnswer::Yes: return QStringLiteral("Yes");
    case PromptAnswer::No: return QStringLiteral("No");
    }
    return {};
}

LoggingPrompt::LoggingPrompt(QString logPath, const QString &answersPath) : m_logPath(std::move(logPath))
{
    QFile f(answersPath);
    // Empty lines are dropped and cannot stand for a default answer; a line holding a single space
    // is kept, trimmed to nothing by nextAnswer(), and can.
    if (!answersPath.isEmpty() && f.open(QIODevice::ReadOnly))
        m_answers = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

static QString escapeLine(QString s)
{
    // Backslashes go first: later, this would double the ones added below for line breaks and
    // tabs.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}

void LoggingPrompt::append(const QString &line)
{
    QFile f(m_logPath);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly)) {
        f.write(line.toUtf8());
        f.write("\n");
    }
}

QString LoggingPrompt::nextAnswer()
{
    if (m_answers.isEmpty())
        return QString();
    // Trimming also removes the "\r" of a file with Windows line ends, which would defeat the
    // exact comparisons in show().
    return m_answers.takeFirst().trimmed();
}

PromptAnswer LoggingPrompt::show(const PromptBox &box)
{
    // Stays when the line matches none of the four names; that line is used up all the same.
    PromptAnswer result = box.defaultAnswer;
    const QString a = nextAnswer();
    if (a == QLatin1String("Ok"))
        result = PromptAnswer::Ok;
    else if (a == QLatin1String("Cancel"))
        result = PromptAnswer::Cancel;
    else if (a == QLatin1String("Yes"))
        result = PromptAnswer::Yes;
    else if (a == QLatin1String("No"))
        result = PromptAnswer::No;
    // One arg() call with all four strings, so a "%1" inside a title or text is not replaced in
    // turn.
    append(QStringLiteral("box\t%1\t%2\t%3\t%4")
               .arg(promptIconName(box.icon), escapeLine(box.title), escapeLine(box.text), promptAnswerName(result)));
    return result;
}

QString LoggingPrompt::input(const InputRequest &request)
{
    QString a = nextAnswer();
    // "text:abc" gives "abc"; a line without the prefix is used up and counts as cancelled.
    QString result = a.startsWith(QLatin1String("text:")) ? a.mid(5) : QString();
    append(QStringLiteral("input\t%1\t%2\t%3")
               .arg(escapeLine(request.title), escapeLine(request.prompt), escapeLine(result)));
    return result;
}

} // namespace soramine::platform
