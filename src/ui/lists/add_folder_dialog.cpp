/*
 * Runs the modal folder dialog in a plain and an extended form. The constructor builds both pages
 * once; run() then sets the fields for each call, blocks in exec(), and copies the results out
 * only after an accepted OK. The tree and drive box follow a folder through m_revealing, which
 * stays set while the file system model loads in the background and is cleared as soon as the user
 * moves. Limit texts are checked twice, when the focus leaves a box and again in onOk(), with
 * m_validating keeping the two from overlapping. Filter values go to the settings store only when
 * their switch is on.
 */
#include "ui/lists/add_folder_dialog.h"

#include "lists/date_text.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace soramine::ui {

namespace {

const QString kSizeMessage =
    QStringLiteral("ファイルサイズの指定が正しくありません。\n0～2147483647の整数で指定して下さい。");
const QString kDateMessage =
    QStringLiteral("更新日時の指定が正しくありません。\n'01/4/13 8:45:00'のように指定して下さい。");
const QString kSizeRangeMessage = QStringLiteral("ファイルサイズの範囲指定が正しくありません。");
const QString kDateRangeMessage = QStringLiteral("更新日時の範囲指定が正しくありません。");

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit *textBox(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A size text as the dialog accepts it: a number from 0 to 2147483647.
bool readSize(const QString &text, qint32 *value)
{
    double number = 0;
    if (!platform::tryToDouble(text, &number) || !(number >= 0 && number <= 2147483647.0))
        return false;
    *value = platform::roundToInt32(number);
    return true;
}

} // namespace

// Builds the widgets, connects them, and last loads the drives and the current folder. The second
// tab is not added here: run() adds it when the extended form is asked for.
AddFolderDialog::AddFolderDialog(settings::SettingsStore &store, platform::Prompt &prompt, bool alwaysOnTop,
                                 QWidget *parent)
    : QDialog(parent), m_store(store), m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmAddFolder"));
    setWindowTitle(QStringLiteral("フォルダの選択"));
    if (alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->addTab(QStringLiteral("基本"));
    // With TabFocus a mouse click on a tab does not take the focus, so switching pages by mouse
    // does not count as leaving a limit box.
    m_tabs->setFocusPolicy(Qt::TabFocus);

    // Page 1: the folder, the mask and the subfolder switch.
    auto *basic = new QWidget(this);
    basic->setObjectName(QStringLiteral("fraTab0"));
    auto *choose = new QGroupBox(QStringLiteral("フォルダの選択(&S)"), basic);
    m_drive = new QComboBox(choose);
    m_drive->setObjectName(QStringLiteral("Drive1"));
    m_model = new QFileSystemModel(this);
    // Folders only, hidden ones included; no files are listed.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setRootPath(QDir::rootPath());
    m_dir = new QTreeView(choose);
    m_dir->setObjectName(QStringLiteral("Dir1"));
    m_dir->setModel(m_model);
    m_dir->setHeaderHidden(true);
    // Column 0 holds the name; the remaining columns of the model are of no use for choosing a
    // folder.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_dir->hideColumn(c);
    m_dir->setMinimumSize(320, 180);
    auto *chooseLayout = new QVBoxLayout(choose);
    chooseLayout->addWidget(m_drive);
    chooseLayout->addWidget(m_dir);
    m_folderName = textBox("txtFolderName", basic);
    auto *folderLabel = new QLabel(QStringLiteral("フォルダ名(&F):"), basic);
    folderLabel->setBuddy(m_folderName);
    auto *options = new QGroupBox(QStringLiteral("オプション(&O)"), basic);
    m_subFolder = checkBox("chkSubFolder", QStringLiteral("ｻﾌﾞﾌｫﾙﾀﾞを検索(&S)"), options);
    m_mask = textBox("txtMask", options);
    auto *maskLabel = new QLabel(QStringLiteral("ﾏｽｸ(&M):"), options);
    maskLabel->setBuddy(m_mask);
    auto *optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(m_subFolder, 0, 0, 1, 2);
    optionsLayout->addWidget(maskLabel, 1, 0);
    optionsLayout->addWidget(m_mask, 1, 1);
    auto *basicLayout = new QVBoxLayout(basic);
    basicLayout->addWidget(choose);
    basicLayout->addWidget(folderLabel);
    basicLayout->addWidget(m_folderName);
    basicLayout->addWidget(options);

    // Page 2: the filter.
    auto *extended = new QWidget(this);
    extended->setObjectName(QStringLiteral("fraTab1"));
    auto *attributes = new QGroupBox(QStringLiteral("属性"), extended);
    m_attribute = checkBox("chkAttribute", QStringLiteral("以下の属性を持つファイルを対象から外す(&A)"), attributes);
    m_archive = checkBox("chkAttribute_Archive", QStringLiteral("アーカイブ(&C)"), attributes);
    m_system = checkBox("chkAttribute_System", QStringLiteral("システム(&S)"), attributes);
    m_hidden = checkBox("chkAttribute_Hiden", QStringLiteral("隠しファイル(&H)"), attributes);
    m_readOnly = checkBox("chkAttribute_ReadOnly", QStringLiteral("読み取り専用(&R)"), attributes);
    auto *attributeLayout = new QGridLayout(attributes);
    attributeLayout->addWidget(m_attribute, 0, 0, 1, 4);
    attributeLayout->addWidget(m_archive, 1, 0);
    attributeLayout->addWidget(m_system, 1, 1);
    attributeLayout->addWidget(m_hidden, 1, 2);
    attributeLayout->addWidget(m_readOnly, 1, 3);
    auto *size = new QGroupBox(QStringLiteral("ファイルサイズ"), extended);
    m_fileSize = checkBox("chkFileSize", QStringLiteral("サイズが以下の範囲にあるものを対象とする(&Z)"), size);
    m_sizeMin = textBox("txtFileSize_Min", size);
    m_sizeMax = textBox("txtFileSize_Max", size);
    auto *sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(m_fileSize, 0, 0, 1, 4);
    sizeLayout->addWidget(m_sizeMin, 1, 0);
    sizeLayout->addWidget(new QLabel(QStringLiteral("…"), size), 1, 1);
    sizeLayout->addWidget(m_sizeMax, 1, 2);
    sizeLayout->addWidget(new QLabel(QStringLiteral("バイト"), size), 1, 3);
    auto *time = new QGroupBox(QStringLiteral("更新日時"), extended);
    m_lastWrite = checkBox("chkLastWrite", QStringLiteral("更新日時が以下の範囲にあるものを対象とする(&L)"), time);
    m_dateMin = textBox("txtLastWrite_Min", time);
    m_dateMax = textBox("txtLastWrite_Max", time);
    auto *timeLayout = new QGridLayout(time);
    timeLayout->addWidget(m_lastWrite, 0, 0, 1, 3);
    timeLayout->addWidget(m_dateMin, 1, 0);
    timeLayout->addWidget(new QLabel(QStringLiteral("～"), time), 1, 1);
    timeLayout->addWidget(m_dateMax, 1, 2);
    auto *extendedLayout = new QVBoxLayout(extended);
    extendedLayout->addWidget(attributes);
    extendedLayout->addWidget(size);
    extendedLayout->addWidget(time);
    extendedLayout->addStretch();

    // The order must match the tabs: page n is m_pages[n - 1] and tab n - 1.
    m_pages = {basic, extended};

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("cmdOK"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // Leaving a box for Cancel does not check its text.
    m_cancelButton->setFocusPolicy(Qt::TabFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Both pages sit in the same column of the layout. A hidden widget takes no room there, so the
    // visible page gets the place.
    layout->addWidget(basic);
    layout->addWidget(extended);
    layout->addLayout(buttons);

    // Tab indexes start at 0 and pages at 1, so index 1 shows page 2.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showFolderPage(index + 1); });
    // activated comes from the user's choice only, not from setCurrentIndex() in the code.
    connect(m_drive, &QComboBox::activated, this, &AddFolderDialog::onDriveChanged);
    connect(m_dir, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // A click ends the reveal; otherwise the next folder loaded in the background would pull
        // the list back to the old place.
        m_revealing.clear();
        m_folderName->setText(m_model->filePath(index));
    });
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (m_revealing.isEmpty())
            return;
        // The closing slash makes the prefix test stop at whole folder names: a loaded "/home/a"
        // is taken as a parent of "/home/a/x" but not of "/home/ab". The root already ends in a
        // slash and gets no second one.
        const QString below = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
        if (loaded == m_revealing || m_revealing.startsWith(below))
            revealFolder();
    });
    // The model sorts the rows it has added a moment after the folder was
    // read, and a folder read later adds rows above: either may move the
    // folder out of view again.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &AddFolderDialog::revealFolderLater);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &AddFolderDialog::revealFolderLater);
    // Only the user's moves in the folder list change the folder name: the
    // folder model fills itself in the background, and the list may move its
    // current item meanwhile.
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (m_dir->hasFocus()) {
            m_revealing.clear();
            m_folderName->setText(m_model->filePath(index));
        }
    });
    for (QCheckBox *box : {m_attribute, m_fileSize, m_lastWrite})
        connect(box, &QCheckBox::toggled, this, &AddFolderDialog::updateEnabled);
    connect(m_okButton, &QPushButton::clicked, this, &AddFolderDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after all the widgets are built, since children created later are not watched. All
    // of them are needed, not just the limit boxes, because Ctrl+Tab has to work wherever the
    // focus is.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // Loading: the folder list starts in the current folder.
    fillDrives();
    setFolderList(QDir::currentPath());
    // Set by hand because moving the list in code leaves the name alone while the list has no
    // focus.
    m_folderName->setText(QDir::currentPath());
    showFolderPage(1);
}

