#pragma once
// The file-function frame of the hot-key page ("機能の設定"): shows the
// stored function of the chosen number, stores or removes it with
// "登録(&E)", and chooses its folder or program with "...". Its three
// controls are option controls of the model; the functions themselves live
// in the settings section "Function".
#include <QObject>
#include <QString>
#include <QStringList>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::settings {
class OptionsModel;
class SettingsStore;
} // namespace soramine::settings

namespace soramine::ui {

class OptionPages;

// The path chooser's dialogs (Qt's file dialog in the program, a script in tests).
class FunctionPathDialogs {
public:
    virtual ~FunctionPathDialogs() = default;
    struct ProgramRequest {
        QString title;
        QString initialFolder;
        QString fileName;
        QStringList filters;    // captions as shown
        QString selectedFilter; // one of them
    };
    // The chosen file; empty when cancelled.
    virtual QString chooseProgram(const ProgramRequest &request) = 0;
    // The chosen folder; empty when cancelled.
    virtual QString chooseFolder(const QString &title, const QString &initialFolder) = 0;
};

class QtFunctionPathDialogs : public FunctionPathDialogs {
public:
    explicit QtFunctionPathDialogs(QWidget *parent) : m_parent(parent) {}
    QString chooseProgram(const ProgramRequest &request) override;
    QString chooseFolder(const QString &title, const QString &initialFolder) override;

private:
    QWidget *m_parent;
};

class FunctionPage : public QObject {
    Q_OBJECT
public:
    FunctionPage(OptionPages &pages, settings::OptionsModel &options, settings::SettingsStore &store,
                 platform::Prompt &prompt, FunctionPathDialogs &dialogs, QObject *parent = nullptr);

    // Selects "（なし）" and "機能0" and shows function 0.
    void initFunctionPage();
    // Shows the stored function of the number chosen in cmbFunction.
    void showFunction();
    // Stores (or, for "（なし）", removes) the function; refuses an empty path
    // where one is needed.
    void saveFunction(int number, int operation);
    // The "..." button: a program for "実行", a folder for the others.
    void choosePath();

private:
    settings::OptionsModel &m_options;
    settings::SettingsStore &m_store;
    platform::Prompt &m_prompt;
    FunctionPathDialogs &m_dialogs;
    bool m_showing = false;
};

} // namespace soramine::ui
