/*
 * Asks the user through modal Qt dialogs over the active window and translates between the
 * program's prompt values and Qt's. A message box goes through iconOf() and buttonOf() on the way
 * in, and the clicked button is turned back into an answer on the way out. No state is kept
 * between calls, and each call returns when its dialog has closed. The Japanese texts of Qt's own
 * buttons are installed separately, once the application object exists.
 */
#include "ui/dialogs/qt_prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace soramine::ui {

static QMessageBox::Icon iconOf(platform::PromptIcon icon)
{
    switch (icon) {
    case platform::PromptIcon::None: return QMessageBox::NoIcon;
    case platform::PromptIcon::Information: return QMessageBox::Information;
    case platform::PromptIcon::Exclamation: return QMessageBox::Warning;
    case platform::PromptIcon::Error:
    case platform::PromptIcon::Critical: return QMessageBox::Critical;
    case platform::PromptIcon::Question: return QMessageBox::Question;
    }
    // Reached by a value outside the enumerators; with no default label above, a compiler can
    // report a newly added one.
    return QMessageBox::NoIcon;
}

static QMessageBox::StandardButton buttonOf(platform::PromptAnswer a)
{
    switch (a) {
    case platform::PromptAnswer::Ok: return QMessageBox::Ok;
    case platform::PromptAnswer::Cancel: return QMessageBox::Cancel;
    case platform::PromptAnswer::Yes: return QMessageBox::Yes;
    case platform::PromptAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

platform::PromptAnswer QtPrompt::show(const platform::PromptBox &box)
{
    QMessageBox::StandardButtons buttons;
    switch (box.buttons) {
    case platform::PromptButtons::Ok: buttons = QMessageBox::Ok; break;
    case platform::PromptButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case platform::PromptButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case platform::PromptButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox mb(iconOf(box.icon), box.title, box.text, buttons, QApplication::activeWindow());
    // A default answer whose button is not in the box has no effect, and Qt chooses the default
    // itself.
    mb.setDefaultButton(buttonOf(box.defaultAnswer));
    // The reverse of buttonOf(): a new answer has to be added in both places.
    switch (mb.exec()) {
    case QMessageBox::Ok: return platform::PromptAnswer::Ok;
    case QMessageBox::Yes: return platform::PromptAnswer::Yes;
    case QMessageBox::No: return platform::PromptAnswer::No;
    case QMessageBox::Cancel: return platform::PromptAnswer::Cancel;
    default:
        // Closing the box with Escape or the close box answers as its cancel
        // button would, or OK when it has only that.
        return box.buttons == platform::PromptButtons::Ok   ? platform::PromptAnswer::Ok
            : box.buttons == platform::PromptButtons::YesNo ? platform::PromptAnswer::No
                                                            : platform::PromptAnswer::Cancel;
    }
}

QString QtPrompt::input(const platform::InputRequest &request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.title, request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // Cancelling and confirming an empty field both give an empty string, so isEmpty() does not
    // tell them apart.
    return ok ? text : QString();
}

void installJapaneseTranslation()
{
    // Installing does not pass ownership, so the application is made the parent and keeps the
    // translator alive for as long as its texts are needed.
    auto *translator = new QTranslator(qApp);
    // The locale is fixed, whatever the system uses; names such as qtbase_ja.qm are tried. If none
    // loads, the translator is deleted and Qt's texts stay as they were.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace soramine::ui