// Each entry carries the root path as its data, which setFolderList() and onDriveChanged() use;
// the label is for display alone. A volume named Photos at "/mnt/usb" reads "/mnt/usb [Photos]",
// and one without a name of its own shows just the path.
void AddFolderDialog::fillDrives()
{
    m_drive->clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString label = volume.displayName() == volume.rootPath()
            ? volume.rootPath()
            : volume.rootPath() + QStringLiteral(" [") + volume.displayName() + QLatin1Char(']');
        m_drive->addItem(label, volume.rootPath());
    }
}

// Brings the tree and the drive box to a folder without touching the folder name. A path the model
// does not know leaves both as they are.
void AddFolderDialog::setFolderList(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    if (!index.isValid())
        return;
    // The folder model reads the folders on the way there in the background;
    // each one it has read may move the rows, so the folder is shown again
    // then (until the user moves in the list).
    m_revealing = m_model->filePath(index);
    revealFolder();
    const QString volume = QStorageInfo(path).rootPath();
    const int drive = m_drive->findData(volume);
    // findData gives -1 for a volume that was not listed; the box then keeps its entry.
    if (drive >= 0) {
        const QSignalBlocker blockDrive(m_drive);
        m_drive->setCurrentIndex(drive);
    }
}

void AddFolderDialog::revealFolder()
{
    // Looked up afresh on each call: a plain model index does not survive rows being added or
    // sorted, but the path does.
    const QModelIndex index = m_model->index(m_revealing);
    if (!index.isValid())
        return;
    m_dir->setCurrentIndex(index);
    m_dir->scrollTo(index);
    m_dir->expand(index);
}

