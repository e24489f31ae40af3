// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "badmissingmodel.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "checksumtypes.h"
#include "formatsettings.h"
#include "progresslogmodel.h"
#include "resultmodelswriter.h"
#include "runvalues.h"
#include "scriptedhost.h"
#include "summarymodel.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// One row of the progress log as a test compares it: text without the time
// stamp, and the image.
struct LogRow {
    QString text;
    int image = -1;

    friend bool operator==(const LogRow&, const LogRow&) = default;
    friend void PrintTo(const LogRow& row, std::ostream* os)
    {
        *os << "{\"" << row.text.toStdString() << "\", " << row.image << "}";
    }
};

// The engine with the real result models and a scripted host, each test
// starting from the program's start-up state.
class EngineHarness {
public:
    EngineHarness()
        : formats(QLocale::c())
        , log(formats)
        , summary(formats)
        , writer(log, summary, badMissing)
        , engine(host, writer, formats)
    {
        resetRunValues();
        resetChecksumTypeTable();
        writer.setAbortRequested([this] { return engine.bAbort; });
        options.sAppTitle = QStringLiteral("Zandel vT");
    }

    ~EngineHarness()
    {
        resetRunValues();
        resetChecksumTypeTable();
    }

    void check(const QStringList& items)
    {
        engine.setOptions(options);
        engine.checkItems(items);
    }

    std::vector<LogRow> rows() const
    {
        std::vector<LogRow> out;
        for (int i = 0; i < log.rowCount(); ++i)
            out.push_back(LogRow{log.row(i).text, log.row(i).image});
        return out;
    }

    // The first row whose text contains part, or -1.
    int findRow(const QString& part) const
    {
        for (int i = 0; i < log.rowCount(); ++i) {
            if (log.row(i).text.contains(part))
                return i;
        }
        return -1;
    }

    QString rowText(int i) const { return i >= 0 && i < log.rowCount() ? log.row(i).text : QString(); }

    const tFREntry& entry(int i) const { return RunResults.Content.at(static_cast<std::size_t>(i)); }

    FormatSettings formats;
    ProgressLogModel log;
    SummaryModel summary;
    BadMissingModel badMissing;
    ResultModelsWriter writer;
    ScriptedHost host;
    CheckEngine engine;
    CheckOptions options;
};

// Digests from sources independent of the program's own engines.
inline QString crc32Of(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return QStringLiteral("%1").arg(crc ^ 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}

inline QString md5Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

inline QString sha256Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A line listing name with the digest of content, as a checksum file of the
// type holds it: an SFV line, or a hash-list line in the layout md5sum and
// sha256sum write (binary mode for MD5).
inline QByteArray checksumLine(eChecksumType type, const QString& name, const QByteArray& content)
{
    switch (type) {
    case ecsSFV: return (name + u' ' + crc32Of(content) + u'\n').toUtf8();
    case ecsMD5: return (md5Of(content) + QStringLiteral(" *") + name + u'\n').toUtf8();
    case ecsSHA256: return (sha256Of(content) + QStringLiteral("  ") + name + u'\n').toUtf8();
    default: return QByteArray();
    }
}

// A digest of the type that no content here has, for lines that must fail:
// all zeros, so that such a line sorts before the right one of a name, or
// all "f" (lastDigit), so that it sorts after it.
inline QByteArray wrongLine(eChecksumType type, const QString& name, char digit = '0')
{
    const qsizetype length = type == ecsSFV ? 8 : type == ecsMD5 ? 32 : 64;
    const QString digest(length, QLatin1Char(digit));
    if (type == ecsSFV)
        return (name + u' ' + digest + u'\n').toUtf8();
    return (digest + QStringLiteral("  ") + name + u'\n').toUtf8();
}

inline const char* typeName(eChecksumType type)
{
    return type == ecsSFV ? "Sfv" : type == ecsMD5 ? "Md5" : type == ecsSHA256 ? "Sha256" : "Other";
}
