// SPDX-License-Identifier: GPL-3.0-or-later
#include "filemask.h"

namespace {

// Greedy matching that returns to the last "*" on a mismatch: linear in the
// usual case and never worse than name length times mask length, whatever
// the mask holds.
bool plainMatch(QStringView name, QStringView mask)
{
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (i < name.size()) {
        if (j < mask.size() && mask[j] == u'*') {
            star = j++;
            resume = i;
        } else if (j < mask.size() && (mask[j] == u'?' || mask[j] == name[i])) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < mask.size() && mask[j] == u'*')
        ++j;
    return j == mask.size();
}

}  // namespace

bool fileNameMatchesMask(const QString& name, const QString& mask)
{
    if (name.isEmpty() || mask.isEmpty() || mask.contains(u'/'))
        return false;
    const QString n = name.toCaseFolded();
    const QString m = mask.toCaseFolded();
    if (plainMatch(n, m))
        return true;
    return m.endsWith(QStringLiteral(".*")) && m.size() > 2 && plainMatch(n, QStringView(m).chopped(2));
}
