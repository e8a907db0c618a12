// Writes the file list again and again, each time a whole new generation of
// lines, until it is killed. The kill test checks that the file always holds
// one whole generation, never an older one than it saw last.
#include "lists/file_list_file.h"

#include <QString>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <list file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QStringList old;
    int generation = 0;
    if (soramine::lists::readFileListLines(path, old) && !old.isEmpty())
        generation = old.first().section(QLatin1Char(' '), 1, 1).toInt();
    const int first = generation + 1;
    for (;;) {
        ++generation;
        const int rows = 3000 + generation % 700;
        QStringList lines{QStringLiteral("generation %1 %2").arg(generation).arg(rows)};
        for (int n = 1; n <= rows; ++n)
            lines << QStringLiteral("/写真/g%1-%2.jpg").arg(generation).arg(n);
        if (!soramine::lists::writeFileList(path, lines)) {
            std::fputs("write failed\n", stderr);
            return 1;
        }
        if (generation == first) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
