// SPDX-License-Identifier: GPL-3.0-or-later
#include "chosenentries.h"

#include "checksumreader.h"
#include "checksumtypes.h"
#include "linegrammar.h"
#include "runvalues.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The comment expression of type, as the reader sets it for each file it
// reads, so that lines are judged here as they will be there.
void useCommentExpressionOf(eChecksumType type)
{
    CommentRegExFailed = false;
    const QString& expression = aCHTypes[type].sAddRegExprComment;
    if (!expression.isEmpty())
        CommentRegEx = QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// A negative type returns an empty list without an errorText, so a caller has to look at both
// fields to tell why nothing is offered.
ChosenEntriesList loadChosenEntries(const QString& path)
{
    ChosenEntriesList list;
    list.type = checksumTypeOfFile(path);
    if (list.type < 0)
        return list;
    ChecksumFileLines read = loadChecksumFileLines(path);
    if (!read.errorText.isEmpty()) {
        list.errorText = read.errorText;
        return list;
    }
    list.lines = std::move(read.lines);
    const auto type = static_cast<eChecksumType>(list.type);
    useCommentExpressionOf(type);
    QString line;
    for (qsizetype j = 0; j < list.lines.size(); ++j) {
        list.lines.lineInto(j, line);
        bool isComment = false;
        if (line.isEmpty() || !fTextPosOK(type, line, isComment) || isComment)
            continue;
        QString name = splitChecksumLine(type, line, IsSingleHashOnly(list.lines, j), path).sName;
        // The line index is kept because names may repeat; unchosenLines finds the entry by line,
        // not by name.
        if (!name.isEmpty())
            list.entries.push_back(ChosenEntry{std::move(name), j});
    }
    return list;
}

// Marks the lines of chosen entries and collects the others. For a comment line followed by
// entries A and B, with only A checked, the result is the line of B.
QStringList unchosenLines(const ChosenEntriesList& list, const std::vector<bool>& checked)
{
    // This shortcut returns comment lines as well.
    if (list.type < 0 || std::none_of(checked.begin(), checked.end(), [](bool b) { return b; }))
        return list.lines.toStringList();
    std::vector<bool> drop(static_cast<std::size_t>(list.lines.size()), false);
    // Stops at the shorter list, so an entry without a mark counts as not chosen.
    for (std::size_t i = 0; i < list.entries.size() && i < checked.size(); ++i) {
        if (checked[i])
            drop[static_cast<std::size_t>(list.entries[i].line)] = true;
    }
    const auto type = static_cast<eChecksumType>(list.type);
    useCommentExpressionOf(type);
    QStringList unchosen;
    QString line;
    for (qsizetype j = 0; j < list.lines.size(); ++j) {
        if (drop[static_cast<std::size_t>(j)])
            continue;
        list.lines.lineInto(j, line);
        bool isComment = false;
        // Only isComment matters here: a line that is no valid entry is still left out of the
        // recheck and belongs in the result.
        fTextPosOK(type, line, isComment);
        if (!isComment)
            unchosen.append(line);
    }
    return unchosen;
}
