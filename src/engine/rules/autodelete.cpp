// SPDX-License-Identifier: GPL-3.0-or-later
#include "autodelete.h"

#include "checksumtypes.h"
#include "enginetexts.h"
#include "filemask.h"
#include "folderlisting.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "safefileops.h"
#include "selectionrules.h"

#include <recyclebin.h>

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

AutoDeleteList::AutoDeleteList(const AutoDeleteOptions& options, ResultRowWriter& rows, AutoDeleteSink& sink)
    : m_options(options), m_rows(rows), m_sink(sink)
{
}

void AutoDeleteList::AutoDeleteFiles(const QString& sPath, const QString& sTreeRoot, int& iDeletedFiles,
                                     bool bCreateSFVProgress)
{
    if (!m_options.cbEnableAutoDeleteList || m_options.lbAutodeleteFiles.isEmpty())
        return;
    const QString folder = canonicalFolder(sPath);
    if (folder.isEmpty())
        return;
    const QString root = canonicalFolder(sTreeRoot);
    const QString shownFolder = sPath.endsWith(u'/') ? sPath : sPath + u'/';
    const bool withHidden = fileSearchSees(FileSearchAttr, true, false);

    for (const QString& p : m_options.lbAutodeleteFiles) {
        // Listed afresh for every pattern, so a file deleted by an earlier
        // pattern is not met again.
        const std::optional<std::vector<FolderEntry>> entries =
            listFolder(folder, withHidden, FolderEntryDetail::Kind);
        if (!entries)
            continue;
        for (const FolderEntry& entry : *entries) {
            if (!fileNameMatchesMask(entry.name, p))
                continue;
            const QString& name = entry.name;
            const QString F = shownFolder + name;

            if (FileExtMatchesChecksumFileType(fileExtensionOf(name).toLower())
                && (!bCreateSFVProgress || !m_options.bAutoDeleteChecksumFiles))
                continue;

            if (!bCreateSFVProgress && m_sink.FileNameInChecksumEntries(name)) {
                report(enginetexts::text("sTheFileMatchedTheAutodeleteCriteriaButIs")
                           .arg(name, p),
                       F, eliWarning, true);
                continue;
            }

            // The entry is named through the resolved folder, so what is
            // checked below is what the trash receives.
            const QString target = joinPath(folder, name);
            bool refused = false;
            if (pathKind(target) != PathKind::RegularFile) {
                report(enginetexts::text("sTheFileMatchedTheAutodeleteCriteriaButIsNot")
                           .arg(name, p),
                       F, eliWarning, true);
                refused = true;
            } else if (!isInsideFolderTree(target, root)) {
                report(enginetexts::text("sTheFileMatchedTheAutodeleteCriteriaButLies")
                           .arg(name, p),
                       F, eliWarning, true);
                refused = true;
            }
            if (refused) {
                // In a creation the counting line takes over the last row;
                // a blank row below the refusal keeps it, as after a deletion.
                if (bCreateSFVProgress) {
                    m_rows.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
                    m_blankRowPending = true;
                }
                continue;
            }

            if (RecycleBinDelete(target, false)) {
                ++iDeletedFiles;
                report(enginetexts::text("sTheFileMatchedTheAutodeleteCriteriaAnd")
                           .arg(name, p),
                       F, eliNote, false);
                if (bCreateSFVProgress) {
                    m_rows.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
                    m_blankRowPending = true;
                }
            } else {
                report(enginetexts::text("sTheFileMatchedTheAutodeleteCriteriaBut")
                           .arg(name, p),
                       F, eliError, true);
                if (bCreateSFVProgress)
                    m_rows.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
            }
        }
    }
}

void AutoDeleteList::report(const QString& text, const QString& path, int image, bool warning)
{
    // The pending blank row is removed only when a message follows: removing
    // it for an entry passed over in silence would let the counting line
    // overwrite the message above it.
    if (m_blankRowPending) {
        m_rows.removeLastLogRow();
        m_blankRowPending = false;
    }
    const bool intoEmptyRow = m_rows.logRowCount() > 0 && m_rows.lastLogCaption().isEmpty();
    m_rows.AddToMemo(text, path, QString(), QString(), !intoEmptyRow, false, image);
    if (warning) {
        m_sink.SetprCurrent(eprWarning);
        m_sink.addToWarnings(text);
    }
}
