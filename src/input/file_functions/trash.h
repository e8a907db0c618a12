#pragma once
// Moving a file into the trash as the freedesktop.org trash standard
// describes it: the home trash under $XDG_DATA_HOME for files on its file
// system, else the trash at the top of the file's own file system
// ($topdir/.Trash/$uid when .Trash is a sticky folder and not a link, else
// $topdir/.Trash-$uid). The .trashinfo is written first and exclusively, so
// two programs never take the same name; the file is then renamed into the
// trash. Nothing is ever deleted: when no trash can be had the file stays.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <sys/types.h>

namespace soramine::input {

struct TrashOutcome {
    bool ok = false;
    QString error;      // why not, for the user
    QByteArray trashed; // the file's new path (files/NAME)
    QByteArray info;    // its .trashinfo
};

TrashOutcome moveToTrash(const QString &path);

// The home trash folder ($XDG_DATA_HOME/Trash, ~/.local/share/Trash when the
// variable is unset or not absolute); not created.
QByteArray homeTrashFolder();
// The trash to use at the top of a file system, created as needed with mode
// 0700; empty (and *error set) when neither form can be had.
QByteArray topdirTrashFolder(const QByteArray &topdir, uid_t uid, QString *error);
// The top folder of the file system that holds the path (which exists).
QByteArray mountTop(const QByteArray &path);

// The Path value: every byte but unreserved characters and "/" percent-encoded.
QByteArray encodeTrashPath(const QByteArray &path);
// The whole .trashinfo text with the deletion time in local time.
QByteArray trashInfoText(const QByteArray &path, const QDateTime &deleted);

} // namespace soramine::input
