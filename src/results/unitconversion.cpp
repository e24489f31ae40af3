#include "unitconversion.h"

#include "units.h"

#include <cmath>

namespace {

double bytesIn(int idx, double bytes)
{
    switch (idx) {
    case efsByte:
        return bytes;
    case efsKByte:
        return bytes / 1024.0;
    case efsGByte:
        return bytes / (1024.0 * 1024.0 * 1024.0);
    case efsTByte:
        return bytes / (1024.0 * 1024.0 * 1024.0 * 1024.0);
    default:
        return bytes / (1024.0 * 1024.0);
    }
}

// Appends value (not negative) with at least width digits, zeros in front.
void appendPadded(QString& out, qint64 value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        out += u'0';
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

}  // namespace

double fctSize(int idx, qint64 iSize)
{
    return bytesIn(idx, static_cast<double>(iSize));
}

double fctTime(int idx, qint64 iTime)
{
    const double ms = static_cast<double>(iTime);
    switch (idx) {
    case etMSecs:
        return ms;
    case etMins:
        return ms / 1000.0 / 60.0;
    case etHours:
        return ms / 1000.0 / 60.0 / 60.0;
    case etDays:
        return ms / 1000.0 / 60.0 / 60.0 / 24.0;
    default:
        return ms / 1000.0;
    }
}

double fctSpeed(int speedUnit, qint64 iSize1, qint64 iSize2, qint64 iTime)
{
    if (iTime == 0)
        return 0;
    int sizeUnit = efsMByte;
    int timeUnit = etSecs;
    if (speedUnit >= 0 && speedUnit < speedUnitCount) {
        static constexpr int perTime[] = {etSecs, etMins, etHours};
        sizeUnit = speedUnit % fileSizeUnitCount;
        timeUnit = perTime[speedUnit / fileSizeUnitCount];
    }
    // Summed as doubles: two sizes near the 64-bit limit must not wrap.
    const double bytes = static_cast<double>(iSize1) + static_cast<double>(iSize2);
    const double speed = bytesIn(sizeUnit, bytes) / fctTime(timeUnit, iTime);
    return std::isfinite(speed) ? speed : 0;
}

QString clockTimeText(qint64 milliseconds)
{
    qint64 rest = qMax<qint64>(milliseconds, 0);
    const qint64 hours = rest / 3600000;
    rest %= 3600000;
    const qint64 minutes = rest / 60000;
    rest %= 60000;
    const qint64 seconds = rest / 1000;
    rest %= 1000;
    // "hh:nn:ss:zzz", each part with at least its width in digits. Written by
    // hand: a formatted print takes longer than checking a small file, and
    // the summary row is rewritten after every file.
    QString text;
    text.reserve(16);
    appendPadded(text, hours, 2);
    text += u':';
    appendPadded(text, minutes, 2);
    text += u':';
    appendPadded(text, seconds, 2);
    text += u':';
    appendPadded(text, rest, 3);
    return text;
}
