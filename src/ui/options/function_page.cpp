/*
 * Edits numbered file functions through the options model: the buttons read number, operation and
 * path from the model, and the store keeps the result as "code|path" under the number. A change of
 * the number in the model loads operation and path from the store again, so unsaved edits of the
 * previous number are replaced. Choosing a path only fills the path option and remembers a
 * starting folder; nothing is stored as a function until saveFunction runs. The Qt dialogs at the
 * end implement the chooser interface, where an empty string means cancelled.
 */
#include "function_page.h"

#include "input/file_functions/file_function_texts.h"
#include "input/file_functions/file_functions.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "ui/options/option_pages.h"

#include <QFileDialog>
#include <QPushButton>

namespace soramine::ui {

namespace {
constexpr settings::ComboKey kNumber = opt::cmbFunction;
constexpr settings::ComboKey kOperation = opt::cmbFunction_Operate;
constexpr settings::TextKey kPath = opt::txtFunction_Path;
} // namespace

FunctionPage::FunctionPage(OptionPages &pages, settings::OptionsModel &options, settings::SettingsStore &store,
                           platform::Prompt &prompt, FunctionPathDialogs &dialogs, QObject *parent)
    : QObject(parent), m_options(options), m_store(store), m_prompt(prompt), m_dialogs(dialogs)
{
    connect(&m_options, &settings::OptionsModel::valueChanged, this, [this](const QString &name) {
        if (kNumber == name && !m_showing)
            showFunction();
    });
    // The indexes are read at the click, not when connecting, so the save acts on the choice of
    // that moment.
    if (QPushButton *save = pages.functionSaveButton())
        connect(save, &QPushButton::clicked, this,
                [this] { saveFunction(m_options.comboIndex(kNumber), m_options.comboIndex(kOperation)); });
    if (QPushButton *path = pages.functionPathButton())
        connect(path, &QPushButton::clicked, this, [this] { choosePath(); });
}

void FunctionPage::initFunctionPage()
{
    // While the flag is set, a reported change of the number loads nothing. The call at the end
    // then shows function 0 whether or not the model reported a change.
    m_showing = true;
    m_options.setComboIndex(kOperation, 0);
    m_options.setComboIndex(kNumber, 0);
    m_showing = false;
    showFunction();
}

void FunctionPage::showFunction()
{
    const int number = m_options.comboIndex(kNumber);
    if (number < 0 || number > 9)
        return;
    const input::StoredFunction stored =
        input::splitFunctionValue(m_store.getValue(settings::key::FileFunctions.name(), QString::number(number)));
    // The exact code: a stored "cp" is no operation of the page.
    m_options.setComboIndex(kOperation, static_cast<int>(input::functionFromCode(stored.code)));
    m_options.setText(kPath, stored.path);
}

void FunctionPage::saveFunction(int number, int operation)
{
    // Checked before the cast, so that no index outside 0 to 4 becomes an operation. Numbers 0 to
    // 9 give the keys "0" to "9".
    if (number < 0 || number > 9 || operation < 0 || operation > 4)
        return;
    const auto op = static_cast<input::FunctionOperation>(operation);
    const QString key = QString::number(number);
    if (op == input::FunctionOperation::None) {
        m_options.setText(kPath, QString());
        m_store.deleteKey(settings::key::FileFunctions.name(), key);
    } else {
        // Delete needs no path: the text is emptied first, so the value built below ends after the
        // "|". The other operations stop here on an empty path, before the store is touched.
        if (op == input::FunctionOperation::Delete)
            m_options.setText(kPath, QString());
        else if (m_options.text(kPath).isEmpty()) {
            m_prompt.message(input::kPathRequired, platform::PromptIcon::Error);
            return;
        }
        m_store.setValue(settings::key::FileFunctions.name(), key,
                         input::functionCode(op) + QLatin1Char('|') + m_options.text(kPath));
    }
    // Reached after a removal as well as after a new value; a refused path has returned before.
    if (!m_store.save())
        settings::warnSettingsNotSaved(m_store, m_prompt);
}

void FunctionPage::choosePath()
{
    // Programs and folders share this one remembered starting folder.
    const QString initial = m_store.read(settings::key::InitDirFunctionOpen);
    if (m_options.comboIndex(kOperation) == static_cast<int>(input::FunctionOperation::Start)) {
        FunctionPathDialogs::ProgramRequest request;
        request.title = input::kChooseFileTitle;
        request.initialFolder = initial;
        request.fileName = m_options.text(kPath);
        request.filters = {input::kProgramFilterExe, input::kProgramFilterAll};
        // Programs here have no extension: all files are shown first.
        request.selectedFilter = input::kProgramFilterAll;
        const QString chosen = m_dialogs.chooseProgram(request);
        // A cancel returns before the path or the remembered folder changes.
        if (chosen.isEmpty())
            return;
        m_options.setText(kPath, chosen);
        m_store.write(settings::key::InitDirFunctionOpen, platform::getFolderName(chosen));
        return;
    }
    QString folder = m_dialogs.chooseFolder(input::kChooseFolderTitle, initial);
    if (folder.isEmpty())
        return;
    // Done before both uses below, so the path and the remembered folder get the same text.
    platform::ensureTrailingSlash(folder);
    m_options.setText(kPath, folder);
    m_store.write(settings::key::InitDirFunctionOpen, folder);
}

QString QtFunctionPathDialogs::chooseProgram(const ProgramRequest &request)
{
    QFileDialog dialog(m_parent, request.title, request.initialFolder);
    dialog.setObjectName(QStringLiteral("CD"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "*.*" asks for a name with a dot here; all files means "*". The
    // captions stay as written, the patterns in the last brackets are hidden.
    QStringList filters;
    for (const QString &caption : request.filters) {
        // "Programs (*.exe)" has its last bracket at 9, which gives the pattern "*.exe" and the
        // filter "Programs (*.exe) (*.exe)". A caption without a bracket gets "*".
        const qsizetype open = caption.lastIndexOf(QLatin1Char('('));
        QString patterns = open >= 0 ? caption.mid(open + 1).chopped(1) : QStringLiteral("*");
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters << caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    // Looked up among the captions, since the filters carry an added bracket and would not match.
    // Both lists have the same order, so the index fits either.
    const qsizetype selected = request.filters.indexOf(request.selectedFilter);
    if (selected >= 0)
        dialog.selectNameFilter(filters.at(selected));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string, not an invalid access, should the list be empty.
    return dialog.selectedFiles().value(0);
}

QString QtFunctionPathDialogs::chooseFolder(const QString &title, const QString &initialFolder)
{
    QFileDialog dialog(m_parent, title, initialFolder);
    dialog.setObjectName(QStringLiteral("CD"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace soramine::ui
