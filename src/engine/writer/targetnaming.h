// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "runhost.h"

#include <QString>
#include <QStringList>

#include <optional>

class ResultRowWriter;

// The naming step's options, named after their controls and settings; read
// when a checksum file is named.
struct TargetNamingOptions {
    bool AutoFileName = true;               // name the file after an ".nfo" file of the folder
    bool cbAlwaysPromptForFilename = true;  // show the save dialog for every checksum file
    bool cbDontAddHiddenFilesFolders = false;  // hidden files do not count as ".nfo" files
    int DialogIndex = 1;                    // the save dialog's filter index, from the type's section
};

// What the save dialog starts with.
struct SaveDialogRequest {
    QString InitialDir;
    QString Filter;      // "description|mask" pairs
    QString DefaultExt;  // with its dot
    QString FileName;
    int FilterIndex = 1;
};

// The questions of a creation, asked by whatever runs the engine. Answers
// are TModalResult values.
class CreationQuestions {
public:
    virtual ~CreationQuestions() = default;

    // The save dialog. Returns the chosen full path, or nothing when the
    // user cancels; FilterIndex receives the filter the dialog ended with.
    virtual std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) = 0;

    // The overwrite question, a confirmation with the buttons of
    // overwriteQuestionButtons.
    virtual int askOverwrite(const QString& text) = 0;
};

inline constexpr TMsgDlgButtons overwriteQuestionButtons = mbYes | mbNo | mbCancel | mbRetry | mbNoToAll | mbYesToAll;

// "The File Already Exists! Overwrite The File?", an empty line and path.
QString overwriteQuestionText(const QString& path);

// fileName with its extension (from the last dot of its last part) replaced
// by extension, or with extension appended when it has none.
QString ChangeFileExt(const QString& fileName, const QString& extension);

// The proposed target of a checksum file of type for the request's items,
// before any dialog: after the first ".nfo" file of the creation root when
// AutoFileName is on, else after the root itself, its single item or the
// root's folder name.
QString proposeTargetName(eChecksumType type, const QString& sStartDir, const QStringList& tsCreateList,
                          const TargetNamingOptions& options);

enum class TargetDecision {
    Write,   // write the checksum file at the outcome's target
    Skip,    // leave this checksum file out; the request goes on
    Cancel,  // the user cancelled the request: the caller sets bAbort
};

struct TargetNamingOutcome {
    TargetDecision decision = TargetDecision::Skip;
    QString target;  // also LastCheckedFile; empty when the save dialog was cancelled
    // The save dialog's filter index, to be kept as the type's DialogIndex
    // (a failure to write it is ignored); absent when the dialog was cancelled.
    std::optional<int> DialogIndex;
};

// Settles where each checksum file of a creation request goes, and whether
// an existing file is overwritten. The answers No to all and Yes to all hold
// for the rest of the request.
class TargetNaming {
public:
    TargetNaming(CreationQuestions& questions, ResultRowWriter& rows);

    // A request starts: no answer given, no checksum file skipped.
    void startRequest();

    // The naming step for one checksum file of type. Sets LastCheckedFile
    // and empties LastCheckedFolder once a name is settled.
    TargetNamingOutcome nameTarget(eChecksumType type, const QString& sStartDir, const QStringList& tsCreateList,
                                   const TargetNamingOptions& options);

    // Counts a checksum file that the user's answer left out, and logs it
    // when bEdit is set and the answer was Cancel, No or No to all.
    void CorrCheckFiles(bool bEdit);

    int LastOverwriteAnswer = mrNone;
    int SkippedChecksumFiles = 0;

private:
    CreationQuestions& m_questions;
    ResultRowWriter& m_rows;
};
