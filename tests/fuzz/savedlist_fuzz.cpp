// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the saved-list reader arbitrary files: the first byte chooses
// whether the input is a summary list, a bad-and-missing list, or a summary
// list whose side file is the input's second half; the rest is the file.
// A summary row's folder is the fuzzer's own temporary folder, so a side
// path may name a real checksum file there.
#include "badmissingmodel.h"
#include "formatsettings.h"
#include "savedlists.h"
#include "summarymodel.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    static const bool written = [] {
        QFile sfv(dir.filePath(QStringLiteral("r.sfv")));
        return sfv.open(QIODevice::WriteOnly) && sfv.write("a.bin 00000000\r\nsub/b.bin 00000000\r\n") > 0;
    }();
    Q_UNUSED(written)
    return dir;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0] % 3;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString list = folder().filePath(QStringLiteral("in.zdl"));
    const QString side = recheckFileOf(list);
    QFile::remove(side);
    if (choice == 2) {
        const qsizetype half = bytes.size() / 2;
        writeFile(side, bytes.mid(half));
        bytes.truncate(half);
    }
    // "@" stands for the temporary folder, so that rows can name it.
    bytes.replace("@", QFile::encodeName(folder().path()));
    writeFile(list, bytes);

    static const FormatSettings formats(QLocale::c());
    tFR results;
    QString error;
    if (choice == 1) {
        BadMissingModel badMissing;
        LoadListviewItems(list, badMissing, results, &error);
        return 0;
    }
    SummaryModel summary(formats);
    int refused = 0;
    const int rows = LoadListviewItems(list, summary, results, &error, &refused);
    // Every entry given back pairs with a row that names its checksum file.
    for (std::size_t i = 0; i < results.Content.size(); ++i) {
        if (summary.rowOfChecksumFile(results.Content[i].sSFVFilename) < 0)
            __builtin_trap();
    }
    if (rows != summary.rowCount() || refused > rows)
        __builtin_trap();
    return 0;
}
