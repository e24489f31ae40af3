/*
 * Supplies fixed English labels for the unit choosers; the speed labels are built from the size
 * labels, so both lists keep the same size order.
 */
#include "units.h"

QStringList sizeUnitTexts()
{
    return {
        QStringLiteral("byte(s)"),
        QStringLiteral("kByte(s)"),
        QStringLiteral("MByte(s)"),
        QStringLiteral("GByte(s)"),
        QStringLiteral("TByte(s)"),
    };
}

QStringList speedUnitTexts()
{
    QStringList texts;
    const QStringList sizes = sizeUnitTexts();
    for (const char* per : {"/s", "/min", "/hr"}) {
        for (const QString& size : sizes)
            texts << size + QLatin1String(per);
    }
    return texts;
}
