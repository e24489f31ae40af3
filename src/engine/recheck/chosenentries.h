// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QString>
#include <QStringList>

#include <vector>

// One entry of a checksum file offered for a recheck of chosen entries: the
// name as listed (relative folders included) and its line.
struct ChosenEntry {
    QString name;
    qsizetype line = 0;
};

// A checksum file's lines as the reader takes them, and its entries.
struct ChosenEntriesList {
    int type = -1;  // eChecksumType, or -1 when no enabled type has the file's extension
    LineStore lines;
    std::vector<ChosenEntry> entries;
    QString errorText;  // why the file could not be read; empty when it was
};

// Reads the checksum file at path with the reader's limits and decoding and
// lists its entries, judged and split by the reader's line grammar. An
// entry without a name is not offered.
ChosenEntriesList loadChosenEntries(const QString& path);

// The lines the recheck leaves out when the entries marked in checked are
// chosen: every line but those of chosen entries and comment lines. With no
// entry chosen, every line.
QStringList unchosenLines(const ChosenEntriesList& list, const std::vector<bool>& checked);