// Once for a burst of changes, after the view has taken them in.
void AddFolderDialog::revealFolderLater()
{
    if (m_revealing.isEmpty() || m_revealQueued)
        return;
    // While this is set, further signals return early, so ten insertions in a row lead to one
    // reveal.
    m_revealQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the reveal, so that changes caused by the reveal itself can queue
            // another pass.
            m_revealQueued = false;
            // The user may have moved in the list between the queueing and this call, which
            // empties the path and cancels the reveal.
            if (!m_revealing.isEmpty())
                revealFolder();
        },
        Qt::QueuedConnection);
}

// Moves the tree to the root of the chosen drive. A drive that cannot be read, such as one whose
// medium is gone by now, is refused and the box goes back.
void AddFolderDialog::onDriveChanged(int index)
{
    const QString root = m_drive->itemData(index).toString();
    const QModelIndex folder = m_model->index(root);
    if (root.isEmpty() || !folder.isValid() || !QDir(root).isReadable()) {
        // Back to the volume of the folder list.
        const int current = m_drive->findData(QStorageInfo(m_model->filePath(m_dir->currentIndex())).rootPath());
        // If the volume is not among the entries, current is -1 and the box shows no drive.
        const QSignalBlocker block(m_drive);
        m_drive->setCurrentIndex(current);
        return;
    }
    // Has to precede the move, or a pending reveal would bring the list back to the former folder.
    m_revealing.clear();
    m_dir->setCurrentIndex(folder);
    m_dir->scrollTo(folder);
    m_dir->expand(folder);
}

// Called both by the tab strip and from code. In the first case the strip already stands on n - 1
// and only the pages change. An n outside the pages hides them all and leaves the strip alone.
void AddFolderDialog::showFolderPage(int n)
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i + 1 == n);
    if (m_tabs->currentIndex() != n - 1 && n >= 1 && n <= m_tabs->count()) {
        // Without the blocker the strip would report the change and call this method a second
        // time.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(n - 1);
    }
}

int AddFolderDialog::pageCount() const { return m_tabs->count(); }

int AddFolderDialog::currentPage() const { return m_tabs->currentIndex() + 1; }

