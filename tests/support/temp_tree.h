#pragma once
// A folder tree made for one test, removed afterwards.
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::testing {

// What a file holds, "<missing>" when it cannot be read.
inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes a file of `bytes` at `path`, replacing one there: whether all were written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every entry of a folder, so a test sees left-over temporary files.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class TempTree {
public:
    TempTree()
    {
        // Others may traverse it, so a test can walk it as another user.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    // Removed by its bytes: QTemporaryDir cannot remove names that are not UTF-8.
    ~TempTree()
    {
        ::nftw(
            QFile::encodeName(m_dir.path()).constData(),
            [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    // The root, ending in "/".
    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return root() + relative; }

    QString folder(const QString &relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative) + QLatin1Char('/');
    }
    QString file(const QString &relative, qint64 size = 0) const
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        if (size > 0) {
            EXPECT_TRUE(f.resize(size)); // sparse beyond what is written
        }
        return p;
    }
    QString bytes(const QString &relative, const QByteArray &content) const
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }
    void link(const QString &target, const QString &relative) const
    {
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
    }

private:
    QTemporaryDir m_dir;
};

// Runs as the unprivileged user while it lives, when the test runs as root
// (root reads every folder whatever its permissions).
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0;
    }
    ~AsUnprivilegedUser()
    {
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // False when permissions cannot be made to matter here.
    bool permissionsApply() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace soramine::testing
