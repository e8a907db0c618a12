/*
 * Builds the tabs of the options and keeps them consistent with the model. The page builders
 * create the widgets, bind those that hold an option through the binder and keep the buttons by
 * name for others to find. Changes in the model come back here to enable or disable dependent
 * controls and to colour the sample. Leaving a tab and starting a run first pass the binder's
 * field check, which can stop them. The binder must exist before the builders run, and the
 * builders must have run before the enabling rules are applied.
 */
#include "ui/options/option_pages.h"

#include "core/colour_text.h"
#include "core/commands/command_table.h"
#include "ui/common/help_texts.h"
#include "input/hot_keys/hot_key_tables.h"
#include "ui/options/option_binder.h"
#include "platform/units.h"
#include "settings/options_model.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace soramine::ui {

namespace {

// setLayout moves the widgets already in the layout under the new box, so callers can fill the
// layout first. The box itself has no parent until the caller adds it to a page.
QGroupBox *frame(const QString &caption, QLayout *layout)
{
    auto *g = new QGroupBox(caption);
    g->setLayout(layout);
    return g;
}

// The width is an upper limit only; a narrow layout may still make the field smaller.
QLineEdit *shortEdit(int width = 80)
{
    auto *e = new QLineEdit;
    e->setMaximumWidth(width);
    return e;
}

// The buddy makes the mnemonic in the caption move the focus to the field, so the field has to be
// created before its label.
QLabel *labelFor(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption);
    l->setBuddy(buddy);
    return l;
}

} // namespace

OptionPages::OptionPages(settings::OptionsModel &options, platform::Prompt &prompt, QWidget *parent)
    : QTabWidget(parent), m_options(options), m_prompt(prompt), m_binder(new OptionBinder(options, prompt, this))
{
    setObjectName(QStringLiteral("tbsOptions"));
    // This page gets just an empty layout here. It is named directly, as the naming loop below
    // starts at 1.
    m_sourcePage = new QWidget;
    m_sourcePage->setObjectName(QStringLiteral("fraTab0"));
    m_sourcePage->setLayout(new QVBoxLayout);
    addTab(m_sourcePage, QStringLiteral("ﾘｽﾄの編集"));
    // The order of these calls fixes the tab indexes, and through them the names "fraTab1" to
    // "fraTab6" and the numbers that restoreTab takes. A page put in between would shift those
    // after it.
    addTab(buildOrderPage(), QStringLiteral("表示する順序"));
    addTab(buildViewerPage(), QStringLiteral("ﾋﾞｭｰｱの設定"));
    addTab(buildSizePage(), QStringLiteral("ﾋﾞｭｰｱの大きさ"));
    addTab(buildBgmPage(), QStringLiteral("BGM"));
    addTab(buildHotKeyPage(), QStringLiteral("ﾎｯﾄｷｰ"));
    addTab(buildMoviePage(), QStringLiteral("動画"));
    for (int i = 1; i < count(); ++i)
        widget(i)->setObjectName(QStringLiteral("fraTab%1").arg(i));
    // The help is looked up by object name, so this runs after the naming.
    for (int i = 0; i < count(); ++i)
        setPageHelp(i);

    // Connected after the pages are built, so the handler finds the colour sample and the controls
    // in place. The colour text has no part in the enabling rules; a change of another option
    // applies them all again.
    connect(&m_options, &settings::OptionsModel::valueChanged, this, [this](const QString &name) {
        if (name == opt::txtBackColor)
            applyBackColour();
        else
            applyEnablingRules();
    });
    // Brings the controls and the sample into line with the values the model already has, without
    // waiting for a first change.
    applyEnablingRules();
    applyBackColour();
    // A tab is not changed while the field being edited is invalid: the
    // check comes before the click or the wheel reaches the tab bar.
    tabBar()->installEventFilter(this);
}

bool OptionPages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Returning true keeps the event from the tab bar, so the page stays and the focus
            // remains in the invalid field.
            if (!m_binder->checkFocusedField())
                return true;
            break;
        default: break;
        }
    }
    // Events that are not held go on to the base class, which may filter them itself.
    return QTabWidget::eventFilter(watched, event);
}

