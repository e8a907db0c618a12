#pragma once
// The add-folder dialog: a folder, a mask and whether to search subfolders;
// the extended form also asks for the file filter (attributes to exclude, a
// size range and a last-write range). The last mask and filter values are
// remembered in the store's section "AddFolder".
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTabWidget;
class QTreeView;

namespace soramine {
class Prompt;
}
namespace soramine::settings {
class SettingsStore;
}

namespace soramine::ui {

inline const QString kAddFolderSection = QStringLiteral("AddFolder");
inline const QString kBadSizeMessage =
    QStringLiteral("ファイルサイズの指定が正しくありません。\r\n0～2147483647の整数で指定して下さい。");
inline const QString kBadDateMessage =
    QStringLiteral("更新日時の指定が正しくありません。\r\n'01/4/13 8:45:00'のように指定して下さい。");
inline const QString kBadSizeRangeMessage = QStringLiteral("ファイルサイズの範囲指定が正しくありません。");
inline const QString kBadDateRangeMessage = QStringLiteral("更新日時の範囲指定が正しくありません。");

// Reads a date-time as the Japanese locale writes it: year/month/day with an
// optional time h:mm or h:mm:ss ("00/1/1 0:00:00" is 2000-01-01 00:00:00).
// Years of one or two digits 00-29 are 2000-2029, 30-99 are 1930-1999;
// longer years are taken as written. "-" may stand for "/". A time alone is
// that time on the day 0 of the date values (1899-12-30). Local time.
bool ParseDateText(const QString &text, QDateTime *value);
// A size text: a number from 0 to 2147483647 (a fraction is allowed and is
// rounded, halves to even).
bool ParseSizeText(const QString &text, qint32 *value);

class AddFolderDialog : public QDialog {
    Q_OBJECT
public:
    // `topmost`: the dialog stays above other windows (as the main window does).
    AddFolderDialog(settings::SettingsStore &store, Prompt &prompt, QWidget *parent = nullptr, bool topmost = false);
    ~AddFolderDialog() override;

    // The plain form. On true the outputs hold the choice; on false they keep
    // their input values.
    bool ShowDialog(const QString &strDefault, QString &strFolderName, bool &blnSubFolder, QString &strMask);
    // The extended form with the file filter. A filter that is switched off
    // returns attribute 0, sizes 0 and -1, dates of day 0 and day -1.
    bool ShowDialogEx(const QString &strDefault, QString &strFolderName, bool &blnSubFolder, QString &strMask,
                      qint32 &lngAttribute, qint32 &lngFileSizeMin, qint32 &lngFileSizeMax, QDateTime &datFileDateMin,
                      QDateTime &datFileDateMax);

    // Instead of running modally, shows the dialog and calls this (tests use
    // it to act on the controls and press a button).
    void setInteraction(std::function<void(AddFolderDialog &)> interact) { m_interact = std::move(interact); }

    // Selects tab n (1-based) and shows its page.
    void ShowFolderPage(int n);
    void selectNextTab();
    QTabWidget *tabs() const { return m_tabs; }
    QWidget *control(const QString &name) const;
    void clickOk();
    void clickCancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(bool extended, const QString &strDefault);
    void buildBasicPage();
    QWidget *buildExtendedPage();
    void fillDrives();
    void setFolderListPath(const QString &path);
    bool setDrive(const QString &root);
    void driveChanged(int index);
    void applyEnabling();
    // The message of an invalid size or date box, or empty.
    QString validate(QLineEdit *edit) const;
    void ok();

    settings::SettingsStore &m_store;
    Prompt &m_prompt;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_basicPage = nullptr;
    QWidget *m_extendedPage = nullptr;
    QComboBox *m_drive = nullptr;
    QTreeView *m_dir = nullptr;
    QFileSystemModel *m_dirModel = nullptr;
    QString m_dirPath;
    QLineEdit *m_folderName = nullptr;
    QCheckBox *m_subFolder = nullptr;
    QLineEdit *m_mask = nullptr;
    QCheckBox *m_attribute = nullptr;
    QCheckBox *m_archive = nullptr;
    QCheckBox *m_system = nullptr;
    QCheckBox *m_hidden = nullptr;
    QCheckBox *m_readOnly = nullptr;
    QCheckBox *m_fileSize = nullptr;
    QLineEdit *m_sizeMin = nullptr;
    QLineEdit *m_sizeMax = nullptr;
    QCheckBox *m_lastWrite = nullptr;
    QLineEdit *m_dateMin = nullptr;
    QLineEdit *m_dateMax = nullptr;
    bool m_okFlag = false;
    bool m_validating = false;
    bool m_followCurrent = false;
    std::function<void(AddFolderDialog &)> m_interact;
};

} // namespace soramine::ui
