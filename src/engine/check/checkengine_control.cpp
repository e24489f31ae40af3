// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "checkaccounting.h"
#include "creationrun.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"

// Turns the user's requests into shared flags that the run looks at while it works, so most of
// these methods return at once and the run stops, skips or pauses later. PauseRequest holds 0 for
// none, 1 for now, 2 for after the current file and 3 for after the current checksum file.
// Cancelling lifts a pause as well, so that nothing stays held, and empties the digest pool.
// AutoClosePending links the closing countdown to AbortProgress, which clears it and so ends the
// waiting loop.
void CheckEngine::Cancel1Click()
{
    if (!fRunning)
        return;
    SetPaused(false);
    bAbort = true;
    // Files hashed ahead are of no use any more; the workers stop at once.
    if (m_pool)
        m_pool->clear();
}

void CheckEngine::mmiPauseClick()
{
    if (!fRunning)
        return;
    if (m_runFlags.fPaused) {
        SetPaused(false);
        PauseRequest = 0;
    } else {
        SetPaused(true);
        PauseRequest = 1;
    }
}

void CheckEngine::miPauseaftercurrentfileClick()
{
    if (fRunning)
        PauseRequest = 2;
}

void CheckEngine::miPauseaftercurrentchecksumfilecompleteClick()
{
    if (fRunning)
        PauseRequest = 3;
}

void CheckEngine::tbSkipClick()
{
    // A creation names the file by its path below the new checksum file's
    // folder, a check by its full path.
    const QString& name = m_creation->active ? m_creation->writer.CurrentFileName() : CurrentFilePath;
    const int answer = m_host.askQuestion(enginetexts::text("sSkipCurrentFile").arg(name), mtConfirmation,
                                          mbYes | mbNo, true);
    // digestHashedAhead looks at this flag while it waits for a worker, and then gives up the
    // file.
    if (answer == mrYes)
        bSkipFile = true;
}

void CheckEngine::AbortProgress(bool bAddLine)
{
    const QString text = enginetexts::text("sLogCancelled");
    m_rows.AddToMemo(text, QString(), QString(), QString(), bAddLine, false, eliWarning);
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(text);
    UpdateStatusbar();
    AutoClosePending = false;
}

QString CheckEngine::GetPauseState() const
{
    return m_runFlags.fPaused ? enginetexts::text("sContinueCommand") : enginetexts::text("sPauseCommand");
}

void CheckEngine::SetStateOK()
{
    if (!fRunning)
        return;
    bNewBadMissing = false;
    SetprCurrent(prCurrent, eprOK);
}

// The countdown is tested first, so that ESC then only calls off the closing. False means there
// was nothing to stop.
bool CheckEngine::escapePressed()
{
    if (m_countingDown) {
        AbortProgress(false);
        return true;
    }
    if (!fRunning)
        return false;
    bAbort = true;
    SetPaused(false);
    if (m_pool)
        m_pool->clear();
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(enginetexts::text("sUserAborted"));
    AbortProgress(false);
    return true;
}

void CheckEngine::runAutoCloseCountDown(int image, const QString& caption)
{
    memoAppend(enginetexts::text("sApplicationWillBeTerminatedInAFewSeconds").arg(caption),
               image);
    memo(enginetexts::text("sLogPressEscToCancel"), QString(), eliWarning);
    m_countingDown = true;
    // About three seconds in steps short enough for ESC to feel immediate.
    for (int round = 0; round < 301 && AutoClosePending; ++round) {
        ProcessMessages();
        // ProcessMessages may have let escapePressed run, so the flag is tested again before
        // another sleep.
        if (!AutoClosePending)
            break;
        Sleep(10);
    }
    m_countingDown = false;
}
