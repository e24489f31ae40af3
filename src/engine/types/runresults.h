// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "linestore.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The worst notice of one checksum file.
enum eWarnInfo : std::uint8_t {
    ewiNull,     // no notice
    ewiWarning,
    ewiError,
    ewiAbort,    // the check of this checksum file was cancelled
};

// The kind of a row of the bad-and-missing list.
enum eBMFResult : std::uint8_t {
    ebmfFailed,
    ebmfMissing,
    ebmfSkipped,
};

// Which result entries a recheck keeps.
enum eUpdateTypeFileArray : std::uint8_t {
    eUTFAFailed,
    eUTFAAll,
    eUTFASelected,
    eUTFAInit,
};

// The overall outcome of a run.
enum eProgressResult : std::uint8_t {
    eprOK,
    eprWarning,
    eprError,
    eprWarningPlusError,
    eprNone,
};

// The result of one checksum file within a run. A plain value: copying an
// entry copies its lists, so a backup of the results never shares them.
struct tFREntry {
    eChecksumType eType = ecsSFV;
    eWarnInfo iErr = ewiNull;
    int iChecks = 0;        // completed verifications; non-zero means an earlier check exists
    int iGesamt = 0;        // entries parsed (files listed when creating)
    int iFiles = 0;         // files taken up so far
    int iBadFiles = 0;
    int iMissingFiles = 0;
    int iSkippedFiles = 0;
    int iSpC = 0;           // files matching the special-file mask
    int iDeleted = 0;       // files removed by the auto-delete list
    int iOKFiles = 0;
    qint64 iMBTotal = 0;    // kept with the entry; nothing uses it
    qint64 iBytesGood = 0;
    qint64 iBytesSkipped = 0;
    qint64 iBytesBad = 0;
    QString sSFVFilename;   // full path of the checksum file
    QStringList sSkippedFilenames;
    QStringList sBadFilenames;      // an element is emptied when a failed-only recheck takes the file up again
    QStringList sMissingFilenames;
    QString sStripped;      // localized yes or no: the file was rewritten without comments and invalid lines
    LineStore ChecksumContent;      // the lines kept after reading, or the text written
    bool ChecksumContentUtf16 = false;  // they were read or written as UTF-16
    qint64 iTime = 0;       // milliseconds spent by a creation
};

// The results of a run. Content grows in steps of 100, so its length may
// exceed the number of entries in use.
struct tFR {
    int iaFileLen = 0;
    std::vector<tFREntry> Content;
};

// One parsed entry of the checksum file in work.
struct tCSEntry {
    QString sFilename;  // the listed path after its last folder delimiter
    QString sDirname;   // the checksum file's folder plus the listed sub-path, delimiter included
    QString sCRC;       // the expected checksum as listed, without surrounding blanks
};

// The index of the entry of results whose sSFVFilename is path, or of a new
// entry for it, made at iaFileLen with eType set to type. Paths compare
// exactly: two checksum files may differ only in letter case. A new entry
// starts empty even when its slot held an earlier entry.
int findOrAddResultEntry(tFR& results, const QString& path, eChecksumType type);
