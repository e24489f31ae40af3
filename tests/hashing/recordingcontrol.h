// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runcontrol.h"

#include <functional>
#include <string>
#include <vector>

// Records every call a whole-file routine makes into the run, and lets a test
// act as the user at the n-th message pump (set Skip, Pause, Cancel ...).
class RecordingControl : public HashRunControl {
public:
    const RunFlags& flags() const override { return m_flags; }
    std::int64_t FileSizeByName(const std::string& Filename) override
    {
        events.push_back("size");
        return m_plain.FileSizeByName(Filename);
    }
    void SetLastError(const std::string& Value) override
    {
        events.push_back("error");
        lastError = Value;
    }
    void ProcessMessages() override
    {
        ++pumps;
        events.push_back("pump");
        if (onPump)
            onPump(pumps, m_flags);
    }
    void Sleep(unsigned milliseconds) override
    {
        events.push_back("sleep " + std::to_string(milliseconds));
        ++sleeps;
    }

    RunFlags& mutableFlags() { return m_flags; }

    std::vector<std::string> events;
    std::string lastError;
    int pumps = 0;
    int sleeps = 0;
    // Called at every pump with its number (from 1) and the flags to change.
    std::function<void(int, RunFlags&)> onPump;

private:
    RunFlags m_flags;
    PlainRunControl m_plain;
};
