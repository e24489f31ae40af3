// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runresults.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ResultRowWriter;
class RunHost;
class SummaryModel;

// The folder copy and move of the result lists: which folders a command
// takes, its question, and the run over them into one target folder.

// The folders (with trailing "/") of a copy or move. iType 1: the summary
// rows: with bMoveAll the selected ones (selectedRows, top to bottom),
// otherwise by rgMoveBadFolders (0 bad, 1 missing, 2 both) those whose
// "Bad" or "Missing" column is above 0. iType 2: the folders that hold bad
// or missing files of the run results, each once, and only inside the
// folder tree of their checksum file.
// Only what a check since the program started established counts: a row
// is taken as the folder of the checksum file its entry was written for,
// and only when a check wrote that entry; rows and entries loaded from a
// saved list are left out, counted in leftOut. When badCompared is given, a
// bad file counts only when it tells that its bad verdict came from
// comparing its digest (a file that could not be read was never compared).
QStringList collectMoveFolders(int iType, bool bMoveAll, const SummaryModel& summary, const QList<int>& selectedRows,
                               const tFR& results, int rgMoveBadFolders, int* leftOut = nullptr,
                               const std::function<bool(const QString& path)>& badCompared = {});

// The question before a copy or move: it names every folder by its full
// path, and says how many rows or files were left out.
QString moveDirsQuestion(bool selectedRows, bool bCopyMode, const QStringList& folders, int leftOut = 0);

// A folder that holds one disc of a set ("cd1".."cd8", "disc_1".."disc_6",
// any letter case), which is never moved on its own.
bool isMultiDiscFolder(const QString& name);

// Copies or moves every folder into target (an existing folder), logging
// each outcome. bAbort (ESC) is read between folders and between files,
// while host events run at most every 10 ms; a stop appends the cancel
// text to the last log row and answers false.
bool moveFoldersInto(const QStringList& folders, const QString& target, bool bCopyMode, RunHost& host,
                     ResultRowWriter& log, bool& bAbort);
