// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a saved summary list into the summary model, for a measurement of
// the peak memory of a load with /usr/bin/time -v (bench/savedlist.sh).
// With --make COUNT it first writes a list of COUNT lines of about 62 bytes,
// each naming its own folder and checksum file, as a long run leaves them.
#include "formatsettings.h"
#include "savedlists.h"
#include "summarymodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        const long count = std::strtol(argv[2], nullptr, 10);
        QByteArray chunk;
        for (long k = 0; k < count; ++k) {
            chunk += QByteArray("/d/r") + QByteArray::number(k) + "/|5|r" + QByteArray::number(k)
                     + ".sfv|9|9|9|0|0|9 MB|0|5 MB/s|0|0|No|2s|0|0\r\n";
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: savedlist_load LIST | --make COUNT LIST\n");
        return 2;
    }
    const FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    const int rows = LoadListviewItems(QString::fromLocal8Bit(argv[1]), summary, results, &error);
    std::printf("%d rows%s%s\n", rows, error.isEmpty() ? "" : ": ", qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}
