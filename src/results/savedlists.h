// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "badmissingmodel.h"
#include "checksumtypes.h"
#include "runresults.h"
#include "summarymodel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Saved summary lists (".zdl") and bad-and-missing lists (".vqx"): one line
// per row, its fields joined by "|", with a ".recheck" side file beside a
// summary list naming the bad and missing files of its rows. A list file is
// outside input: it may come from elsewhere or be edited by hand.

inline constexpr qint64 maxSavedListSize = qint64(64) * 1024 * 1024;
inline constexpr qsizetype maxSavedListLines = 1000000;
inline constexpr qsizetype maxSavedListLineLength = 65536;
// Caption, state image and the sub-items.
inline constexpr qsizetype maxSummaryListFields = 2 + SummaryRow::subItemCount;
inline constexpr qsizetype maxBadMissingListFields = 2 + BadMissingRow::subItemCount;

// A field is quoted, its double quotes doubled, when it holds a double
// quote, a "|" or a character from 1 to 32 (a CR included).
QString joinListFields(const QStringList& fields);

// Splits a list text into its lines' fields. Line ends (CR LF, CR, LF) end
// a line only outside quotes, so a quoted CR comes back. Each line keeps at
// most maxFields fields. Nothing, with errorText, for an unterminated
// quote, a line over maxSavedListLineLength or more than maxSavedListLines.
std::optional<QList<QStringList>> splitListText(QStringView text, qsizetype maxFields, QString* errorText = nullptr);

// The checksum type of a checksum file by its extension (letter case
// ignored, an additional extension counting like the main one); nothing
// for an extension no type has.
std::optional<eChecksumType> GetChecksumType(const QString& s);

// The side file of a list file.
QString recheckFileOf(const QString& Filename);

// What a save of a summary list to Filename would replace or remove: the
// list file and its side file, those that exist. The question before the
// save names them all.
QStringList filesReplacedBySave(const QString& Filename);

// Writes the summary list and its side file: for each row the bad and then
// the missing paths of the result entry paired with it. Both files are
// written whole or not at all; without side lines an older side file is
// removed. Either file is replaced or removed only when agreedToReplace
// names it (what filesReplacedBySave gave for the question); anything else
// standing there fails the save before a byte is written. False, with
// errorText, when anything failed.
bool SaveListviewItems(const QString& Filename, const SummaryModel& list, const tFR& results,
                       QString* errorText = nullptr, const QStringList& agreedToReplace = {});
bool SaveListviewItems(const QString& Filename, const BadMissingModel& list, QString* errorText = nullptr);

// A list file read back.
template <class Row>
struct LoadedList {
    bool ok = false;
    QString errorText;
    QList<Row> rows;
    tFR results;  // summary lists: the entries the side file gives back
    // Summary rows whose caption is not the folder of their checksum file:
    // kept with the warning marker and paired with no result entry.
    int refusedRows = 0;
};

// Reads a summary list with its side file. A line or side line holding
// U+0000 rejects the file. A side path comes back, as a missing file of
// the entry of the first row naming its checksum file, only when it lies
// inside the row's folder tree and the checksum file lists exactly that
// path; each checksum file is read at most once.
LoadedList<SummaryRow> readSummaryList(const QString& Filename);
LoadedList<BadMissingRow> readBadMissingList(const QString& Filename);

// Replaces the list's rows and the run results with the file's; a rejected
// file leaves both empty. Returns the number of rows now in the list.
// refusedRows receives LoadedList::refusedRows.
int LoadListviewItems(const QString& Filename, SummaryModel& list, tFR& results, QString* errorText,
                      int* refusedRows = nullptr);
int LoadListviewItems(const QString& Filename, BadMissingModel& list, tFR& results, QString* errorText);
