#pragma once
// The one application object of the widget tests, and small helpers.
#include "../lists/temp_tree.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace soramine::testing {

inline QApplication &app()
{
    static int argc = 1;
    static char name[] = "test_lists_ui";
    static char *argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down after the test program's own statics crashes.
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

template <typename W>
W *child(const QObject *parent, const char *name)
{
    W *w = parent->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Drop data as the file manager sends it: a uri list of local files.
inline QMimeData *uriList(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

} // namespace soramine::testing
