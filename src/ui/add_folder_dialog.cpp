/*
 * Shows a modal dialog for choosing a folder, a mask and optional file filters, and turns the
 * typed texts into values. ShowDialog and ShowDialogEx fill the controls and call run(), which
 * returns once the dialog is hidden; they then copy the controls into the caller's outputs and the
 * settings store. The drive box, folder tree and name box are tied together through m_dirPath,
 * with signal blockers keeping programmatic changes from looking like user input. Acceptance
 * travels through m_okFlag, which run() clears and ok() sets. The same parsers serve checking a
 * box and reading its result.
 */
#include "add_folder_dialog.h"

#include "lists/folder_scan.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/settings_store.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace soramine::ui {

namespace {

// Key names inside the section kAddFolderSection. Both forms use the mask key; the others belong
// to the extended form. A renamed key would no longer find values that were stored earlier.
const QString kMaskKey = QStringLiteral("Mask");
const QString kAttributeKey = QStringLiteral("Attribute");
const QString kSizeMinKey = QStringLiteral("FileSizeMin");
const QString kSizeMaxKey = QStringLiteral("FileSizeMax");
const QString kTimeMinKey = QStringLiteral("FileTimeMin");
const QString kTimeMaxKey = QStringLiteral("FileTimeMax");

// The length of the text decides, not its value: "01" gives 2001 and "30" gives 1930, but "0001"
// stays the year 1.
int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Reads three neighbouring groups of a match, hour at `first`, then minute and second. An absent
// hour means that the optional time was left out and gives midnight; absent seconds count as 0.
// Leaves *time alone when a part is out of range.
bool parseTime(const QRegularExpressionMatch &m, int first, QTime *time)
{
    if (m.captured(first).isEmpty()) {
        *time = QTime(0, 0, 0);
        return true;
    }
    const int h = m.captured(first).toInt(), min = m.captured(first + 1).toInt();
    const int s = m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt();
    if (h > 23 || min > 59 || s > 59)
        return false;
    *time = QTime(h, min, s);
    return true;
}

} // namespace

