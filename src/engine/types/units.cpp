// SPDX-License-Identifier: GPL-3.0-or-later
#include "units.h"

#include "enginetexts.h"

QStringList sizeUnitTexts()
{
    return {
        enginetexts::text("sUnitByte"),
        enginetexts::text("sUnitKByte"),
        enginetexts::text("sUnitMByte"),
        enginetexts::text("sUnitGByte"),
        enginetexts::text("sUnitTByte"),
    };
}

QStringList speedUnitTexts()
{
    QStringList texts;
    const QStringList sizes = sizeUnitTexts();
    // The period is the outer loop, which gives the item order the header promises: item 7 is size
    // 7 mod 5 = 2, megabytes, for period 7 div 5 = 1, per minute.
    for (const char* per : {"sPerSecond", "sPerMinute", "sPerHour"}) {
        for (const QString& size : sizes)
            texts << size + enginetexts::text(per);
    }
    return texts;
}
