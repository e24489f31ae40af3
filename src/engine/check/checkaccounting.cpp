// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkaccounting.h"

#include "enginetexts.h"
#include "formatsettings.h"
#include "runvalues.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Appends value (not negative) with at least width digits, zeros in front.
// The times, sizes and positions of every file go through here; a
// formatted print or argument costs many times more, and so does a
// character appended at a time.
void appendZeroPadded(QString& out, qint64 value, int width)
{
    // A 64-bit value has at most 19 digits, so they fit. They are filled in from the right end,
    // lowest digit first.
    constexpr int kRoom = 24;
    char16_t digits[kRoom];
    int count = 0;
    // The body runs at least once, so 0 still gives one digit.
    do {
        digits[kRoom - ++count] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    // Zeros that do not fit in the buffer go out first: width 26 writes two here and leaves 24 to
    // the buffer.
    for (int i = kRoom; i < width; ++i)
        out += u'0';
    while (count < width && count < kRoom)
        digits[kRoom - ++count] = u'0';
    out.append(reinterpret_cast<const QChar*>(digits + kRoom - count), count);
}

}  // namespace

QString sizeText(qint64 size, const FormatSettings& formats)
{
    const double value = static_cast<double>(size);
    // Each limit belongs to the next unit: 1023 is still shown in bytes, 1024 is not.
    if (size < 1024) {
        // Every file of a check writes its size; built in place.
        if (size < 0)
            return QString::number(size) + u' ' + enginetexts::text("sUnitByte");
        const QString unit = enginetexts::text("sUnitByte");
        QString text;
        // At most four digits and the space, then the unit.
        text.reserve(5 + unit.size());
        appendZeroPadded(text, size, 1);
        text += u' ';
        text += unit;
        return text;
    }
    if (size < 1048576)
        return formats.formatFloat(value / 1024, 2, 2) + u' ' + enginetexts::text("sUnitKByte");
    if (size < 1073741824)
        return formats.formatFloat(value / 1024 / 1024, 2, 2) + u' ' + enginetexts::text("sUnitMByte");
    return formats.formatFloat(value / 1024 / 1024 / 1024, 2, 2) + u' ' + enginetexts::text("sUnitGByte");
}

// cSize counts kilobytes, not bytes, so each step shows a unit one higher than sizeText does:
// 1048576 here is one gigabyte. Passing bytes would show a total 1024 times too large.
QString fTotalSize(qint64 cSize, const FormatSettings& formats)
{
    const double value = static_cast<double>(cSize);
    if (cSize < 1024)
        return QString::number(cSize) + u' ' + enginetexts::text("sUnitKbyteTotal");
    if (cSize < 1048576)
        return formats.formatFloat(value / 1024, 2, 2) + u' ' + enginetexts::text("sUnitMByte");
    return formats.formatFloat(value / 1024 / 1024, 2, 2) + u' ' + enginetexts::text("sUnitGByte");
}

QString fctFormatTime(qint64 cVal, int iRetMode)
{
    // A negative duration counts as 0. As an example, 3725004 ms splits into 1 hour, 2 minutes, 5
    // seconds and 4 milliseconds.
    qint64 rest = std::max<qint64>(cVal, 0);
    const qint64 hours = rest / 3600000;
    rest %= 3600000;
    const qint64 minutes = rest / 60000;
    rest %= 60000;
    const qint64 seconds = rest / 1000;
    const qint64 milliseconds = rest % 1000;

    // The example above gives "01:02:05:004" here. Hours are not wrapped at 24 and may take more
    // than two digits.
    if (iRetMode == 1) {
        // "hh:nn:ss:zzz", each part with at least its width in digits.
        QString text;
        text.reserve(16);
        appendZeroPadded(text, hours, 2);
        text += u':';
        appendZeroPadded(text, minutes, 2);
        text += u':';
        appendZeroPadded(text, seconds, 2);
        text += u':';
        appendZeroPadded(text, milliseconds, 3);
        return text;
    }

    // Written for every file of a check, so built in place.
    QString text;
    text.reserve(24);
    // The separator depends on text being empty, so parts left out leave no stray comma: 3600004
    // ms shows hours and milliseconds only.
    const auto part = [&text](qint64 value, const char* unit) {
        if (!text.isEmpty())
            text += QLatin1StringView(", ");
        appendZeroPadded(text, value, 1);
        text += u' ';
        text += enginetexts::text(unit);
    };
    if (hours != 0)
        part(hours, "sUnitHours");
    if (minutes != 0)
        part(minutes, "sUnitMinutes");
    if (seconds != 0)
        part(seconds, "sUnitSeconds");
    // Written even when 0, so the text is never empty.
    part(milliseconds, "sUnitMilliseconds");
    return text;
}