// The enabled state also decides what is checked: validateSize() and validateDate() accept a
// disabled box whatever it holds, so a limit that is switched off cannot hold up OK.
void AddFolderDialog::updateEnabled()
{
    for (QCheckBox *box : {m_archive, m_system, m_hidden, m_readOnly})
        box->setEnabled(m_attribute->isChecked());
    m_sizeMin->setEnabled(m_fileSize->isChecked());
    m_sizeMax->setEnabled(m_fileSize->isChecked());
    m_dateMin->setEnabled(m_lastWrite->isChecked());
    m_dateMax->setEnabled(m_lastWrite->isChecked());
}

// True means the caller may go on. On a bad text the message is shown first and the focus is put
// back afterwards, so the user lands in the box to be corrected.
bool AddFolderDialog::validateSize(QLineEdit *box)
{
    qint32 value;
    if (!box->isEnabled() || readSize(box->text(), &value))
        return true;
    m_prompt.message(kSizeMessage, platform::PromptIcon::Error);
    box->setFocus();
    return false;
}

// Works as validateSize() does, with parseDateText() deciding what counts as a date.
bool AddFolderDialog::validateDate(QLineEdit *box)
{
    QDateTime value;
    if (!box->isEnabled() || lists::parseDateText(box->text(), &value))
        return true;
    m_prompt.message(kDateMessage, platform::PromptIcon::Error);
    box->setFocus();
    return false;
}