// Checks the fields of all tabs, not only the visible one, and leads the user to the first invalid
// one. True means the run may start.
bool OptionPages::checkFieldsForRun()
{
    // With the tabs as scope, a field that an enabling rule has switched off is skipped: a wrong
    // maximum width holds nothing up while its check box is off.
    QLineEdit *field = m_binder->firstInvalidField(this);
    if (!field)
        return true;
    // The field's page must be in front before checkField gives the field the focus, or the user
    // would not see it. isAncestorOf finds the field at any depth in the page.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->isAncestorOf(field))
            setCurrentIndex(i);
    m_binder->checkField(field);
    return false;
}

// Null for a name that was not bound. Buttons are not found here, as they are kept in a map of
// their own.
QWidget *OptionPages::control(const QString &name) const { return m_binder->widget(name); }

// Names the button, gives it its help and keeps it by name. A click does nothing until the builder
// or another class connects it, and the name is what the enabling rules use.
QPushButton *OptionPages::makeButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setWhatsThis(whatsThisText(name));
    if (caption == QLatin1String("..."))
        b->setFixedWidth(32);
    m_buttons.insert(name, b);
    return b;
}

// The widgets are created without a parent and pass to the page through its layouts. Each bound
// one already has its value from the model when it enters the layout.
QWidget *OptionPages::buildOrderPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);

    auto *interval = new QHBoxLayout;
    QLineEdit *minutes = m_binder->bind(shortEdit(), opt::txtMinutes);
    interval->addWidget(minutes);
    interval->addWidget(new QLabel(QStringLiteral("秒間隔で画像を変える")));
    interval->addStretch();
    QGroupBox *intervalFrame = frame(QStringLiteral("画像を表示する間隔(&T)"), interval);
    v->addWidget(intervalFrame);

    // Column 0 is the indent. A check box in column 1 belongs to the radio button above it: the
    // descending and folder-depth boxes to the sort by name, the no-repeat box to the random
    // order. The loop box belongs to none of them and starts in column 0.
    auto *order = new QGridLayout;
    order->addWidget(m_binder->bind(new QRadioButton(QStringLiteral("順番の通りに表示(&D)")), opt::optNoSort), 0, 0, 1,
                     2);
    order->addWidget(
        m_binder->bind(new QRadioButton(QStringLiteral("ファイル名で並び替える(&F)")), opt::optSortByFileName), 1, 0, 1,
        2);
    order->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("降順(&S)")), opt::chkSortDescending), 2, 1);
    order->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("常にフォルダの浅い順(&P)")), opt::chkSortFolderDepth),
                     3, 1);
    order->addWidget(m_binder->bind(new QRadioButton(QStringLiteral("ランダムに表示(&R)")), opt::optSortRandom), 4, 0,
                     1, 2);
    order->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("１度表示したものは１巡するまで表示しない(&O)")),
                                    opt::chkSortRandom),
                     5, 1);
    order->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("ループする(&L)")), opt::chkLoop), 6, 0, 1, 2);
    order->setColumnMinimumWidth(0, 20);
    v->addWidget(frame(QStringLiteral("順序の指定"), order));
    v->addStretch();
    return page;
}

