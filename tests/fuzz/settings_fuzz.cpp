// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the settings readers arbitrary files: the window's INI class, which
// must give back an unchanged file byte for byte, and the tools' reader with
// the options and type settings built from it.
#include "checkoptions.h"
#include "checksumtypes.h"
#include "inifile.h"
#include "inivalues.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = folder().filePath(QStringLiteral("zandel.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    TIniFile ini(path, false);
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadDate(section, key, QDate());
        }
    }
    // Text read as UTF-8 is kept as it was.
    if (ini.errorString().isEmpty() && bytes.isValidUtf8() && ini.toText() != bytes)
        __builtin_trap();
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("StartDir"), QString::fromUtf8(bytes.left(64)));
    ini.EraseSection(QStringLiteral("SkipList"));
    ini.toText();

    const IniValues values = IniValues::fromText(bytes);
    CheckOptions::fromIni(values);
    applyChecksumTypeSettings(values);
    resetChecksumTypeTable();
    return 0;
}
