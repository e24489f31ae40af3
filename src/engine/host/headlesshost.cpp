// SPDX-License-Identifier: GPL-3.0-or-later
#include "headlesshost.h"

HeadlessHost::HeadlessHost()
{
    m_clock.start();
}

qint64 HeadlessHost::tickCount()
{
    // Starts above zero: a start tick of 0 means "not started" to the display.
    return m_clock.elapsed() + 1;
}