bool ParseDateText(const QString &text, QDateTime *value)
{
    // Groups: 1 year, 2 separator, 3 month, 4 day, 5 to 7 the time. The \2 demands the same
    // separator twice, so "01/4-13" does not match. "01/4/13 8:45" captures 01, /, 4, 13, 8 and
    // 45, with group 7 empty.
    static const QRegularExpression dateTime(QStringLiteral(
        R"(^\s*(\d{1,4})([/-])(\d{1,2})\2(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
    QRegularExpressionMatch m = dateTime.match(text);
    if (m.hasMatch()) {
        // The pattern checks just the number of digits; QDate rejects days that do not exist, such
        // as 2001/2/30.
        const QDate date(fullYear(m.captured(1)), m.captured(3).toInt(), m.captured(4).toInt());
        QTime time;
        if (!date.isValid() || !parseTime(m, 5, &time))
            return false;
        *value = QDateTime(date, time);
        return value->isValid();
    }
    // Here the time starts at group 1, hence the other `first` passed to parseTime.
    m = timeOnly.match(text);
    if (m.hasMatch()) {
        QTime time;
        if (!parseTime(m, 1, &time))
            return false;
        *value = QDateTime(QDate(1899, 12, 30), time);
        return true;
    }
    return false;
}

bool ParseSizeText(const QString &text, qint32 *value)
{
    double v = 0;
    // The range is checked before the cast, because converting a double that does not fit in
    // qint32 is undefined. With halves going to even, 2.5 becomes 2 and 3.5 becomes 4.
    if (!tryToDouble(text, &v) || v < 0 || v > 2147483647.0)
        return false;
    *value = static_cast<qint32>(std::nearbyint(v)); // the rounding mode is to nearest, halves to even
    return true;
}

// Builds both pages at once but gives only the basic one a tab; run() adds the extended tab when
// it is first needed. buildBasicPage() must come before the name box is filled, since it creates
// that box and sets m_dirPath.
AddFolderDialog::AddFolderDialog(settings::SettingsStore &store, Prompt &prompt, QWidget *parent, bool topmost)
    : QDialog(parent), m_store(store), m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmAddFolder"));
    setWindowTitle(QStringLiteral("フォルダの選択"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto *v = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    v->addWidget(m_tabs);
    buildBasicPage();
    m_extendedPage = buildExtendedPage();
    // Until it has a tab, the page is owned by the dialog, so it is deleted with it and control()
    // can find its boxes. It must be hidden, or it would appear on top of the other widgets when
    // the dialog is shown.
    m_extendedPage->setParent(this);
    m_extendedPage->hide();
    m_tabs->addTab(m_basicPage, QStringLiteral("基本"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &AddFolderDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &AddFolderDialog::reject);

    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    nextTab->setContext(Qt::WindowShortcut);
    connect(nextTab, &QShortcut::activated, this, &AddFolderDialog::selectNextTab);

    // Loading: the folder box shows the folder list's path, the first page is up.
    m_folderName->setText(m_dirPath);
    ShowFolderPage(1);
    // The filter boxes start unchecked without having sent toggled, so the dependent controls have
    // to be disabled by hand once.
    applyEnabling();
}

AddFolderDialog::~AddFolderDialog() = default;

// Creates the drive box, folder tree, name box, subfolder box and mask, then puts the tree at the
// current folder. The signals are connected last, so this first positioning does not run the
// handlers.
void AddFolderDialog::buildBasicPage()
{
    m_basicPage = new QWidget;
    m_basicPage->setObjectName(QStringLiteral("fraTab0"));
    auto *v = new QVBoxLayout(m_basicPage);

    auto *folders = new QVBoxLayout;
    m_drive = new QComboBox;
    m_drive->setObjectName(QStringLiteral("Drive1"));
    m_dir = new QTreeView;
    m_dir->setObjectName(QStringLiteral("Dir1"));
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setReadOnly(true);
    m_dir->setModel(m_dirModel);
    // Keeps column 0, the folder name, and hides the model's other columns, such as size and date.
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        m_dir->hideColumn(c);
    m_dir->header()->hide();
    m_dir->setMinimumSize(260, 180);
    folders->addWidget(m_drive);
    folders->addWidget(m_dir);
    auto *folderFrame = new QGroupBox(QStringLiteral("フォルダの選択(&S)"));
    folderFrame->setLayout(folders);
    v->addWidget(folderFrame);

    auto *name = new QHBoxLayout;
    m_folderName = new QLineEdit;
    m_folderName->setObjectName(QStringLiteral("txtFolderName"));
    auto *nameLabel = new QLabel(QStringLiteral("フォルダ名(&F):"));
    nameLabel->setBuddy(m_folderName);
    name->addWidget(nameLabel);
    name->addWidget(m_folderName);
    v->addLayout(name);

    auto *options = new QGridLayout;
    m_subFolder = new QCheckBox(QStringLiteral("ｻﾌﾞﾌｫﾙﾀﾞを検索(&S)"));
    m_subFolder->setObjectName(QStringLiteral("chkSubFolder"));
    m_mask = new QLineEdit;
    m_mask->setObjectName(QStringLiteral("txtMask"));
    auto *maskLabel = new QLabel(QStringLiteral("ﾏｽｸ(&M):"));
    maskLabel->setBuddy(m_mask);
    options->addWidget(m_subFolder, 0, 0, 1, 2);
    options->addWidget(maskLabel, 1, 0);
    options->addWidget(m_mask, 1, 1);
    auto *optionFrame = new QGroupBox(QStringLiteral("オプション(&O)"));
    optionFrame->setLayout(options);
    v->addWidget(optionFrame);

    // The drives must be listed before setFolderListPath(), which looks up the path's volume among
    // the items of the drive box.
    fillDrives();
    // The folder list starts at the current folder, as the folder box does.
    setFolderListPath(QDir::currentPath());
    connect(m_drive, &QComboBox::currentIndexChanged, this, &AddFolderDialog::driveChanged);
    // Copies the tree's folder to m_dirPath and the name box. An invalid index, meaning that there
    // is no current item, keeps the last path.
    const auto follow = [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        m_dirPath = m_dirModel->filePath(index);
        m_folderName->setText(m_dirPath);
    };
    // Needed besides currentChanged: a click on the folder that is already current does not change
    // the current item, yet it should replace a name typed in the meantime.
    connect(m_dir, &QTreeView::clicked, this, follow);
    connect(m_dir, &QTreeView::expanded, this, [this] { m_followCurrent = false; });
    connect(m_dir, &QTreeView::clicked, this, [this] { m_followCurrent = false; });
    // QFileSystemModel reads folders in the background, and rows that arrive late can push the
    // chosen folder out of view. Each finished load therefore scrolls back to it while
    // m_followCurrent is set.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_followCurrent)
            m_dir->scrollTo(m_dir->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    // Covers moves by keyboard. The selection model is created by setModel(), so this connection
    // must come after that call and would have to be made again if the model were replaced.
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [follow](const QModelIndex &current) { follow(current); });
}

// Returns the page without a parent; the caller must give it one. The text boxes made by `edit`
// report to eventFilter(), which checks them when they lose the focus.
QWidget *AddFolderDialog::buildExtendedPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fraTab1"));
    auto *v = new QVBoxLayout(page);
    const auto check = [](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };

    auto *attr = new QGridLayout;
    m_attribute = check("chkAttribute", QStringLiteral("以下の属性を持つファイルを対象から外す(&A)"));
    m_archive = check("chkAttribute_Archive", QStringLiteral("アーカイブ(&C)"));
    m_system = check("chkAttribute_System", QStringLiteral("システム(&S)"));
    m_hidden = check("chkAttribute_Hiden", QStringLiteral("隠しファイル(&H)"));
    m_readOnly = check("chkAttribute_ReadOnly", QStringLiteral("読み取り専用(&R)"));
    attr->addWidget(m_attribute, 0, 0, 1, 4);
    attr->addWidget(m_archive, 1, 1);
    attr->addWidget(m_system, 1, 2);
    attr->addWidget(m_hidden, 2, 1);
    attr->addWidget(m_readOnly, 2, 2);
    attr->setColumnMinimumWidth(0, 16);
    auto *attrFrame = new QGroupBox(QStringLiteral("属性"));
    attrFrame->setLayout(attr);
    v->addWidget(attrFrame);

    auto *size = new QGridLayout;
    m_fileSize = check("chkFileSize", QStringLiteral("サイズが以下の範囲にあるものを対象とする(&Z)"));
    m_sizeMin = edit("txtFileSize_Min");
    m_sizeMax = edit("txtFileSize_Max");
    size->addWidget(m_fileSize, 0, 0, 1, 5);
    size->addWidget(m_sizeMin, 1, 1);
    size->addWidget(new QLabel(QStringLiteral("～")), 1, 2);
    size->addWidget(m_sizeMax, 1, 3);
    size->addWidget(new QLabel(QStringLiteral("バイト")), 1, 4);
    size->setColumnMinimumWidth(0, 16);
    auto *sizeFrame = new QGroupBox(QStringLiteral("ファイルサイズ"));
    sizeFrame->setLayout(size);
    v->addWidget(sizeFrame);

    auto *time = new QGridLayout;
    m_lastWrite = check("chkLastWrite", QStringLiteral("更新日時が以下の範囲にあるものを対象とする(&L)"));
    m_dateMin = edit("txtLastWrite_Min");
    m_dateMax = edit("txtLastWrite_Max");
    time->addWidget(m_lastWrite, 0, 0, 1, 4);
    time->addWidget(m_dateMin, 1, 1);
    time->addWidget(new QLabel(QStringLiteral("～")), 1, 2);
    time->addWidget(m_dateMax, 1, 3);
    time->setColumnMinimumWidth(0, 16);
    auto *timeFrame = new QGroupBox(QStringLiteral("更新日時"));
    timeFrame->setLayout(time);
    v->addWidget(timeFrame);
    v->addStretch();

    // Each of these three boxes switches its own group on or off; applyEnabling() simply refreshes
    // all groups.
    for (QCheckBox *c : {m_attribute, m_fileSize, m_lastWrite})
        connect(c, &QCheckBox::toggled, this, &AddFolderDialog::applyEnabling);
    return page;
}

// Searches all descendants by object name and returns null when none has it.
QWidget *AddFolderDialog::control(const QString &name) const { return findChild<QWidget *>(name); }

// The enabled state is more than looks: ok() skips disabled text boxes, so a bad text in a filter
// that is off does not stop the user.
void AddFolderDialog::applyEnabling()
{
    for (QCheckBox *c : {m_archive, m_system, m_hidden, m_readOnly})
        c->setEnabled(m_attribute->isChecked());
    m_sizeMin->setEnabled(m_fileSize->isChecked());
    m_sizeMax->setEnabled(m_fileSize->isChecked());
    m_dateMin->setEnabled(m_lastWrite->isChecked());
    m_dateMax->setEnabled(m_lastWrite->isChecked());
}

void AddFolderDialog::fillDrives()
{
    // Clearing and filling the box changes its current index, which would otherwise call
    // driveChanged() and move the folder tree.
    QSignalBlocker block(m_drive);
    m_drive->clear();
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        const QString root = volume.rootPath();
        // Several mounts can share one root path; it is listed once.
        if (!roots.contains(root))
            roots << root;
    }
    roots.sort();
    // volumeOf() falls back to "/", so that item must exist for findData() to select it.
    if (!roots.contains(QStringLiteral("/")))
        roots.prepend(QStringLiteral("/"));
    for (const QString &r : roots)
        m_drive->addItem(r, r);
}

// The mounted volume that holds the path: the longest root that is a prefix of it.
static QString volumeOf(const QComboBox *drives, const QString &path)
{
    // With the roots "/" and "/home", the path "/home/a" gives "/home", while "/homes/a" gives
    // "/". The slash added to the prefix makes that difference; "/" already ends in one and is
    // used as it is.
    QString best = QStringLiteral("/");
    for (int i = 0; i < drives->count(); ++i) {
        const QString root = drives->itemData(i).toString();
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((path == root || path.startsWith(prefix)) && root.size() > best.size())
            best = root;
    }
    return best;
}

// Shows the tree of one volume. The check comes first, so on false the model and the view still
// show the former volume.
bool AddFolderDialog::setDrive(const QString &root)
{
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable())
        return false;
    m_dirModel->setRootPath(root);
    m_dir->setRootIndex(m_dirModel->index(root));
    return true;
}

// Moves the drive box and the tree to a path and sets m_dirPath, but leaves the name box to the
// caller: the blocked selection model does not run the handler that would fill it.
void AddFolderDialog::setFolderListPath(const QString &path)
{
    const QString root = volumeOf(m_drive, path);
    {
        // Selecting the drive here must not reach driveChanged(), which would reset m_dirPath to
        // the root of the volume.
        QSignalBlocker block(m_drive);
        m_drive->setCurrentIndex(m_drive->findData(root));
    }
    setDrive(root);
    m_dirPath = QDir::cleanPath(path);
    const QModelIndex index = m_dirModel->index(m_dirPath);
    QSignalBlocker block(m_dir->selectionModel());
    if (index.isValid()) {
        m_dir->collapseAll();
        // Opens every ancestor so that the folder is visible. Each expand() can emit expanded,
        // whose handler clears m_followCurrent, so the flag must be set after this loop.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            m_dir->expand(p);
        m_dir->setCurrentIndex(index);
        m_dir->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // The folders are read in the background: keep the chosen one in
        // view until the user moves in the list.
        m_followCurrent = true;
    }
}

// Runs when the user picks another drive: the tree, m_dirPath and the name box all go to its root.
void AddFolderDialog::driveChanged(int index)
{
    const QString root = m_drive->itemData(index).toString();
    if (setDrive(root)) {
        m_dirPath = root;
        m_folderName->setText(m_dirPath);
        return;
    }
    // A volume that cannot be read: back to the drive of the folder list.
    QSignalBlocker block(m_drive);
    // The blocker keeps this step back from calling driveChanged() again.
    m_drive->setCurrentIndex(m_drive->findData(volumeOf(m_drive, m_dirPath)));
}

void AddFolderDialog::ShowFolderPage(int n)
{
    // A number outside the existing tabs is ignored, for example 2 while the extended page has no
    // tab.
    if (n >= 1 && n <= m_tabs->count())
        m_tabs->setCurrentIndex(n - 1);
}

void AddFolderDialog::selectNextTab()
{
    // `next` counts from 0 and ShowFolderPage() from 1. With two tabs, index 0 gives next 1 and
    // page 2; index 1 gives next 2, which is past the end, so page 1.
    const int next = m_tabs->currentIndex() + 1;
    ShowFolderPage(next >= m_tabs->count() ? 1 : next + 1);
}

// Only tests whether the text can be read and drops the parsed value. Edits other than the four
// size and date boxes count as valid.
QString AddFolderDialog::validate(QLineEdit *edit) const
{
    if (edit == m_sizeMin || edit == m_sizeMax) {
        qint32 v = 0;
        return ParseSizeText(edit->text(), &v) ? QString() : kBadSizeMessage;
    }
    if (edit == m_dateMin || edit == m_dateMax) {
        QDateTime d;
        return ParseDateText(edit->text(), &d) ? QString() : kBadDateMessage;
    }
    return QString();
}

// Checks a filter box when the focus leaves it and brings the focus back if the text is bad. The
// event is still passed on, so the box finishes its own focus handling.
bool AddFolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusOut && !m_validating) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a context menu or switching to another window also sends FocusOut, but the user
        // has not finished with the box then.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            const QString message = validate(edit);
            if (!message.isEmpty()) {
                // Showing the message and moving the focus can cause further FocusOut events; the
                // flag keeps them from opening a second message on top of the first.
                m_validating = true;
                m_prompt.message(message, PromptIcon::Error);
                edit->setFocus(Qt::OtherFocusReason);
                m_validating = false;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// On success hides the dialog, which also ends the event loop of exec(). The result is carried by
// m_okFlag rather than by the dialog's result code; any return before that leaves the dialog open.
void AddFolderDialog::ok()
{
    // A box that holds an invalid text is not passed over at OK either.
    for (QLineEdit *edit : {m_sizeMin, m_sizeMax, m_dateMin, m_dateMax}) {
        // A disabled box belongs to a filter that is off. A box outside m_tabs means that the
        // extended page has not been given a tab yet.
        if (!edit->isEnabled() || !m_tabs->isAncestorOf(edit))
            continue;
        const QString message = validate(edit);
        if (!message.isEmpty()) {
            m_validating = true;
            m_prompt.message(message, PromptIcon::Error);
            // The page must come to the front first, because a box on a hidden page cannot take
            // the focus.
            m_tabs->setCurrentWidget(m_extendedPage);
            edit->setFocus(Qt::OtherFocusReason);
            m_validating = false;
            return;
        }
    }
    if (m_fileSize->isChecked()) {
        qint32 lo = 0, hi = 0;
        ParseSizeText(m_sizeMin->text(), &lo);
        ParseSizeText(m_sizeMax->text(), &hi);
        // Compares the rounded values, so 2.5 to 2 passes as 2 to 2. Equal limits are allowed.
        if (lo > hi) {
            m_prompt.message(kBadSizeRangeMessage, PromptIcon::Error);
            return;
        }
    } else if (m_lastWrite->isChecked()) {
        QDateTime lo, hi;
        ParseDateText(m_dateMin->text(), &lo);
        ParseDateText(m_dateMax->text(), &hi);
        if (!(hi >= lo)) {
            m_prompt.message(kBadDateRangeMessage, PromptIcon::Error);
            return;
        }
    }
    m_okFlag = true;
    hide();
}

void AddFolderDialog::clickOk() { ok(); }
void AddFolderDialog::clickCancel() { reject(); }

// Shared by both forms: prepares the controls, shows the dialog and waits. True needs both OK and
// a folder name that is not empty.
bool AddFolderDialog::run(bool extended, const QString &strDefault)
{
    // The object can be shown repeatedly; without this reset, an earlier OK would make a later
    // cancel look accepted.
    m_okFlag = false;
    if (extended && m_tabs->indexOf(m_extendedPage) < 0)
        m_tabs->addTab(m_extendedPage, QStringLiteral("拡張"));
    if (extended) {
        bool isNumber = false;
        const int attribute = m_store.getValue(kAddFolderSection, kAttributeKey, QStringLiteral("0")).trimmed().toInt(&isNumber);
        // A stored text that is not a whole number counts as no flags set.
        const int bits = isNumber ? attribute : 0;
        m_readOnly->setChecked(bits & lists::AttributeReadOnly);
        m_hidden->setChecked(bits & lists::AttributeHidden);
        m_system->setChecked(bits & lists::AttributeSystem);
        m_archive->setChecked(bits & lists::AttributeArchive);
        // The remembered texts go into the boxes unchecked; they are validated only once their
        // filter is on.
        m_sizeMin->setText(m_store.getValue(kAddFolderSection, kSizeMinKey, QStringLiteral("0")));
        m_sizeMax->setText(m_store.getValue(kAddFolderSection, kSizeMaxKey, QStringLiteral("1000000")));
        m_dateMin->setText(m_store.getValue(kAddFolderSection, kTimeMinKey, QStringLiteral("00/1/1 0:00:00")));
        // The default range runs from the start of 2000 to the last second of 2001.
        m_dateMax->setText(m_store.getValue(kAddFolderSection, kTimeMaxKey, QStringLiteral("01/12/31 23:59:59")));
    }
    // Filters start switched off on every run. The remembered values are visible but have no
    // effect until the user turns their filter on.
    m_attribute->setChecked(false);
    m_fileSize->setChecked(false);
    m_lastWrite->setChecked(false);
    // setChecked() sends toggled only on a change, so boxes that were already off need this call.
    applyEnabling();
    // An empty default keeps the folder name from the constructor or the previous run.
    if (!strDefault.isEmpty()) {
        m_folderName->setText(strDefault);
        // A folder that is not there leaves the folder list where it is.
        const QFileInfo info(strDefault);
        if (info.isDir()) {
            setFolderListPath(info.absoluteFilePath());
            // Replaces the given text with the cleaned absolute path, for example when the default
            // was relative.
            m_folderName->setText(m_dirPath);
        }
    }
    if (m_interact) {
        show();
        m_interact(*this);
        // Hides the dialog even if the callback pressed neither button; m_okFlag is then still
        // false.
        hide();
    } else {
        exec();
    }
    return !m_folderName->text().isEmpty() && m_okFlag;
}

// The caller's mask wins, then the stored one, then "*.*". Nothing is written to the outputs or
// the store until run() has returned true.
bool AddFolderDialog::ShowDialog(const QString &strDefault, QString &strFolderName, bool &blnSubFolder, QString &strMask)
{
    m_subFolder->setChecked(blnSubFolder);
    m_mask->setText(strMask.isEmpty() ? m_store.getValue(kAddFolderSection, kMaskKey, QStringLiteral("*.*")) : strMask);
    if (!run(false, strDefault))
        return false;
    strFolderName = m_folderName->text();
    blnSubFolder = m_subFolder->isChecked();
    strMask = m_mask->text().isEmpty() ? QStringLiteral("*.*") : m_mask->text();
    // Changes the value held by the store; this class does not call save().
    m_store.setValue(kAddFolderSection, kMaskKey, strMask);
    return true;
}

// Works like ShowDialog, with the filter values added. Each filter's outputs first get their "off"
// values and are overwritten only when its box is checked.
bool AddFolderDialog::ShowDialogEx(const QString &strDefault, QString &strFolderName, bool &blnSubFolder,
                                   QString &strMask, qint32 &lngAttribute, qint32 &lngFileSizeMin,
                                   qint32 &lngFileSizeMax, QDateTime &datFileDateMin, QDateTime &datFileDateMax)
{
    m_subFolder->setChecked(blnSubFolder);
    m_mask->setText(strMask.isEmpty() ? m_store.getValue(kAddFolderSection, kMaskKey, QStringLiteral("*.*")) : strMask);
    if (!run(true, strDefault))
        return false;
    strFolderName = m_folderName->text();
    blnSubFolder = m_subFolder->isChecked();
    strMask = m_mask->text().isEmpty() ? QStringLiteral("*.*") : m_mask->text();
    lngAttribute = 0;
    if (m_attribute->isChecked()) {
        lngAttribute = (m_readOnly->isChecked() ? lists::AttributeReadOnly : 0)
                       | (m_hidden->isChecked() ? lists::AttributeHidden : 0)
                       | (m_system->isChecked() ? lists::AttributeSystem : 0)
                       | (m_archive->isChecked() ? lists::AttributeArchive : 0);
    }
    lngFileSizeMin = 0;
    lngFileSizeMax = -1;
    if (m_fileSize->isChecked()) {
        // The parse results are not tested here, because ok() does not accept an unreadable text
        // in an enabled box.
        ParseSizeText(m_sizeMin->text(), &lngFileSizeMin);
        ParseSizeText(m_sizeMax->text(), &lngFileSizeMax);
    }
    datFileDateMin = lists::DateFromDayNumber(0);
    datFileDateMax = lists::DateFromDayNumber(-1);
    if (m_lastWrite->isChecked()) {
        ParseDateText(m_dateMin->text(), &datFileDateMin);
        ParseDateText(m_dateMax->text(), &datFileDateMax);
    }
    m_store.setValue(kAddFolderSection, kMaskKey, strMask);
    // Stored only while the filter is on, so a run without it keeps the flags remembered from
    // before.
    if (m_attribute->isChecked())
        m_store.setValue(kAddFolderSection, kAttributeKey, QString::number(lngAttribute));
    if (m_fileSize->isChecked()) {
        // Stores the text as typed, not the parsed number: "2.5" returns 2 to the caller but
        // appears as "2.5" next time.
        m_store.setValue(kAddFolderSection, kSizeMinKey, m_sizeMin->text());
        m_store.setValue(kAddFolderSection, kSizeMaxKey, m_sizeMax->text());
    }
    if (m_lastWrite->isChecked()) {
        m_store.setValue(kAddFolderSection, kTimeMinKey, m_dateMin->text());
        m_store.setValue(kAddFolderSection, kTimeMaxKey, m_dateMax->text());
    }
    return true;
}

} // namespace soramine::ui
