// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The user's colour rule for summary rows: a cell of one column compared
// with an operand.
struct SummaryColourRule {
    enum Operator { Greater, GreaterOrEqual, Less, LessOrEqual, NotEqual, Equal, Contains };

    bool enabled = false;  // cbColorSPC
    int column = -1;       // cbColumnSPC: the column's ID
    int op = -1;           // cbVergleich
    QString operand;       // edSPCNum
    QStringList terms;     // the terms of "contains", from the operand
    QLocale locale;        // the decimal format of cells and operand

    // Takes the operand text, at most maxOperandLength characters of it,
    // and splits its terms.
    void setOperand(const QString& text);

    static constexpr int maxOperandLength = 1024;
    static constexpr int maxTerms = 64;

    bool holds(const QString& cell) const;
};

// Splits text into items at the delimiter, blanks and control characters;
// an item in double quotes may hold them, a doubled quote inside standing
// for one. Empty items are left out. At most maxItems items are kept.
QStringList SplitToStrings(QChar Delimiter, const QString& Text, int maxItems = SummaryColourRule::maxTerms);

// Which background a summary row gets, first match wins: its state image,
// its warning marker, then the rule over the cell of the rule's column.
enum class SummaryRowColour { None, Failure, Warning, Rule };
SummaryRowColour summaryRowColour(int stateIndex, int warningMarker, const QString& ruleCell,
                                  const SummaryColourRule& rule);
