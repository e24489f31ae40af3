// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// True when path names an existing entry that is not a folder; links are
// followed, so a link to a file counts and a dangling link does not.
bool FileExistsNotDir(const QString& path);

// Value above Max gives Max, else below Min gives Min, else Value. Max is
// tested first, so with Min above Max a value above Max gives Max and any
// other value below Min gives Min.
qint64 ClampInt64(qint64 Value, qint64 Min, qint64 Max);

// S in reverse order of its UTF-16 units, with every CR written as LF and
// every LF as CR, so that a CR-LF pair stays a CR-LF pair. Searching the
// result from its start finds the last occurrence in S; position k of the
// result is position length - 1 - k of S, so surrogate pairs come out
// swapped and the result is meant for searching, not for showing.
QString ReverseWideStringKeepCRLF(const QString& S);

// The same reversal; the program's two text types are one type here.
QString ReverseStringKeepCRLF(const QString& S);