// The frames for the colour and the bookmark stand at the left, and the frame of viewer options
// beside them spans both rows.
QWidget *OptionPages::buildViewerPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *colour = new QHBoxLayout;
    colour->addWidget(m_binder->bind(shortEdit(), opt::txtBackColor));
    m_backColor = new QLabel;
    m_backColor->setObjectName(QStringLiteral("lblBackColor"));
    m_backColor->setFixedSize(40, 22);
    // Without this the label would not paint the palette's window colour, which is how
    // applyBackColour shows the colour.
    m_backColor->setAutoFillBackground(true);
    m_backColor->setFrameShape(QFrame::Box);
    colour->addWidget(m_backColor);
    QPushButton *choose = makeButton(QStringLiteral("cmdBackColor"), QStringLiteral("..."));
    connect(choose, &QPushButton::clicked, this, &OptionPages::chooseBackColour);
    colour->addWidget(choose);
    colour->addStretch();
    grid->addWidget(frame(QStringLiteral("背景色(&C)"), colour), 0, 0);

    auto *bookmarkBox = new QVBoxLayout;
    bookmarkBox->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("終了時にしおり保存の確認をしない(&S)")),
                                          opt::chkNotConfirmSaveShiori));
    // These two say what happens when no question is asked, so they are enabled only while the box
    // above is checked.
    auto *choice = new QHBoxLayout;
    choice->addSpacing(20);
    choice->addWidget(m_binder->bind(new QRadioButton(QStringLiteral("保存しない(&N)")), opt::optNotSave));
    choice->addWidget(m_binder->bind(new QRadioButton(QStringLiteral("必ず上書き保存(&A)")), opt::optOverWrite));
    choice->addStretch();
    bookmarkBox->addLayout(choice);
    grid->addWidget(frame(QStringLiteral("終了時のしおり保存確認"), bookmarkBox), 1, 0);

    auto *viewer = new QVBoxLayout;
    viewer->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("マウスの移動で隠れる(&M)")), opt::chkHideWithMouse));
    viewer->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("常に手前に表示(&T)")), opt::chkAlwaysOnTop));
    viewer->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("自動表示開始時にウインドウを最小化(&W)")), opt::chkMinWhenStart));
    viewer->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("最小化でタスクトレイにアイコン表示(&I)")), opt::chkShowTaskTray));
    viewer->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("キーとホイールで操作する(&K)")), opt::chkViewerKeys));
    viewer->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("アニメーションを再生する(&P)")), opt::chkPlayAnimation));
    grid->addWidget(frame(QStringLiteral("ﾋﾞｭｰｱの設定"), viewer), 0, 1, 2, 1);

    auto *shown = new QHBoxLayout;
    shown->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("タイトルバー(&T)")), opt::chkShowTitlebar));
    shown->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("ステータスバー(&B)")), opt::chkShowStatusbar));
    shown->addStretch();
    grid->addWidget(frame(QStringLiteral("表示・非表示"), shown), 2, 0, 1, 2);
    // The empty row below takes the spare height and keeps the frames at the top.
    grid->setRowStretch(3, 1);
    return page;
}

// The fields are checked in the order in which they are bound, so moving a bind call can change
// which invalid field is reported first.
QWidget *OptionPages::buildSizePage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);

    auto *place = new QGridLayout;
    place->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("ウィンドウ位置を固定する(&F)")), opt::chkFixForm), 0,
                     0, 1, 4);
    // Created empty, because bind takes the entries from the model.
    QComboBox *where = m_binder->bind(new QComboBox, opt::cmbFixFormLocation);
    place->addWidget(labelFor(QStringLiteral("固定する位置(&L) :"), where), 1, 0);
    place->addWidget(where, 1, 1, 1, 3);
    QLineEdit *x = m_binder->bind(shortEdit(70), opt::txtFixX);
    QLineEdit *y = m_binder->bind(shortEdit(70), opt::txtFixY);
    place->addWidget(labelFor(QStringLiteral("X座標(&X)"), x), 2, 0);
    place->addWidget(x, 2, 1);
    place->addWidget(labelFor(QStringLiteral("Y座標(&Y)"), y), 2, 2);
    place->addWidget(y, 2, 3);
    QPushButton *current = makeButton(QStringLiteral("cmdGetResentLocation"), QStringLiteral("現在位置"));
    // The word tells copyViewerGeometry what to copy: this one fills both coordinates, the ones
    // for width and height a single field each.
    connect(current, &QPushButton::clicked, this, [this] { copyViewerGeometry(QStringLiteral("location")); });
    place->addWidget(current, 2, 4);
    v->addWidget(frame(QStringLiteral("表示位置"), place));

    auto *size = new QGridLayout;
    size->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("ウィンドウのサイズを変えない(&F)")), opt::chkFixFormSize), 0, 0, 1,
        4);
    size->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("画像の大きさをウィンドウに合わせる(&S)")), opt::chkStretchImage),
        1, 0, 1, 4);
    size->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("縦/横の比率を保持する(&R)")), opt::chkFixHeightWidthRate), 2, 1, 1,
        3);
    size->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("倍率を指定する(&Z)")), opt::chkZoomImage), 3, 0, 1, 2);
    // Unlike the maximum width and height, this field has no enabling rule and stays editable
    // while its box is off.
    size->addWidget(m_binder->bind(shortEdit(70), opt::txtZoomImage), 3, 2);
    size->addWidget(new QLabel(QStringLiteral("倍")), 3, 3);
    size->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("横幅の最大値を指定する(&W)")), opt::chkMaxWidth), 4, 0,
                    1, 2);
    size->addWidget(m_binder->bind(shortEdit(70), opt::txtMaxWidth), 4, 2);
    size->addWidget(new QLabel(QStringLiteral("pixel")), 4, 3);
    // These two "..." buttons open no dialog; they take over the present size of the viewer.
    QPushButton *maxWidth = makeButton(QStringLiteral("cmdMaxWidth"), QStringLiteral("..."));
    connect(maxWidth, &QPushButton::clicked, this, [this] { copyViewerGeometry(QStringLiteral("width")); });
    size->addWidget(maxWidth, 4, 4);
    size->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("高さの最大値を指定する(&H)")), opt::chkMaxHeight), 5,
                    0, 1, 2);
    size->addWidget(m_binder->bind(shortEdit(70), opt::txtMaxHeight), 5, 2);
    size->addWidget(new QLabel(QStringLiteral("pixel")), 5, 3);
    QPushButton *maxHeight = makeButton(QStringLiteral("cmdMaxHeight"), QStringLiteral("..."));
    connect(maxHeight, &QPushButton::clicked, this, [this] { copyViewerGeometry(QStringLiteral("height")); });
    size->addWidget(maxHeight, 5, 4);
    size->setColumnMinimumWidth(0, 20);
    v->addWidget(frame(QStringLiteral("ﾋﾞｭｰｱの大きさ"), size));
    v->addStretch();
    return page;
}

