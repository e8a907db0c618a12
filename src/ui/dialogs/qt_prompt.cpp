/*
 * Translates prompt requests into Qt message and input boxes and the pressed button back into a
 * PromptAnswer. Both calls block in a nested event loop until the user answers, so timers and
 * other events can run meanwhile. The button captions come from Qt itself, which is why the
 * Japanese translation is installed separately.
 */
#include "ui/dialogs/qt_prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace soramine::ui {

// Error and Critical share one Qt icon. The return after the switch serves values outside the
// enumerators; leaving out a default label lets compilers warn when a new enumerator is not
// handled.
static QMessageBox::Icon iconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Error:
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

static QMessageBox::StandardButton buttonOf(PromptAnswer a)
{
    switch (a) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

PromptAnswer QtPrompt::show(const PromptBox &box)
{
    QMessageBox::StandardButtons buttons;
    switch (box.buttons) {
    case PromptButtons::Ok: buttons = QMessageBox::Ok; break;
    case PromptButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case PromptButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox mb(iconOf(box.icon), box.title, box.text, buttons, QApplication::activeWindow());
    // A default answer whose button is not in the box has no effect here, and Qt then picks the
    // default button itself.
    mb.setDefaultButton(buttonOf(box.defaultAnswer));
    switch (mb.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default:
        // Closing the box with Escape or the close box answers as its cancel
        // button would, or OK when it has only that.
        return box.buttons == PromptButtons::Ok   ? PromptAnswer::Ok
            : box.buttons == PromptButtons::YesNo ? PromptAnswer::No
                                                  : PromptAnswer::Cancel;
    }
}

QString QtPrompt::input(const InputRequest &request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.title, request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // Cancelling gives a null string. isEmpty() is true for that as well as for an accepted blank
    // entry.
    return ok ? text : QString();
}

void installJapaneseTranslation()
{
    // Installing a translator does not transfer ownership, so the application object is made its
    // parent. That object must therefore exist before this is called.
    auto *translator = new QTranslator(qApp);
    // The locale makes Qt look for qtbase_ja_JP and then for less specific names such as
    // qtbase_ja. If none loads, the standard texts stay as they were.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace soramine::ui
