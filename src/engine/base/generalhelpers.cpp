// SPDX-License-Identifier: GPL-3.0-or-later
#include "generalhelpers.h"

#include "nativepath.h"

#include <sys/stat.h>

// Small helpers for paths, limits and searching text from its end; the two reversal functions
// share one implementation.
bool FileExistsNotDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    // Any failure of stat, such as a folder that may not be searched, gives false.
    return ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

qint64 ClampInt64(qint64 Value, qint64 Min, qint64 Max)
{
    if (Value > Max)
        return Max;
    if (Value < Min)
        return Min;
    return Value;
}

QString ReverseWideStringKeepCRLF(const QString& S)
{
    const qsizetype n = S.size();
    QString result(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        // For "a", CR, LF the LF comes first and is written as CR, giving CR, LF, "a".
        QChar c = S[n - 1 - i];
        if (c == u'\r')
            c = u'\n';
        else if (c == u'\n')
            c = u'\r';
        result[i] = c;
    }
    return result;
}

QString ReverseStringKeepCRLF(const QString& S)
{
    return ReverseWideStringKeepCRLF(S);
}
