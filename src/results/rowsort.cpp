// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowsort.h"

#include <QCollator>

#include <cmath>
#include <optional>

namespace {

// Decides when and in which direction a list is sorted, and how two of its cells compare. For
// numeric columns CellComparer parses both texts and falls back to locale-aware text order when
// neither is a number; CompareText stands apart and uses no locale.
template <typename T>
int sign(T a, T b)
{
    return (a > b) - (a < b);
}

std::optional<qint64> integerOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> decimalOf(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    // The locale's reading wins: where a dot groups thousands, "1.234" is 1234, and the C format
    // is tried only for text the locale rejects.
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // An infinity or a NaN would break the order; such a cell is no number.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

}  // namespace

bool ListSortState::columnClicked(int column, bool running)
{
    if (column == iSortColumn)
        bSortArrowUp = !bSortArrowUp;
    else
        iSortColumn = column;
    // The column and arrow have already changed, but iLastSortColumn has not. If column 2 is
    // clicked during a run after a sort by column 0, the next idle click on 2 therefore starts
    // ascending.
    if (running)
        return false;
    bSortDescending = column == iLastSortColumn ? !bSortDescending : false;
    iLastSortColumn = column;
    return true;
}

CellComparer::CellComparer(int sortKind, const QLocale& locale)
    : m_kind(sortKind)
    , m_locale(locale)
    , m_collator(new QCollator(locale))
{
    m_collator->setCaseSensitivity(Qt::CaseInsensitive);
}

CellComparer::~CellComparer()
{
    delete m_collator;
}

int CellComparer::compareText(const QString& s1, const QString& s2) const
{
    const int result = m_collator->compare(s1, s2);
    return sign(result, 0);
}

int CellComparer::compare(const QString& s1, const QString& s2) const
{
    if (m_kind == 1) {
        const std::optional<qint64> a = integerOf(s1);
        const std::optional<qint64> b = integerOf(s2);
        if (a && b)
            return sign(*a, *b);
        // Comparing such a pair as text could form a cycle: "10" before "1x" before "2", yet 2
        // before 10 as numbers.
        if (a || b)
            return a ? 1 : -1;
        return compareText(s1, s2);
    }
    if (m_kind == 2) {
        const std::optional<double> a = decimalOf(s1, m_locale);
        const std::optional<double> b = decimalOf(s2, m_locale);
        if (a && b)
            return sign(*a, *b);
        if (a || b)
            return a ? 1 : -1;
        return compareText(s1, s2);
    }
    return compareText(s1, s2);
}

int CompareText(const QString& s1, const QString& s2)
{
    const qsizetype common = std::min(s1.size(), s2.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Folding upwards puts "_" (0x5F) after the letters; folding to lower case would put it
        // before them.
        const char16_t a = upperAscii(s1.at(i).unicode());
        const char16_t b = upperAscii(s2.at(i).unicode());
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With an equal common part the shorter text comes first, so "ab" precedes "ABC".
    return sign(s1.size(), s2.size());
}
