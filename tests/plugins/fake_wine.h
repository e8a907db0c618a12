#pragma once
// A kit of its own in a temporary folder, with a stand-in for Wine that
// takes its time, as the first start in a new prefix does: it waits until
// the test makes the file "go" beside it, then says it is ready and refuses
// the one plug-in asked for (or, "silent", ends with status 0 as a Wine
// that cannot run 32-bit programs does). A file that looks like a 32-bit
// Windows DLL is the plug-in. No real Wine is needed.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace soramine::fakes {

class FakeWine {
public:
    enum class Start { Ready, Silent };

    // The kit is copied (a copy is a library of its own, with its own
    // state); the native host beside it is linked, the Windows host is an
    // empty file (the stand-in never runs it). SORAMINE_WINE and
    // SORAMINE_WINE_PREFIX are set to the stand-in and a prefix in the folder.
    FakeWine(const QString &kit, Start start, bool prefixMade)
    {
        const QString kitFolder = kit.left(kit.lastIndexOf(QLatin1Char('/')) + 1);
        m_kit = m_dir.filePath(QStringLiteral("libsoramine_spikit.so"));
        QFile::copy(kit, m_kit);
        QFile::link(kitFolder + QStringLiteral("soramine-spi-host"),
                    m_dir.filePath(QStringLiteral("soramine-spi-host")));
        write(QStringLiteral("soramine-spi-winhost.exe"), QByteArray());
        QByteArray pe(70, '\0');
        pe[0] = 'M';
        pe[1] = 'Z';
        pe[60] = 64;
        pe.replace(64, 6, QByteArray("PE\0\0\x4c\x01", 6));
        m_plugin = write(QStringLiteral("windows.spi"), pe);
        const QString prefix = m_dir.filePath(QStringLiteral("prefix"));
        if (prefixMade) {
            QDir().mkpath(prefix);
            write(QStringLiteral("prefix/system.reg"), "WINE REGISTRY Version 2\n");
        }
        // It gives up after half a minute, so a test that never lets it go fails.
        QByteArray script = "#!/bin/sh\n"
                            "dir=$(dirname \"$0\")\n"
                            "printf '%s\\n' \"$WINEPREFIX\" \"$WINEARCH\" \"$WINEDEBUG\" >\"$dir/environment\"\n"
                            "i=0\n"
                            "while [ ! -e \"$dir/go\" ]; do\n"
                            "  i=$((i + 1)); [ $i -le 1500 ] || exit 1\n"
                            "  sleep 0.02\n"
                            "done\n";
        if (start == Start::Ready) {
            // The ready reply, then a refusal (result 0) of every request:
            // the frame's two sizes say how much of it to skip.
            script += "printf '\\030\\000\\000\\000\\000\\000\\000\\000SRDY\\001\\000\\000\\000\\344\\004"
                      "\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'\n"
                      "while sizes=$(head -c 8 | od -An -tu4); do\n"
                      "  set -- $sizes\n"
                      "  [ $# -eq 2 ] || exit 0\n"
                      "  head -c $(($1 + $2)) >/dev/null\n"
                      "  printf '\\030\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000"
                      "\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'\n"
                      "done\n";
        }
        m_wine = write(QStringLiteral("wine"), script);
        QFile::setPermissions(m_wine, QFile::permissions(m_wine) | QFileDevice::ExeOwner);
        setenv("SORAMINE_WINE", QFile::encodeName(m_wine).constData(), 1);
        setenv("SORAMINE_WINE_PREFIX", QFile::encodeName(prefix).constData(), 1);
    }
    ~FakeWine()
    {
        unsetenv("SORAMINE_WINE");
        unsetenv("SORAMINE_WINE_PREFIX");
    }

    QString kit() const { return m_kit; }
    QString plugin() const { return m_plugin; }
    QString prefix() const { return m_dir.filePath(QStringLiteral("prefix")); }
    // Lets the stand-in go on.
    void go() { write(QStringLiteral("go"), QByteArray()); }
    // What the stand-in was started with: WINEPREFIX, WINEARCH, WINEDEBUG.
    QStringList environment() const
    {
        QFile f(m_dir.filePath(QStringLiteral("environment")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                           : QStringList();
    }

private:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_kit;
    QString m_plugin;
    QString m_wine;
};

} // namespace soramine::fakes