// Of the buttons on this page only the CD one is connected here; the others are reached by name.
QWidget *OptionPages::buildBgmPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("自動表示開始時にBGMを再生する(&A)")), opt::chkBGM_Enable));
    auto *file = new QHBoxLayout;
    // Kept as a member besides being bound, so the field can be reached directly after the page is
    // built.
    m_bgmFile = m_binder->bind(new QLineEdit, opt::txtBGM);
    file->addWidget(m_bgmFile);
    file->addWidget(makeButton(QStringLiteral("cmdBGM"), QStringLiteral("参照")));
    v->addWidget(frame(QStringLiteral("BGMとして再生する音楽ﾌｧｲﾙ名(&F)"), file));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(makeButton(QStringLiteral("cmdTestPlay"), QStringLiteral("テスト(&T)")));
    QPushButton *cd = makeButton(QStringLiteral("cmdBGM_PlayCD"), QStringLiteral("CDを再生(&C)"));
    // Writes a fixed word in place of a file name into the same option, so a name entered before
    // is replaced. The bound field shows it by way of the model.
    connect(cd, &QPushButton::clicked, this, [this] { m_options.setText(opt::txtBGM, QStringLiteral("CDAUDIO:")); });
    buttons->addWidget(cd);
    buttons->addStretch();
    v->addLayout(buttons);
    auto *numbers = new QGridLayout;
    QLineEdit *count = m_binder->bind(shortEdit(70), opt::txtBGM_PlayCount);
    numbers->addWidget(labelFor(QStringLiteral("再生回数（0で連続再生）(&P)"), count), 0, 0);
    numbers->addWidget(count, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("回")), 0, 2);
    QLineEdit *entry = m_binder->bind(shortEdit(70), opt::txtBGM_StartingEntry);
    numbers->addWidget(labelFor(QStringLiteral("再生を開始する曲の番号(&S)"), entry), 1, 0);
    numbers->addWidget(entry, 1, 1);
    numbers->addWidget(new QLabel(QStringLiteral("番目")), 1, 2);
    // The empty fourth column takes the spare width and keeps label, field and unit together.
    numbers->setColumnStretch(3, 1);
    v->addLayout(numbers);
    v->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("前回終了した時の曲を記憶する(&R)")),
                                opt::chkBGM_RememberLastEntry));
    v->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("自動表示一時停止時にBGMも一時停止する(&U)")),
                                opt::chkBGM_AutoPause));
    v->addStretch();
    return page;
}

