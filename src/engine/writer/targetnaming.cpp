// SPDX-License-Identifier: GPL-3.0-or-later
#include "targetnaming.h"

#include "enginetexts.h"
#include "filemask.h"
#include "folderlisting.h"
#include "nativepath.h"
#include "rowwriters.h"
#include "runvalues.h"

#include <sys/stat.h>

namespace {

// Settles where a checksum file goes and what happens when something already lies there.
// nameTarget starts from the name proposeTargetName gives, may let the user change it in the save
// dialog, and asks about overwriting until it has a decision to return. LastOverwriteAnswer
// carries a No to all or Yes to all from one file to the next, so startRequest has to run before
// the first file of a request. LastCheckedFile and LastCheckedFolder live outside the class, and
// CorrCheckFiles takes the name it logs from the former.
bool pathExists(const QString& path)
{
    // lstat looks at a link itself, so a link whose target is gone still counts as existing and
    // leads to the overwrite question.
    struct stat st {};
    return !path.isEmpty() && ::lstat(nativePath(path).c_str(), &st) == 0;
}

bool isExistingFile(const QString& path)
{
    // stat follows links: a link to a file counts as a file, one to a folder or to nothing does
    // not.
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString withTrailingSlash(const QString& folder)
{
    // An empty folder stays empty; adding the slash would turn it into the root folder.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The last folder's name of a path, without delimiters.
QString lastFolderName(const QString& folder)
{
    QString trimmed = folder;
    // "/data/music/" gives "music"; "/" keeps its single slash here and gives an empty name.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.sliced(trimmed.lastIndexOf(u'/') + 1);
}

// The first ".nfo" file of folder in the walks' order.
std::optional<QString> firstNfoFile(const QString& folder, bool withHidden)
{
    const auto entries = listFolder(folder, withHidden, FolderEntryDetail::Kind);
    if (!entries)
        return std::nullopt;
    for (const FolderEntry& entry : *entries) {
        if (entry.isRegularFile && fileNameMatchesMask(entry.name, QStringLiteral("*.nfo")))
            return entry.name;
    }
    return std::nullopt;
}

// A folder name that ends with a dot gives two dots before the extension;
// one of them goes. Only the end of the file's own name is looked at, so a
// ".." elsewhere in the path stays as it is.
QString withoutDoubleDot(const QString& name, const QString& extension)
{
    if (!extension.startsWith(u'.') || !name.endsWith(u'.' + extension))
        return name;
    // For "/a/Vol..sfv" and ".sfv" this is 11 - 4 - 1 = 6, the first of the two dots, and the
    // result is "/a/Vol.sfv".
    const qsizetype dot = name.size() - extension.size() - 1;
    if (name.lastIndexOf(u'/') >= dot)
        return name;
    return name.left(dot) + name.sliced(dot + 1);
}

// An answer the question does not offer (or none, from a host without a
// user) never overwrites: it counts as No.
int knownAnswer(int answer)
{
    switch (answer) {
    case mrCancel:
    case mrRetry:
    case mrYes:
    case mrNo:
    case mrNoToAll:
    case mrYesToAll:
        return answer;
    default:
        return mrNo;
    }
}

}  // namespace

QString overwriteQuestionText(const QString& path)
{
    return enginetexts::text("sOverwriteFile") + QStringLiteral("\r\n\r\n") + path;
}

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    // A dot before the last slash belongs to a folder: "/v1.2/list" has its dot at 3 and its slash
    // at 5, so the extension is appended.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot < fileName.lastIndexOf(u'/'))
        return fileName + extension;
    return fileName.left(dot) + extension;
}

QString proposeTargetName(eChecksumType type, const QString& sStartDir, const QStringList& tsCreateList,
                          const TargetNamingOptions& options)
{
    const QString& extension = aCHTypes[type].sExtension;
    const QString S = withTrailingSlash(sStartDir);
    const QString R = lastFolderName(sStartDir);
    if (options.AutoFileName && !S.isEmpty()) {
        if (const auto nfo = firstNfoFile(S, !options.cbDontAddHiddenFilesFolders)) {
            // "a.nfo" has 5 characters, so the folder's lower-cased name is used instead; "ab.nfo"
            // with 6 lends its own name.
            if (nfo->size() > 5)
                return S + ChangeFileExt(*nfo, extension);
            return S + ChangeFileExt(R.toLower(), extension);
        }
    }
    if (isExistingFile(sStartDir))
        return ChangeFileExt(sStartDir, extension);
    if (tsCreateList.size() == 1) {
        const QString& item = tsCreateList.first();
        if (isExistingFile(item))
            return ChangeFileExt(item, extension);
        // Appending keeps a dotted folder name whole: "v1.2" becomes "v1.2.sfv", where
        // ChangeFileExt would give "v1.sfv".
        return S + R + extension;
    }
    return ChangeFileExt(S + R, extension);
}

// Both arguments are kept as references, so they must outlive this object.
TargetNaming::TargetNaming(CreationQuestions& questions, ResultRowWriter& rows)
    : m_questions(questions)
    , m_rows(rows)
{
}

void TargetNaming::startRequest()
{
    LastOverwriteAnswer = mrNone;
    SkippedChecksumFiles = 0;
}

TargetNamingOutcome TargetNaming::nameTarget(eChecksumType type, const QString& sStartDir,
                                             const QStringList& tsCreateList, const TargetNamingOptions& options)
{
    const tCHType& row = aCHTypes[type];
    TargetNamingOutcome outcome;
    QString name = proposeTargetName(type, sStartDir, tsCreateList, options);
    int filterIndex = options.DialogIndex;
    bool retry = false;
    for (;;) {
        // An answer for all also silences the save dialog, even with cbAlwaysPromptForFilename on.
        const bool answeredForAll = LastOverwriteAnswer == mrNoToAll || LastOverwriteAnswer == mrYesToAll;
        if (!answeredForAll && (retry || pathExists(name) || options.cbAlwaysPromptForFilename)) {
            // After Retry the dialog opens with the name and filter of the previous round, since
            // both variables live outside the loop.
            const SaveDialogRequest request{sStartDir, row.sFilter, row.sExtension, name, filterIndex};
            const std::optional<QString> chosen = m_questions.askSavePath(request, filterIndex);
            if (!chosen) {
                // Cancelling the dialog skips this file without CorrCheckFiles, so it is neither
                // logged nor counted.
                outcome.decision = TargetDecision::Skip;
                outcome.target.clear();
                outcome.DialogIndex.reset();
                return outcome;
            }
            name = *chosen;
        }
        // Has to come before the check below, so that the name tested is the very name returned.
        name = withoutDoubleDot(name, row.sExtension);
        outcome.DialogIndex = filterIndex;
        outcome.target = name;
        LastCheckedFile = name;
        LastCheckedFolder.clear();

        if (!pathExists(name)) {
            outcome.decision = TargetDecision::Write;
            return outcome;
        }
        if (LastOverwriteAnswer == mrNoToAll) {
            CorrCheckFiles(true);
            outcome.decision = TargetDecision::Skip;
            return outcome;
        }
        if (LastOverwriteAnswer == mrYesToAll) {
            outcome.decision = TargetDecision::Write;
            return outcome;
        }
        // Stored before CorrCheckFiles runs, which reads it to decide whether to log.
        LastOverwriteAnswer = knownAnswer(m_questions.askOverwrite(overwriteQuestionText(name)));
        switch (LastOverwriteAnswer) {
        case mrCancel:
            CorrCheckFiles(false);
            outcome.decision = TargetDecision::Cancel;
            return outcome;
        case mrRetry:
            // Brings the dialog up in the next round even if the existing file has vanished by
            // then.
            retry = true;
            continue;
        case mrYes:
        case mrYesToAll:
            outcome.decision = TargetDecision::Write;
            return outcome;
        default:
            CorrCheckFiles(true);
            outcome.decision = TargetDecision::Skip;
            return outcome;
        }
    }
}

void TargetNaming::CorrCheckFiles(bool bEdit)
{
    if (bEdit && (LastOverwriteAnswer == mrCancel || LastOverwriteAnswer == mrNo || LastOverwriteAnswer == mrNoToAll)) {
        m_rows.AddToMemo(enginetexts::text("sFileCreationSkippedRequestedByUser").arg(LastCheckedFile),
                         QString(), QString(), QString(), true, false, eliInfo);
        m_rows.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
    }
    // Counts with bEdit false too, which is how nameTarget reports a Cancel.
    ++SkippedChecksumFiles;
}
