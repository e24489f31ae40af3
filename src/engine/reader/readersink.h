// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runresults.h"

#include <QString>

// Where the checksum-file reader reports. The run driver implements it over
// its row writer and run state; tests record the calls.
class ReaderSink {
public:
    virtual ~ReaderSink() = default;

    // One event of the progress log, with the meaning of the row writer's
    // AddToMemo. The reader writes only new rows (bAddLine set, empty
    // digest columns); iErr is an eLogImage value.
    virtual void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc,
                           const QString& sCRCExpt, bool bAddLine, bool bClearLine, int iErr) = 0;

    // Merges an outcome (eprWarning or eprError) into the run's prCurrent.
    virtual void SetprCurrent(eProgressResult prNew) = 0;

    // Adds a text to the run's notes tsWarnings.
    virtual void addToWarnings(const QString& text) = 0;

    // The checksum file of result entry resultIndex could not be read: the
    // driver sets bAbortReadErr and gives that entry's summary row, when
    // there is one, the state image eliPending.
    virtual void checksumFileUnreadable(int resultIndex) = 0;
};
