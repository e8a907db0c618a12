/*
 * Answers two questions about a control, menu item or settings page from its object name: which
 * manual section describes it, and what short help to show. Sections come from a static table,
 * with name prefixes as the fallback; the help comes from a hash of plain Japanese texts.
 * whatsThisText looks the text up and hands it to whatsThisWithLink, which asks manualSection for
 * the anchor and adds the link. A name that nothing matches gives an empty string, not an error.
 */
#include "ui/common/help_texts.h"
#include "settings/option_keys.h"

#include <QHash>
#include <QStringList>

#include <initializer_list>

namespace soramine::ui {

namespace {

// The manual's sections, with the controls each describes (by name).
struct Section {
    const char *anchor;
    // Only refers to its backing array, which here lives as long as the namespace-scope kSections.
    // A Section filled from a list inside a function and then copied out would point at a dead
    // array.
    std::initializer_list<const char *> names;
};

// Names are compared exactly, case included, from the top down, so a name listed under two anchors
// would answer only the first. A new row is picked up by both manualSection and manualSections.
const Section kSections[] = {
    {"page-list",
     {"fraTab0", "lvwFileList", "cmdAdd", "cmdEdit", "cmdRemove", "cmdAllRemove", "cmdUp", "cmdDown", "cmdShell",
      "cmdMakeFileList"}},
    {"page-order",
     {"fraTab1", "txtMinutes", "optNoSort", "optSortByFileName", "chkSortDescending", "chkSortFolderDepth",
      "optSortRandom", "chkSortRandom", "chkLoop"}},
    {"page-viewer",
     {"fraTab2", "txtBackColor", "cmdBackColor", "chkNotConfirmSaveShiori", "optNotSave", "optOverWrite",
      "chkHideWithMouse", "chkAlwaysOnTop", "chkMinWhenStart", "chkShowTaskTray", "chkShowTitlebar", "chkShowStatusbar",
      "chkViewerKeys", "chkPlayAnimation"}},
    {"page-size",
     {"fraTab3", "chkFixForm", "cmbFixFormLocation", "txtFixX", "txtFixY", "cmdGetResentLocation", "chkFixFormSize",
      "chkStretchImage", "chkFixHeightWidthRate", "chkZoomImage", "txtZoomImage", "chkMaxWidth", "txtMaxWidth",
      "cmdMaxWidth", "chkMaxHeight", "txtMaxHeight", "cmdMaxHeight"}},
    {"page-bgm",
     {"fraTab4", "chkBGM_Enable", "txtBGM", "cmdBGM", "cmdTestPlay", "cmdBGM_PlayCD", "txtBGM_PlayCount",
      "txtBGM_StartingEntry", "chkBGM_RememberLastEntry", "chkBGM_AutoPause"}},
    {"page-hotkey",
     {"fraTab5", "lstHotKey_Function", "lstHotKey", "chkHotKey_Alt", "chkHotKey_Ctrl", "chkHotKey_Shift",
      "chkHotKey_Windows", "chkHotKey_Local", "cmdHotKey_Save"}},
    {"filefunctions",
     {"cmbFunction", "cmbFunction_Operate", "txtFunction_Path", "cmdFunction_Path", "cmdFunction_Save"}},
    {"page-movie",
     {"fraTab6", "chkMp_PlayMovie", "chkMp_PlayRealAudio", "chkMp_PlayAll", "chkMp_NextImmediately",
      "txtMp_FastForward", "txtMp_FastReverse", "cmdMp_Option", "cmdMp_Version", "cmdMp_RealOption",
      "cmdMp_RealVersion"}},
    {"page-susie", {"fraTab7", "lstSusie", "chkUseSusiePlugin"}},
    {"filelist", {"lstFileList"}},
    {"profile", {"cmbSetting"}},
    {"toolbar",
     {"tbr_open", "tbr_save", "tbr_play", "tbr_pause", "tbr_stop", "tbr_reverse", "tbr_forward", "tbr_option",
      "tbr_pophint"}},
};

} // namespace

// Tries the exact names first and the prefixes after them, so a table entry wins over a prefix.
// For example "cmdSusie1" is in no list and falls through to the first prefix, giving page-susie,
// while "fraTab7" gets the same answer from the table.
QString manualSection(const QString &name)
{
    for (const Section &s : kSections)
        for (const char *n : s.names)
            if (name == QLatin1String(n))
                return QString::fromLatin1(s.anchor);
    // Names with this prefix are matched as a group, so a further one needs no table entry. The
    // anchor is already in the table through fraTab7, which is why manualSections does not add it
    // by hand.
    if (name.startsWith(QLatin1String("cmdSusie")))
        return QStringLiteral("page-susie");
    // The two longer menu prefixes have to be tested before the bare "mnu", which they also begin
    // with: tested later, a name like "mnuPopupNext" would answer menus instead of viewer.
    if (name.startsWith(QLatin1String("mnuPopup")))
        return QStringLiteral("viewer");
    if (name.startsWith(QLatin1String("mnuTasktray")))
        return QStringLiteral("tray");
    if (name.startsWith(QLatin1String("mnu")))
        return QStringLiteral("menus");
    // An empty anchor tells whatsThisWithLink to leave the link out.
    return QString();
}

// Gives 15 anchors: the three that only prefixes lead to, then the table's twelve in table order.
// None occurs twice as long as those three stay out of kSections.
QStringList manualSections()
{
    // These must match the literals in the prefix branches of manualSection. A new branch whose
    // anchor is not in the table needs an entry here too, or this list falls short of what can be
    // answered.
    QStringList out{QStringLiteral("viewer"), QStringLiteral("tray"), QStringLiteral("menus")};
    for (const Section &s : kSections)
        out << QString::fromLatin1(s.anchor);
    return out;
}

// A name without an entry gives an empty string, and no link is added to that. So "cmdAdd", which
// has a manual section but no text here, yields an empty result.
QString whatsThisText(const QString &name)
{
    // Built once, on the first call, and kept from then on. An entry is found only when its key
    // equals the object name passed in, so the opt:: constants serve here as control names too.
    // The texts must stay plain: markup written in one would show as characters, since it is
    // escaped when the link is added.
    static const QHash<QString, QString> texts = {
        {opt::txtMinutes,
         QStringLiteral(
             "1つのファイルを表示しておく時間を秒で指定します。0 にすると、できるだけ速く次々に切り替わります。")},
        {opt::optNoSort, QStringLiteral("リストに並べた順番のまま表示します。")},
        {opt::optSortByFileName,
         QStringLiteral("フォルダ名を含むファイル名の順に並べ替えて表示します。大文字と小文字は区別しません。")},
        {opt::chkSortDescending, QStringLiteral("ファイル名の逆の順（降順）に並べます。")},
        {opt::chkSortFolderDepth, QStringLiteral("浅いフォルダから順に、フォルダごとに並べ替えて表示します。")},
        {opt::optSortRandom, QStringLiteral("ランダムな順に表示します。")},
        {opt::chkSortRandom,
         QStringLiteral("一度表示したファイルは、すべてのファイルを表示し終わるまで表示しません。")},
        {opt::chkLoop, QStringLiteral("最後のファイルを表示したら最初に戻って続けます。")},
        {opt::txtBackColor,
         QStringLiteral("ビューアの背景色を赤・緑・青の順に16進数6桁で指定します（例: FFFFFF は白）。")},
        {QStringLiteral("cmdBackColor"), QStringLiteral("色の選択画面で背景色を選びます。")},
        {opt::chkNotConfirmSaveShiori, QStringLiteral("終了するときに、しおりを保存するかどうかを尋ねません。")},
        {opt::optNotSave, QStringLiteral("終了時にしおりを保存しません。")},
        {opt::optOverWrite, QStringLiteral("終了時に開いているしおりへ必ず上書き保存します。")},
        {opt::chkHideWithMouse,
         QStringLiteral("ビューアの上でマウスを動かすと、ビューアが隠れます。マウスが離れると戻ります。")},
        {opt::chkAlwaysOnTop, QStringLiteral("ビューアをほかのウィンドウより常に手前に表示します。")},
        {opt::chkMinWhenStart, QStringLiteral("自動表示を始めるときに、このウィンドウを最小化します。")},
        {opt::chkShowTaskTray,
         QStringLiteral("最小化したときに、タスクトレイにアイコンを表示してウィンドウを隠します。")},
        {opt::chkShowTitlebar, QStringLiteral("ビューアにタイトルバーを表示します。タイトルにはファイル名が出ます。")},
        {opt::chkShowStatusbar, QStringLiteral("ビューアの下にページ番号とファイル名のステータスバーを表示します。")},
        {opt::chkViewerKeys,
         QStringLiteral(
             "ビューアで矢印キー・スペース・ホイールなどで画像を送り、F11 で全画面表示、+ と − で拡大・縮小、"
             "R で回転します。外すと、キーはスクロールバーを動かすだけになります。")},
        {opt::chkPlayAnimation,
         QStringLiteral("動く GIF と WebP を、ファイルに書かれた間隔と繰り返しの回数で動かします。"
                        "外すと GIF はプラグインだけで表示され、動きません。")},
        {opt::chkFixForm, QStringLiteral("ビューアを決まった位置に表示します。")},
        {opt::cmbFixFormLocation,
         QStringLiteral("ビューアを固定する位置を選びます。「下記の座標」では X座標・Y座標で指定します。")},
        {opt::txtFixX, QStringLiteral("ビューアの左端の位置をピクセルで指定します。")},
        {opt::txtFixY, QStringLiteral("ビューアの上端の位置をピクセルで指定します。")},
        {QStringLiteral("cmdGetResentLocation"), QStringLiteral("今のビューアの位置を X座標・Y座標に取り込みます。")},
        {opt::chkFixFormSize, QStringLiteral("ファイルごとにビューアの大きさを変えません。")},
        {opt::chkStretchImage, QStringLiteral("画像をビューアの大きさに合わせて拡大・縮小します。")},
        {opt::chkFixHeightWidthRate, QStringLiteral("拡大・縮小するときに縦と横の比率を保ちます。")},
        {opt::chkZoomImage, QStringLiteral("画像を指定した倍率で表示します。")},
        {opt::txtZoomImage, QStringLiteral("表示倍率です。0 より大きく 10000 以下の数を指定します。")},
        {opt::chkMaxWidth, QStringLiteral("ビューアの横幅の最大値を指定します。")},
        {opt::txtMaxWidth, QStringLiteral("ビューアの横幅の最大値をピクセルで指定します。")},
        {QStringLiteral("cmdMaxWidth"), QStringLiteral("今のビューアの横幅を取り込みます。")},
        {opt::chkMaxHeight, QStringLiteral("ビューアの高さの最大値を指定します。")},
        {opt::txtMaxHeight, QStringLiteral("ビューアの高さの最大値をピクセルで指定します。")},
        {QStringLiteral("cmdMaxHeight"), QStringLiteral("今のビューアの高さを取り込みます。")},
        {opt::chkBGM_Enable, QStringLiteral("自動表示を始めるときに BGM を再生します。")},
        {opt::txtBGM, QStringLiteral("BGM として再生する音楽ファイル、またはプレイリストを指定します。")},
        {QStringLiteral("cmdBGM"), QStringLiteral("BGM にする音楽ファイルを選びます。")},
        {QStringLiteral("cmdTestPlay"), QStringLiteral("指定した BGM を今すぐ再生してみます。")},
        {QStringLiteral("cmdBGM_PlayCD"), QStringLiteral("音楽 CD を BGM にします。")},
        {opt::txtBGM_PlayCount, QStringLiteral("BGM を繰り返す回数です。0 にすると止めるまで繰り返します。")},
        {opt::txtBGM_StartingEntry, QStringLiteral("プレイリストの何番目の曲から再生するかを指定します。")},
        {opt::chkBGM_RememberLastEntry,
         QStringLiteral("前回終了したときに再生していた曲を覚えておき、次はその曲から再生します。")},
        {opt::chkBGM_AutoPause, QStringLiteral("自動表示を一時停止すると BGM も一時停止します。")},
        {opt::cmbFunction, QStringLiteral("設定する機能の番号を選びます。機能はホットキーで呼び出せます。")},
        {opt::cmbFunction_Operate,
         QStringLiteral("表示中のファイルに対して行う操作（コピー・移動・削除・実行）を選びます。")},
        {opt::txtFunction_Path, QStringLiteral("コピー先・移動先のフォルダ、または実行するプログラムを指定します。")},
        {QStringLiteral("cmdFunction_Path"), QStringLiteral("フォルダまたはプログラムを選びます。")},
        {QStringLiteral("cmdFunction_Save"), QStringLiteral("機能の設定を登録します。")},
        {QStringLiteral("lstHotKey_Function"), QStringLiteral("ホットキーを割り当てる機能を選びます。")},
        {QStringLiteral("lstHotKey"), QStringLiteral("割り当てるキーを選びます。")},
        {opt::chkHotKey_Alt, QStringLiteral("Alt キーと組み合わせます。")},
        {opt::chkHotKey_Ctrl, QStringLiteral("Ctrl キーと組み合わせます。")},
        {opt::chkHotKey_Shift, QStringLiteral("Shift キーと組み合わせます。")},
        {opt::chkHotKey_Windows, QStringLiteral("Windows（Super）キーと組み合わせます。")},
        {QStringLiteral("chkHotKey_Local"),
         QStringLiteral(
             "オンにすると、ホットキーはソラミネのビューアとメイン "
             "ウィンドウが手前にあるときだけ効きます。ほかのプログラムのキーを奪わず、Wayland でも使えます。")},
        {QStringLiteral("cmdHotKey_Save"),
         QStringLiteral("ホットキーを登録します。ほかのプログラムが使っている組み合わせは登録できません。")},
        {opt::chkMp_PlayMovie, QStringLiteral("動画ファイルをビューアで再生します。")},
        {opt::chkMp_PlayRealAudio, QStringLiteral("RealMedia の動画（.rm など）を専用の再生部品で再生します。")},
        {opt::chkMp_PlayAll, QStringLiteral("表示する間隔が過ぎても、動画を最後まで再生してから次へ進みます。")},
        {opt::chkMp_NextImmediately,
         QStringLiteral("動画が終わったら、表示する間隔を待たずに次のファイルへ進みます。")},
        {opt::txtMp_FastForward, QStringLiteral("動画の早送りの速さ（倍率）です。")},
        {opt::txtMp_FastReverse, QStringLiteral("動画の巻き戻しの速さ（倍率）です。")},
        {QStringLiteral("cmdMp_Option"), QStringLiteral("動画再生部品の設定（音量など）を開きます。")},
        {QStringLiteral("cmdMp_Version"), QStringLiteral("動画再生部品のバージョン情報を表示します。")},
        {QStringLiteral("cmdMp_RealOption"), QStringLiteral("RealMedia 再生部品の設定を開きます。")},
        {QStringLiteral("cmdMp_RealVersion"), QStringLiteral("RealMedia 再生部品のバージョン情報を表示します。")},
        {opt::chkUseSusiePlugin, QStringLiteral("プラグインで画像を読み込みます。")},
        {QStringLiteral("lstFileList"),
         QStringLiteral("ファイルリストに書き出すファイルの一覧です。ファイルやフォルダをドロップして追加できます。")},
        {QStringLiteral("cmbSetting"), QStringLiteral("使う設定を選びます。自動表示中は切り替えられません。")},
    };
    return whatsThisWithLink(texts.value(name), name);
}

// Makes two paragraphs, the text and the link, escaping the text so that an ampersand or angle
// bracket in it shows as itself. One arg call fills both placeholders, so a "%2" inside the text
// is left alone; two chained calls would replace it.
QString whatsThisWithLink(const QString &text, const QString &name)
{
    const QString section = manualSection(name);
    // No lone link is made when there is no text. Without a section the text goes back just as it
    // came, neither wrapped nor escaped, so the paragraphs appear only when both are present.
    if (text.isEmpty() || section.isEmpty())
        return text;
    // A link in a what's-this text is opened by the main window (WhatsThisClicked).
    return QStringLiteral("<p>%1</p><p><a href=\"#%2\">ヘルプを開く</a></p>").arg(text.toHtmlEscaped(), section);
}

} // namespace soramine::ui
