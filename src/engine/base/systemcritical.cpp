// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemcritical.h"

// Passes on only changes, stored first so that an override reads the new state.
void TSystemCritical::SetIsCritical(bool Value)
{
    if (Value == FIsCritical)
        return;
    FIsCritical = Value;
    ApplyExecutionState(Value);
}

void TSystemCritical::ApplyExecutionState(bool)
{
}
