// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"

#include <cstdint>
#include <string>

// The run state that the whole-file routines obey. The main window's run
// control sets these between pieces, from handlers that run while the
// routine lets pending messages run; the routines only read them.
struct RunFlags {
    bool bAbort = false;     // stop the whole run
    bool bSkipFile = false;  // skip the file being hashed
    bool fPaused = false;    // the run is paused
};

// The seam between the whole-file routines and the run that calls them.
// The routines call it at the designed cadence, so a recording control sees
// exactly the sequence of pieces, progress reports and message pumps.
class HashRunControl {
public:
    virtual ~HashRunControl() = default;

    virtual const RunFlags& flags() const = 0;
    // The file's size in bytes from a directory search, 0 when not found.
    virtual std::int64_t FileSizeByName(const std::string& Filename) = 0;
    // Keeps the system's text of the last error for the caller's log line.
    virtual void SetLastError(const std::string& Value) = 0;
    // Lets pending window messages run; user commands change flags() here.
    virtual void ProcessMessages() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // A whole-file routine opened Filename for hashing; stamp is the file
    // it reads. Whoever acts on the file afterwards can tell whether the
    // path still names that very file.
    virtual void fileOpened([[maybe_unused]] const std::string& Filename, [[maybe_unused]] const FileStamp& stamp) {}
    // A whole-file routine read Filename to its end and found it changed
    // since it was opened (FileReader::unchangedSinceOpened): its digest
    // stands for no state of the file, and its OK is False.
    virtual void fileChangedWhileRead([[maybe_unused]] const std::string& Filename) {}
};

// A control that never stops, pauses or pumps: for tools and the language
// file test. Its size look-up asks the file system.
class PlainRunControl : public HashRunControl {
public:
    const RunFlags& flags() const override { return m_flags; }
    std::int64_t FileSizeByName(const std::string& Filename) override;
    void SetLastError(const std::string& Value) override { m_lastError = Value; }
    void ProcessMessages() override {}
    void Sleep(unsigned milliseconds) override;

    const std::string& lastError() const { return m_lastError; }

private:
    RunFlags m_flags;
    std::string m_lastError;
};

// The control the routines use on this thread; a PlainRunControl until a run
// installs its own.
HashRunControl& hashRunControl();
void setHashRunControl(HashRunControl* control);  // nullptr restores the plain one

// What the routines do after letting messages run: false when the run
// stopped the file (abort or skip); otherwise they wait out a pause, letting
// messages run, and go on.
inline bool goesOnAfterPump(HashRunControl& control)
{
    const RunFlags& flags = control.flags();
    if (flags.bAbort || flags.bSkipFile)
        return false;
    while (flags.fPaused && !flags.bAbort) {
        control.Sleep(100);
        control.ProcessMessages();
    }
    return true;
}

// Installs a control for the lifetime of a scope.
class ScopedHashRunControl {
public:
    explicit ScopedHashRunControl(HashRunControl& control);
    ~ScopedHashRunControl();
    ScopedHashRunControl(const ScopedHashRunControl&) = delete;
    ScopedHashRunControl& operator=(const ScopedHashRunControl&) = delete;

private:
    HashRunControl* m_previous;
};

// The system's message text for an errno value.
std::string systemErrorText(int error);