// Sees the events of the child widgets before they do. It swallows Ctrl+Tab, and it checks a limit
// box on losing the focus but lets that event continue to the box.
bool AddFolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
            // Handed over directly and then stopped, so that the focused child cannot use the key
            // for itself.
            keyPressEvent(key);
            return true;
        }
    }
    // The message box takes the focus as well, and putting the focus back moves it once more;
    // m_validating stops those changes from starting a second check. The visibility test leaves
    // out focus changes while the dialog is hidden.
    if (event->type() == QEvent::FocusOut && !m_validating && isVisible()) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // Going to another window or opening a popup, such as the box's context menu, is not
        // leaving the box: the user comes back to the same text.
        if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason) {
            m_validating = true;
            if (watched == m_sizeMin || watched == m_sizeMax)
                validateSize(static_cast<QLineEdit *>(watched));
            else if (watched == m_dateMin || watched == m_dateMax)
                validateDate(static_cast<QLineEdit *>(watched));
            m_validating = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddFolderDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Steps round the pages: with two, page 1 gives 1 % 2 + 1 = 2 and page 2 gives 2 % 2 + 1 =
        // 1. With a single page, 1 % 1 + 1 stays at 1.
        showFolderPage(currentPage() % pageCount() + 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closes the dialog only when the checks pass; on a failure it returns with the dialog still open.
void AddFolderDialog::onOk()
{
    // Keeps the focus changes made by a message here from running the event filter's check on top.
    m_validating = true;
    const bool textsValid =
        validateSize(m_sizeMin) && validateSize(m_sizeMax) && validateDate(m_dateMin) && validateDate(m_dateMax);
    m_validating = false;
    if (!textsValid)
        return;
    if (m_fileSize->isChecked()) {
        qint32 min = 0, max = 0;
        // The results need no test: the switch is on, so both boxes are enabled and their texts
        // were accepted just above.
        readSize(m_sizeMin->text(), &min);
        readSize(m_sizeMax->text(), &max);
        // Equal limits are allowed: 100 to 100 asks for files of exactly 100 bytes.
        if (min > max) {
            m_prompt.message(kSizeRangeMessage, platform::PromptIcon::Error);
            return;
        }
    } else if (m_lastWrite->isChecked()) {
        QDateTime min, max;
        lists::parseDateText(m_dateMin->text(), &min);
        lists::parseDateText(m_dateMax->text(), &max);
        if (!(max >= min)) {
            m_prompt.message(kDateRangeMessage, platform::PromptIcon::Error);
            return;
        }
    }
    // Set nowhere else, so Cancel, Escape and closing the window leave the false that run() put
    // there.
    m_ok = true;
    accept();
}

// Puts the remembered values under the switches, which stay off. Only the extended form calls
// this.
void AddFolderDialog::fillFilterFields()
{
    bool isNumber = false;
    const int attribute = m_store.read(settings::key::AddFolderAttribute, QStringLiteral("0")).toInt(&isNumber);
    // A stored text that is not a number counts as no attribute bits, so the four boxes start
    // cleared.
    const int bits = isNumber ? attribute : 0;
    m_readOnly->setChecked(bits & lists::AttributeReadOnly);
    m_hidden->setChecked(bits & lists::AttributeHidden);
    m_system->setChecked(bits & lists::AttributeSystem);
    m_archive->setChecked(bits & lists::AttributeArchive);
    m_sizeMin->setText(m_store.read(settings::key::AddFolderFileSizeMin, QStringLiteral("0")));
    m_sizeMax->setText(m_store.read(settings::key::AddFolderFileSizeMax, QStringLiteral("1000000")));
    m_dateMin->setText(m_store.read(settings::key::AddFolderFileTimeMin, QStringLiteral("00/1/1 0:00:00")));
    m_dateMax->setText(m_store.read(settings::key::AddFolderFileTimeMax, QStringLiteral("01/12/31 23:59:59")));
}

bool AddFolderDialog::showDialog(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask)
{
    // The null filter is what selects the plain form in run().
    return run(startFolder, folderName, subFolders, mask, nullptr);
}

bool AddFolderDialog::showDialogEx(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask,
                                   lists::FileFilter &filter)
{
    return run(startFolder, folderName, subFolders, mask, &filter);
}

// The body of both public calls. subFolders and mask are read as starting values and, after OK,
// written back; after a cancel no output and no stored setting has been changed.
bool AddFolderDialog::run(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask,
                          lists::FileFilter *filter)
{
    const bool extended = filter != nullptr;
    m_ok = false;
    // Takes away the extended tab of an earlier call, so the same dialog object can serve both
    // forms in turn.
    while (m_tabs->count() > 1)
        m_tabs->removeTab(m_tabs->count() - 1);
    if (extended)
        m_tabs->addTab(QStringLiteral("拡張"));
    showFolderPage(1);
    // The three switches start cleared every time; the values under them are remembered.
    for (QCheckBox *box : {m_attribute, m_fileSize, m_lastWrite})
        box->setChecked(false);
    // Needed besides the toggled signals: a switch that was already off sends none, as in the
    // first call, and its boxes would remain enabled.
    updateEnabled();
    if (extended)
        fillFilterFields();
    // Without a start folder the dialog keeps what it has: the current folder at first, later the
    // last one used.
    if (!startFolder.isEmpty()) {
        m_folderName->setText(startFolder);
        setFolderList(startFolder);
    }
    m_subFolder->setChecked(subFolders);
    // The caller's mask goes first, then the remembered one, then "*.*".
    m_mask->setText(!mask.isEmpty() ? mask : m_store.read(settings::key::AddFolderMask, QStringLiteral("*.*")));

    exec();

    // OK with an empty folder name counts as a cancel.
    const bool result = !m_folderName->text().isEmpty() && m_ok;
    if (!result)
        return false;
    folderName = m_folderName->text();
    subFolders = m_subFolder->isChecked();
    mask = m_mask->text().isEmpty() ? QStringLiteral("*.*") : m_mask->text();
    m_store.write(settings::key::AddFolderMask, mask);
    if (extended) {
        qint32 attribute = 0;
        if (m_attribute->isChecked()) {
            attribute = (m_readOnly->isChecked() ? lists::AttributeReadOnly : 0)
                | (m_hidden->isChecked() ? lists::AttributeHidden : 0)
                | (m_system->isChecked() ? lists::AttributeSystem : 0)
                | (m_archive->isChecked() ? lists::AttributeArchive : 0);
            // Stored only with the switch on. A run without it hands 0 to the caller but keeps the
            // remembered choice for the next time; the size and date limits below follow the same
            // rule.
            m_store.write(settings::key::AddFolderAttribute, QString::number(attribute));
        }
        filter->attribute = attribute;
        // With the switch off the range is 0 to -1. onOk() refuses a minimum above the maximum
        // when the switch is on, so a range typed by the user cannot look like this one.
        filter->fileSizeMin = 0;
        filter->fileSizeMax = -1;
        if (m_fileSize->isChecked()) {
            readSize(m_sizeMin->text(), &filter->fileSizeMin);
            readSize(m_sizeMax->text(), &filter->fileSizeMax);
            // The text is stored as typed, not the number read from it, so the box shows the same
            // text next time.
            m_store.write(settings::key::AddFolderFileSizeMin, m_sizeMin->text());
            m_store.write(settings::key::AddFolderFileSizeMax, m_sizeMax->text());
        }
        // The same 0 and -1 pair for the dates, as day numbers; it is replaced below when the
        // switch is on.
        filter->fileDateMin = lists::dateFromDayNumber(0);
        filter->fileDateMax = lists::dateFromDayNumber(-1);
        if (m_lastWrite->isChecked()) {
            lists::parseDateText(m_dateMin->text(), &filter->fileDateMin);
            lists::parseDateText(m_dateMax->text(), &filter->fileDateMax);
            m_store.write(settings::key::AddFolderFileTimeMin, m_dateMin->text());
            m_store.write(settings::key::AddFolderFileTimeMax, m_dateMax->text());
        }
    }
    return true;
}

} // namespace soramine::ui
