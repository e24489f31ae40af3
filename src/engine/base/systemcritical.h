// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sleep guard: while IsCritical is set the system should not fall asleep
// on idle (the display may still turn off). The engine cannot reach the
// system's power management, which takes a D-Bus connection, so this class
// only keeps the state and tells ApplyExecutionState of each change; the
// shell supplies a descendant that holds an inhibitor lock through it. The
// program has one instance for its whole life, made before the main window.
class TSystemCritical {
public:
    TSystemCritical() = default;
    // A descendant releases whatever it holds in its own destructor: from here
    // its ApplyExecutionState can no longer be reached.
    virtual ~TSystemCritical() = default;

    TSystemCritical(const TSystemCritical&) = delete;
    TSystemCritical& operator=(const TSystemCritical&) = delete;

    bool IsCritical() const { return FIsCritical; }
    // Stores the value and applies it; an unchanged value does nothing, so a
    // caller may set it on every state change.
    void SetIsCritical(bool Value);

protected:
    // Called with each new value. The base has no way to reach the system
    // and does nothing.
    virtual void ApplyExecutionState(bool Value);

private:
    bool FIsCritical = false;
};
