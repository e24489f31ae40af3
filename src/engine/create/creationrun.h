// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "checksumwriter.h"
#include "hostcreationquestions.h"
#include "targetnaming.h"

#include <QString>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class FormatSettings;
class ResultRowWriter;
class RunHost;

// The log texts written for every file, looked up once per checksum file
// rather than once per line.
struct CreationTexts {
    QString counting;     // sCountingRelevantFilesFirstAlreadyFoundFile
    QString adding;       // sLogAddingFile
    QString added;        // sAddedWithChecksum
    QString calculatedIn; // sCalculatedIn
    QString errorAdding;  // sErrorAddingTheFollowingFile
    QString zeroByte;     // sLogSkippingZeroByteFile
};

// What a creation request keeps while it runs: the writer of the checksum
// file in work, the naming step with its request-wide answers, and the
// bookkeeping of the walk and of the request.
struct CreationRun {
    CreationRun(RunHost& host, ResultRowWriter& rows, FormatSettings& formats)
        : questions(host)
        , writer(formats)
        , naming(questions, rows)
    {
    }

    HostCreationQuestions questions;
    ChecksumWriter writer;
    TargetNaming naming;

    bool active = false;   // a checksum file is being filled: the Skip question names its file
    bool started = false;  // a call has started the request (running state, log)
    bool closed = false;   // the request's closing rows are written

    int myIndex = 0;
    eChecksumType type = ecsSFV;
    QString targetName;  // the target's file name, left out wherever the walk meets it
    QString treeRoot;    // the item being walked: nothing outside it is auto-deleted
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited;  // folders walked in this pass
    int nextAnnounced = 0;  // the first file the counting pass listed that is not announced to the pool
    // The folder whose files the adding pass takes, held open (or -1): the
    // look at each file at its turn is then one step from there rather than
    // a walk down the whole path.
    int addingFolderFd = -1;
    // Warnings met by the counting pass (text, path), logged once the count
    // stands; the counting line rewrites the last row until then.
    std::vector<std::pair<QString, QString>> pendingWarnings;

    CreationTexts texts;

    int savedChecksumFiles = 0;  // checksum files of the request really saved
    int savedFiles = 0;          // the entries of those files
    int failures = 0;            // files not added and checksum files not saved in the request
    qint64 startedAtSeconds = 0;  // wall-clock start of the request, seconds since the epoch
    bool lastSaved = false;      // the last checksum file handled was saved
};