// Lays out two halves and fills their lists, nothing more. Loading and saving belong to
// FunctionPage for the left half and to HotKeyPage for the right, and both reach the widgets
// through this class.
QWidget *OptionPages::buildHotKeyPage()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);

    auto *function = new QGridLayout;
    QComboBox *number = m_binder->bind(new QComboBox, opt::cmbFunction);
    function->addWidget(labelFor(QStringLiteral("機能(&F):"), number), 0, 0);
    function->addWidget(number, 0, 1, 1, 2);
    QComboBox *operation = m_binder->bind(new QComboBox, opt::cmbFunction_Operate);
    function->addWidget(labelFor(QStringLiteral("操作(&O):"), operation), 1, 0);
    function->addWidget(operation, 1, 1, 1, 2);
    QLineEdit *path = m_binder->bind(new QLineEdit, opt::txtFunction_Path);
    function->addWidget(labelFor(QStringLiteral("パス(&P):"), path), 2, 0);
    function->addWidget(path, 2, 1);
    // This button and the next are connected by FunctionPage, not here.
    function->addWidget(makeButton(QStringLiteral("cmdFunction_Path"), QStringLiteral("...")), 2, 2);
    function->addWidget(makeButton(QStringLiteral("cmdFunction_Save"), QStringLiteral("登録(&E)")), 3, 2);
    function->setRowStretch(4, 1);
    h->addWidget(frame(QStringLiteral("機能の設定"), function), 1);

    auto *keys = new QGridLayout;
    m_hotKeyFunctions = new QListWidget;
    m_hotKeyFunctions->setObjectName(QStringLiteral("lstHotKey_Function"));
    // Each function carries its command; its caption is only what the list shows.
    for (const core::commands::CommandId id : core::commands::hotKeyFunctions()) {
        auto *item = new QListWidgetItem(core::commands::hotKeyCaption(id), m_hotKeyFunctions);
        // HotKeyPage reads the command back from this role and keeps the text of the bound key in
        // the role after it, so neither may be used for anything else.
        item->setData(Qt::UserRole, static_cast<int>(id));
    }
    m_hotKeys = new QListWidget;
    m_hotKeys->setObjectName(QStringLiteral("lstHotKey"));
    // The lists come neither from the binder nor from makeButton, which set the help for other
    // controls, so they get theirs here.
    m_hotKeyFunctions->setWhatsThis(whatsThisText(m_hotKeyFunctions->objectName()));
    m_hotKeys->setWhatsThis(whatsThisText(m_hotKeys->objectName()));
    for (const input::HotKeyChoice &k : input::hotKeyChoices()) {
        auto *item = new QListWidgetItem(k.caption, m_hotKeys);
        // HotKeyPage finds a key's row by this number and takes the item's caption as the key's
        // name, so the numbers should be unique in the list.
        item->setData(Qt::UserRole, k.virtualKey);
    }
    // Both lists span rows 0 to 4, beside the four modifier boxes and the save button. The
    // own-window box and the note follow in rows 5 and 6 across the full width.
    keys->addWidget(m_hotKeyFunctions, 0, 0, 5, 1);
    keys->addWidget(m_hotKeys, 0, 1, 5, 1);
    keys->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("&Alt")), opt::chkHotKey_Alt), 0, 2);
    keys->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("&Ctrl")), opt::chkHotKey_Ctrl), 1, 2);
    keys->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("&Shift")), opt::chkHotKey_Shift), 2, 2);
    keys->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("&Windows")), opt::chkHotKey_Windows), 3, 2);
    keys->addWidget(makeButton(QStringLiteral("cmdHotKey_Save"), QStringLiteral("登録(&R)")), 4, 2);
    // A setting of the program, not of a profile: not bound to the options.
    m_hotKeyLocal = new QCheckBox(QStringLiteral("ソラミネのウィンドウだけで使う"));
    m_hotKeyLocal->setObjectName(QStringLiteral("chkHotKey_Local"));
    m_hotKeyLocal->setWhatsThis(whatsThisText(m_hotKeyLocal->objectName()));
    keys->addWidget(m_hotKeyLocal, 5, 0, 1, 3);
    // Shown in a Wayland session only (see the hot-key page).
    auto *wayland = new QLabel(
        QStringLiteral("Wayland のセッションでは、ホットキーはソラミネのウィンドウが手前にあるときだけ効きます。"));
    wayland->setObjectName(QStringLiteral("lblHotKey_Wayland"));
    wayland->setWordWrap(true);
    // Hidden until HotKeyPage has looked at the session. The text set above is the one it keeps
    // for a session without the portal.
    wayland->hide();
    keys->addWidget(wayland, 6, 0, 1, 3);
    m_hotKeyWaylandNote = wayland;
    h->addWidget(frame(QStringLiteral("ホットキーの設定"), keys), 2);
    return page;
}

