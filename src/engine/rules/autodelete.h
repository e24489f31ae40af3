// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runresults.h"

#include <QString>
#include <QStringList>

class ResultRowWriter;

// The options of the auto-delete list, named after the controls and the
// setting they come from.
struct AutoDeleteOptions {
    bool cbEnableAutoDeleteList = false;  // "Enable This List"
    QStringList lbAutodeleteFiles;        // the patterns, in list order
    // The hidden [Options] key AutoDeleteChecksumFiles: a creation may also
    // delete checksum files that match.
    bool bAutoDeleteChecksumFiles = false;
};

// What the auto-delete list needs from the run besides its log rows. The
// first two mean what they mean for the checksum-file reader, so one object
// can serve both.
class AutoDeleteSink {
public:
    virtual ~AutoDeleteSink() = default;

    // Merges an outcome (here always eprWarning) into the run's prCurrent.
    virtual void SetprCurrent(eProgressResult prNew) = 0;
    // Adds a text to the run's notes tsWarnings.
    virtual void addToWarnings(const QString& text) = 0;
    // Whether s occurs, ignoring case, in the file name of an entry of the
    // checksum file in work. Asked during checks only.
    virtual bool FileNameInChecksumEntries(const QString& s) const = 0;
};

// Applies the auto-delete list to the folders a run meets, moving matching
// files into the trash and logging each one. Make one per request: it keeps
// the mark of the blank row that its last message in a creation left as the
// last log row, and a later request must not take that row for its own.
class AutoDeleteList {
public:
    AutoDeleteList(const AutoDeleteOptions& options, ResultRowWriter& rows, AutoDeleteSink& sink);

    // Applies the list to the folder sPath. sTreeRoot is the folder tree the
    // run governs (a check: the checksum file's folder; a creation: the item
    // being walked); nothing outside it is deleted, whatever links lead
    // there. iDeletedFiles is the result entry's iDeleted, raised by one per
    // deleted file; bCreateSFVProgress tells a creation from a check.
    //
    // Each pattern is matched against the names directly in the folder (no
    // sub-folders), hidden names only while FileSearchAttr lets searches see
    // them. Only regular files are ever deleted, never folders or links;
    // during a check neither checksum files nor files the checksum file
    // lists are touched, during a creation checksum files only with
    // bAutoDeleteChecksumFiles. Files go to the trash (RecycleBinDelete).
    void AutoDeleteFiles(const QString& sPath, const QString& sTreeRoot, int& iDeletedFiles,
                         bool bCreateSFVProgress);

private:
    void report(const QString& text, const QString& path, int image, bool warning);

    AutoDeleteOptions m_options;
    ResultRowWriter& m_rows;
    AutoDeleteSink& m_sink;
    // The last log row is the blank row this list added after a message in a
    // creation; the creation's counting line takes that row over, and the
    // next message removes it so the messages collect above that line.
    bool m_blankRowPending = false;
};