// Pads number to as many digits as max has, so that numbers up to max line up: 7 with a max of 250
// gives "007".
QString ZeroPadNumber(int number, int max)
{
    int digits = 1;
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in
    // int.
    for (long long m = std::llabs(static_cast<long long>(max)); m >= 10; m /= 10)
        ++digits;
    if (digits > 1 && number >= 0) {
        QString text;
        text.reserve(digits);
        appendZeroPadded(text, number, digits);
        return text;
    }
    // Negative numbers come here, as appendZeroPadded takes none.
    if (digits > 1)
        return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
    return QString::number(number);
}

// The two modes compare differently: sorted wants the exact text, unsorted ignores case, so
// "A.TXT" finds "a.txt" only in an unsorted list. Both give the first match, or -1.
int MyStringListIndexOf(const QStringList& MyStringList, const QString& s, bool sorted)
{
    if (sorted) {
        // The binary search needs the list in QString's own order, which is case-sensitive; a list
        // sorted without regard to case can miss entries.
        const auto it = std::lower_bound(MyStringList.cbegin(), MyStringList.cend(), s);
        if (it != MyStringList.cend() && *it == s)
            return static_cast<int>(it - MyStringList.cbegin());
        return -1;
    }
    for (qsizetype i = 0; i < MyStringList.size(); ++i) {
        if (MyStringList[i].compare(s, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString foldedFileName(const QString& name)
{
    return name.toCaseFolded();
}

// Looks for s anywhere inside a listed name, without regard to case: "a.sfv" is found in
// "data.sfv". An empty s matches as soon as there is one entry. Each call folds the names anew
// until one matches.
bool FileNameInChecksumEntries(const QString& s)
{
    const QString needle = foldedFileName(s);
    for (const tCSEntry& entry : aCSEntries) {
        if (foldedFileName(entry.sFilename).contains(needle))
            return true;
    }
    return false;
}

void IncBadMissFiles(int iMyIndex, int FNIndex, bool bMissing, bool bSkipped)
{
    // iaFileLen and the size of Content are separate values, so the index must be below both. An
    // index out of range records nothing.
    if (iMyIndex < 0 || iMyIndex >= RunResults.iaFileLen || static_cast<std::size_t>(iMyIndex) >= RunResults.Content.size())
        return;
    if (FNIndex < 0 || static_cast<std::size_t>(FNIndex) >= aCSEntries.size())
        return;
    tFREntry& entry = RunResults.Content[iMyIndex];
    const tCSEntry& listed = aCSEntries[FNIndex];
    QString path = listed.sDirname;
    if (!path.endsWith(u'/'))
        path += u'/';
    path += listed.sFilename;
    // bSkipped wins over bMissing, and a file with neither mark counts as bad. Each branch raises
    // the counter and appends the path together, which keeps the two in step.
    if (bSkipped) {
        ++entry.iSkippedFiles;
        entry.sSkippedFilenames.append(path);
    } else if (bMissing) {
        ++entry.iMissingFiles;
        entry.sMissingFilenames.append(path);
    } else {
        ++entry.iBadFiles;
        entry.sBadFilenames.append(path);
    }
}

void ResetTotalCounters()
{
    TotalGood = 0;
    TotalBad = 0;
    TotalMissing = 0;
    TotalSkipped = 0;
}

// Adds to the totals without clearing them, so ResetTotalCounters must come first for a fresh sum,
// and a second call counts the same entries twice.
void addRunTotals(int count)
{
    // A count beyond the stored entries is cut down to them; a negative one adds nothing.
    const int used = std::min<int>(count, static_cast<int>(RunResults.Content.size()));
    for (int i = 0; i < used; ++i) {
        const tFREntry& entry = RunResults.Content[i];
        TotalBad += entry.iBadFiles;
        TotalGood += entry.iOKFiles;
        TotalMissing += entry.iMissingFiles;
        TotalSkipped += entry.iSkippedFiles;
    }
}

// Merges a new result into the current one. A warning and an error, in either order, become
// eprWarningPlusError, which then stays until eprOK resets it.
void SetprCurrent(eProgressResult& prCurrentValue, eProgressResult prNew)
{
    if (prNew == eprOK) {
        prCurrentValue = eprOK;
        return;
    }
    if (prCurrentValue == eprWarningPlusError)
        return;
    if ((prCurrentValue == eprWarning && prNew == eprError) || (prCurrentValue == eprError && prNew == eprWarning)) {
        prCurrentValue = eprWarningPlusError;
        return;
    }
    // Reached when there is nothing to combine: the new value simply replaces the old.
    prCurrentValue = prNew;
}

bool isWellFormedDigest(eChecksumType type, const QString& text)
{
    // The length must match exactly, so a digest with a space around it or a digit missing is
    // refused.
    return text.size() == digestTextLength(type) && isHexText(text);
}