// The grid has two columns so that the frames of the two players can share row 2; the other frames
// span both. The four player buttons are only created here and get their actions elsewhere.
QWidget *OptionPages::buildMoviePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *play = new QVBoxLayout;
    play->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("Windows Media Player で動画を再生する(&P)")),
                                   opt::chkMp_PlayMovie));
    play->addWidget(
        m_binder->bind(new QCheckBox(QStringLiteral("RealPlayer で動画を再生する(&E)")), opt::chkMp_PlayRealAudio));
    grid->addWidget(frame(QStringLiteral("動画の設定"), play), 0, 0, 1, 2);
    auto *timing = new QVBoxLayout;
    timing->addWidget(m_binder->bind(new QCheckBox(QStringLiteral("「表示する間隔」を無視して最後まで再生する(&E)")),
                                     opt::chkMp_PlayAll));
    timing->addWidget(m_binder->bind(
        new QCheckBox(QStringLiteral("最後まで再生したら「表示する間隔」まで経たなくても次の画像を表示する(&I)")),
        opt::chkMp_NextImmediately));
    grid->addWidget(frame(QStringLiteral("次の画像に切り替えるタイミング"), timing), 1, 0, 1, 2);
    auto *mp = new QHBoxLayout;
    mp->addWidget(makeButton(QStringLiteral("cmdMp_Option"), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)")));
    mp->addWidget(makeButton(QStringLiteral("cmdMp_Version"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ(&V)")));
    grid->addWidget(frame(QStringLiteral("メディアプレイヤーの設定"), mp), 2, 0);
    auto *real = new QHBoxLayout;
    real->addWidget(makeButton(QStringLiteral("cmdMp_RealOption"), QStringLiteral("ｵﾌﾟｼｮﾝ(&T)")));
    real->addWidget(makeButton(QStringLiteral("cmdMp_RealVersion"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ(&S)")));
    grid->addWidget(frame(QStringLiteral("RealPlayerの設定"), real), 2, 1);
    auto *rates = new QGridLayout;
    // Fast forward is bound before rewind, so it is also the first of the two to be reported when
    // both are invalid.
    QLineEdit *ff = m_binder->bind(shortEdit(70), opt::txtMp_FastForward);
    rates->addWidget(labelFor(QStringLiteral("早送り(&F):"), ff), 0, 0);
    rates->addWidget(ff, 0, 1);
    rates->addWidget(new QLabel(QStringLiteral("倍")), 0, 2);
    QLineEdit *fr = m_binder->bind(shortEdit(70), opt::txtMp_FastReverse);
    rates->addWidget(labelFor(QStringLiteral("巻き戻し(&R):"), fr), 0, 3);
    rates->addWidget(fr, 0, 4);
    rates->addWidget(new QLabel(QStringLiteral("倍")), 0, 5);
    rates->setColumnStretch(6, 1);
    grid->addWidget(frame(QStringLiteral("早送り/巻き戻しの早さ"), rates), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

// Comes after the constructor's naming loop and therefore sets its own name. With seven tabs in
// place the page gets index 7, which matches the fixed name, so this is meant for a single call.
void OptionPages::addPluginPage(QWidget *page)
{
    page->setObjectName(QStringLiteral("fraTab7"));
    // addTab returns the new index, and the page already has the name by which setPageHelp looks
    // up its section.
    setPageHelp(addTab(page, QStringLiteral("Susie")));
}

void OptionPages::setPageHelp(int index)
{
    // A page clicked in what's-this mode leads to its section of the manual.
    QWidget *page = widget(index);
    const QString section = manualSection(page->objectName());
    // A page without a section gets no help text. The tab title is escaped because the help is
    // HTML, where a "&" or "<" in a title would be read as markup.
    if (!section.isEmpty())
        page->setWhatsThis(QStringLiteral("<p>「%1」ページ</p><p><a href=\"#%2\">ヘルプを開く</a></p>")
                               .arg(tabText(index).toHtmlEscaped(), section));
}

// Tabs are counted from 1 here: 3 opens index 2, while 0 or a number above the count opens the
// first tab. The plug-in page must have been added before its number can be restored.
void OptionPages::restoreTab(int tab) { setCurrentIndex(tab >= 1 && tab <= count() ? tab - 1 : 0); }

// A change made by code does not pass the tab bar's event filter, so the field is checked here as
// well.
void OptionPages::selectNextTab()
{
    if (!m_binder->checkFocusedField())
        return;
    // Wraps round at the end: with seven tabs, index 6 leads to (6 + 1) % 7 = 0.
    setCurrentIndex((currentIndex() + 1) % count());
}

// Works out the state from the model alone at each call, so it does not matter which option
// changed or in what order. Nothing is written to the model: a disabled option keeps its value and
// has it again when enabled.
void OptionPages::applyEnablingRules()
{
    // A name may mean a bound control or a button, so both maps are asked. A name found in neither
    // is passed over without notice, which also hides a misspelt one.
    const auto enable = [this](const QString &name, bool on) {
        if (QWidget *w = control(name))
            w->setEnabled(on);
        if (QPushButton *b = button(name))
            b->setEnabled(on);
    };
    const bool confirm = m_options.isChecked(opt::chkNotConfirmSaveShiori);
    enable(opt::optNotSave, confirm);
    enable(opt::optOverWrite, confirm);
    // One box governs the whole placement: the list of positions, both coordinates and the button
    // that copies them.
    const bool fix = m_options.isChecked(opt::chkFixForm);
    enable(opt::cmbFixFormLocation, fix);
    enable(opt::txtFixX, fix);
    enable(opt::txtFixY, fix);
    enable(QStringLiteral("cmdGetResentLocation"), fix);
    const bool maxW = m_options.isChecked(opt::chkMaxWidth);
    enable(opt::txtMaxWidth, maxW);
    enable(QStringLiteral("cmdMaxWidth"), maxW);
    const bool maxH = m_options.isChecked(opt::chkMaxHeight);
    enable(opt::txtMaxHeight, maxH);
    enable(QStringLiteral("cmdMaxHeight"), maxH);
    // The ratio matters only while the image is fitted to the window, so its box follows that one.
    enable(opt::chkFixHeightWidthRate, m_options.isChecked(opt::chkStretchImage));
    const bool byName = m_options.isSelected(opt::optSortByFileName);
    enable(opt::chkSortDescending, byName);
    enable(opt::chkSortFolderDepth, byName);
    enable(opt::chkSortRandom, m_options.isSelected(opt::optSortRandom));
}

void OptionPages::applyBackColour()
{
    const std::optional<quint32> colour = core::backColorOf(m_options);
    // A text that gives no colour, such as one half typed, leaves the sample at the last colour
    // shown.
    if (!colour)
        return;
    const quint32 bgr = *colour;
    QPalette pal = m_backColor->palette();
    // Red is in the lowest byte, not the highest as in HTML notation: 0x8040FF gives red 255,
    // green 64 and blue 128.
    pal.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    m_backColor->setPalette(pal);
}

void OptionPages::chooseBackColour()
{
    const std::optional<quint32> colour = core::backColorOf(m_options);
    // The dialog starts with white when the text gives no colour.
    const quint32 bgr = colour.value_or(0xFFFFFF);
    const QColor initial(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, window());
    if (!chosen.isValid())
        return; // cancelled: nothing changes
    // Packs the bytes the way applyBackColour takes them apart: red 255, green 64 and blue 128
    // give 0x8040FF.
    const quint32 value = static_cast<quint32>(chosen.red()) | (static_cast<quint32>(chosen.green()) << 8)
        | (static_cast<quint32>(chosen.blue()) << 16);
    // Only the model is set; its change signal updates both the text field and the sample.
    m_options.setText(opt::txtBackColor, core::colorToHex(value));
}

void OptionPages::copyViewerGeometry(const QString &which)
{
    // The source of the geometry is optional, and without it the buttons do nothing.
    if (!m_viewerGeometry)
        return;
    const QRectF g = m_viewerGeometry(); // twips
    // The viewer reports twips but the fields hold whole pixels: a left edge at twice
    // kTwipsPerPixel becomes "2".
    const auto pixels = [](double twips) { return QString::number(platform::intDiv(twips, platform::kTwipsPerPixel)); };
    if (which == QLatin1String("location")) {
        m_options.setText(opt::txtFixX, pixels(g.left()));
        m_options.setText(opt::txtFixY, pixels(g.top()));
    } else if (which == QLatin1String("width")) {
        m_options.setText(opt::txtMaxWidth, pixels(g.width()));
    } else {
        // Taken for any word other than "location" and "width", so a new word needs a branch of
        // its own before this one.
        m_options.setText(opt::txtMaxHeight, pixels(g.height()));
    }
}

} // namespace soramine::ui
