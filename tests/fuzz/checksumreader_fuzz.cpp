// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the checksum-file reader arbitrary files: the first byte chooses the
// type and the options, the rest is the file. Every type is read with
// stripping on and off, so the rewrite runs on whatever the reader kept.
#include "checksumreader.h"
#include "linegrammar.h"
#include "readersink.h"
#include "runresults.h"
#include "runvalues.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

class DiscardingSink : public ReaderSink {
public:
    void AddToMemo(const QString&, const QString&, const QString&, const QString&, bool, bool, int) override {}
    void SetprCurrent(eProgressResult) override {}
    void addToWarnings(const QString&) override {}
    void checksumFileUnreadable(int) override {}
};

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const auto type = static_cast<eChecksumType>(choice % checksumTypeCount);
    ReaderOptions options;
    options.cbStripComments = (choice & 0x10) != 0;
    options.cbStripCreateToLowerCase = (choice & 0x20) != 0;
    options.cbSaveUnicode = (choice & 0x40) != 0;

    resetRunValues();
    resetChecksumTypeTable();
    // A comment expression changes which lines count as entries.
    if (choice & 0x80)
        aCHTypes[type].sAddRegExprComment = QStringLiteral("^[;#x]|sample");

    const QString dir = folder().path() + u'/';
    const QString name = QStringLiteral("list") + aCHTypes[type].sExtension;
    QFile file(dir + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    file.close();

    CurrentChecksumFile = dir + name;
    CurrentResultIndex = findOrAddResultEntry(RunResults, CurrentChecksumFile, type);
    DiscardingSink sink;
    readChecksumFile(dir, name, type, options, sink);

    // A stripped file reads back to the same entries (lower-cased digests
    // may merge two lines that differed only there).
    if (RunResults.Content[0].sStripped == QStringLiteral("Yes") && !options.cbStripCreateToLowerCase) {
        const std::size_t entries = aCSEntries.size();
        readChecksumFile(dir, name, type, ReaderOptions{}, sink);
        if (aCSEntries.size() != entries)
            __builtin_trap();
    }
    resetRunValues();
    return 0;
}
