// SPDX-License-Identifier: GPL-3.0-or-later
#include "colourrule.h"

#include "rowwriters.h"
#include "summarymodel.h"

#include <cmath>

namespace {

// Decides the background of a summary row and evaluates the user's rule for it. setOperand stores
// the operand and its terms together, so "contains" and the numeric operators work from the same
// text. summaryRowColour asks the rule only when neither the state image nor the warning marker
// has settled the colour. holds then searches the cell for the terms, or compares numbers read in
// the rule's locale first and in the C locale second.
double numberOr(const QString& text, double fallback, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool separates(QChar c, QChar delimiter)
{
    return c == delimiter || c.unicode() <= u' ';
}

}  // namespace

void SummaryColourRule::setOperand(const QString& text)
{
    // Cut before splitting, so the terms never hold text that the operand lacks.
    operand = text.left(maxOperandLength);
    terms = SplitToStrings(u';', operand);
}

bool SummaryColourRule::holds(const QString& cell) const
{
    // The defaults for a text that is no number, per operator: cell, operand.
    static constexpr double defaults[][2] = {{0, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 0}, {0, 1}};
    // Handled before the table is used, since defaults has rows for the six comparing operators
    // only.
    if (op == Contains) {
        for (const QString& term : terms) {
            if (!term.isEmpty() && cell.contains(term))
                return true;
        }
        return false;
    }
    // Keeps the unset value -1 and other unknown operators from indexing defaults.
    if (op < Greater || op > Equal)
        return false;
    // If neither text is a number, the defaults make each comparison false: "at least" tests 0 >=
    // 1, "at most" 1 <= 0.
    const double c = numberOr(cell, defaults[op][0], locale);
    const double e = numberOr(operand, defaults[op][1], locale);
    switch (op) {
    case Greater:
        return c > e;
    case GreaterOrEqual:
        return c >= e;
    case Less:
        return c < e;
    case LessOrEqual:
        return c <= e;
    case NotEqual:
        return c != e;
    default:
        // Equal texts that are no numbers still match here, although their defaults 0 and 1
        // differ.
        return c == e || cell == operand;
    }
}

QStringList SplitToStrings(QChar Delimiter, const QString& Text, int maxItems)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && items.size() < maxItems) {
        while (i < n && separates(Text.at(i), Delimiter))
            ++i;
        if (i >= n)
            break;
        QString item;
        // A quote opens a quoted item only as its first character; later in a plain item it is
        // ordinary text. Without a closing quote the item runs to the end.
        if (Text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (Text.at(i) == u'"') {
                    // With ";" as delimiter, "a ""b"";c";d gives the two items a "b";c and d.
                    if (i + 1 < n && Text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text.at(i++);
            }
            // Text right after the closing quote belongs to the same item.
            while (i < n && !separates(Text.at(i), Delimiter))
                item += Text.at(i++);
        } else {
            while (i < n && !separates(Text.at(i), Delimiter))
                item += Text.at(i++);
        }
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

SummaryRowColour summaryRowColour(int stateIndex, int warningMarker, const QString& ruleCell,
                                  const SummaryColourRule& rule)
{
    switch (stateIndex) {
    case eliFolderBad:
    case eliFileMissing:
    case eliError:
    case eliFolderIncomplete:
    case eliFileBad:
        return SummaryRowColour::Failure;
    default:
        break;
    }
    if (warningMarker == eliWarning || warningMarker == eliNote)
        return SummaryRowColour::Warning;
    // The upper bound is inclusive: a column equal to subItemCount is still valid.
    if (!rule.enabled || rule.column < 0 || rule.column > SummaryRow::subItemCount)
        return SummaryRowColour::None;
    return rule.holds(ruleCell) ? SummaryRowColour::Rule : SummaryRowColour::None;
}
