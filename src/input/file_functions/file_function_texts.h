#pragma once
// Every text the file functions show, in one place. "%1" is the operation's
// word ("コピー" or "移動") where a text serves both.
#include <QString>

namespace soramine::input {

// The operations' words.
inline const QString kWordCopy = QStringLiteral("コピー");
inline const QString kWordMove = QStringLiteral("移動");

// The page.
inline const QString kPathRequired = QStringLiteral("パスを指定してください。");
inline const QString kChooseFileTitle = QStringLiteral("ファイルを選択");
inline const QString kChooseFolderTitle = QStringLiteral("フォルダを選択");
inline const QString kProgramFilterExe = QStringLiteral("EXE Files(*.exe)");
inline const QString kProgramFilterAll = QStringLiteral("All Files(*.*)");

// Copy and move. %1 the word, %2 a path, %3 the system's reason.
inline const QString kNoTarget =
    QStringLiteral("%1先のフォルダが登録されていません。\n機能の設定でフォルダを指定して下さい。");
inline const QString kTargetMissing = QStringLiteral("%1先のフォルダが見つかりません。\n%2");
inline const QString kTargetNotFolder = QStringLiteral("%1先はフォルダではありません。\n%2");
inline const QString kSameFile = QStringLiteral("%1元と%1先が同じファイルです。\n%2");
inline const QString kFolderInTheWay = QStringLiteral("%1先に同じ名前のフォルダがあります。\n%2");
inline const QString kConfirmOverwrite = QStringLiteral("%1 は既にあります。\n上書きしますか？");
inline const QString kCopyFailed = QStringLiteral("%1できませんでした。\n%2\n%3");
inline const QString kSourceNotRemoved =
    QStringLiteral("コピーはできましたが、移動元のファイルを削除できませんでした。\n%1\n%2");
inline const QString kSourceMissing = QStringLiteral("%1元のファイルが見つかりません。\n%2");
inline const QString kSourceChanged = QStringLiteral("%1している間に%1元のファイルが変更されました。");
inline const QString kSourceReplaced = QStringLiteral("%1している間に%1元に別のファイルが置かれました。");
inline const QString kSourceSwapped =
    QStringLiteral("確認している間に%1元のファイルが別のものに置き換えられたため、%1しませんでした。");
inline const QString kProgressLabel = QStringLiteral("%1 を%2しています…");
inline const QString kProgressCancel = QStringLiteral("キャンセル");

// The trash. %1 the path, %2 the reason.
inline const QString kConfirmTrash = QStringLiteral("ごみ箱に移動しますか？\n%1");
inline const QString kTrashFailed =
    QStringLiteral("ごみ箱に移動できませんでした。ファイルはそのまま残っています。\n%1\n%2");
inline const QString kTrashSourceMissing = QStringLiteral("ごみ箱に移動するファイルが見つかりません。\n%1");
inline const QString kNoTrashFolder =
    QStringLiteral("このファイルのあるファイルシステムにはごみ箱がなく、作ることもできません。");
// Why a trash folder cannot be used. %1 the folder, %2 its owner's number.
inline const QString kTrashFolderIsLink = QStringLiteral("%1 はリンクのため、ごみ箱として使えません。");
inline const QString kTrashFolderNotFolder = QStringLiteral("%1 はフォルダではないため、ごみ箱として使えません。");
inline const QString kTrashFolderOfAnotherUser =
    QStringLiteral("%1 はほかのユーザー (番号 %2) のフォルダのため、ごみ箱として使えません。");

} // namespace soramine::input
