// SPDX-License-Identifier: GPL-3.0-or-later
#include "droprules.h"

#include "checksumtypes.h"
#include "nativepath.h"

#include <QByteArray>
#include <QSet>

#include <utility>

namespace {

// A summary row's identity for the duplicate test: caption and file name,
// the file name empty for a row that stands for a folder.
using RowKey = std::pair<QString, QString>;

// The folder half keeps its "/", as captions of folder rows do: "/a/b.sfv" gives "/a/" and
// "b.sfv". Without a slash the search yields -1, so the folder half is empty and the whole text is
// the name.
RowKey fileRowKey(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

}  // namespace

QStringList droppedPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // isLocalFile only looks at the scheme, so a file URL that names another machine gets past
        // it and is dropped here.
        const QString host = url.host();
        if (!host.isEmpty() && host != QLatin1String("localhost"))
            continue;
        // The fully encoded path is plain ASCII, so toLatin1 loses nothing and decoding restores
        // the exact bytes: "%FF" becomes the single byte 0xFF, which a decoded QString could not
        // carry.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (bytes.isEmpty())
            continue;
        paths.append(pathFromNative(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    return paths;
}

DropPlan planDrop(const QStringList& items, Qt::KeyboardModifiers modifiers, const PathProbe& probe)
{
    DropPlan plan;
    // An exact comparison, so Ctrl with Shift gives ordinary checks. The size test comes before
    // first(), which must not be called on an empty list.
    if (modifiers == Qt::ControlModifier && items.size() == 1 && probe(items.first()) == PathKind::Folder) {
        plan.sfvFolder = items.first();
        return plan;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PathKind kind = probe(items.at(i));
        if (kind == PathKind::Nothing)
            continue;
        DropCheckCall call;
        // Counted over all items, so skipped ones leave gaps: if item 0 names nothing, the first
        // call carries index 1.
        call.itemIndex = static_cast<int>(i);
        call.isFolder = kind == PathKind::Folder;
        call.path = call.isFolder ? withTrailingDelimiter(items.at(i)) : items.at(i);
        plan.checks.append(call);
    }
    // Only now is it known which items exist. With a single check, the same call both opens and
    // closes the run.
    if (!plan.checks.isEmpty()) {
        DropCheckCall& first = plan.checks.first();
        first.bFirstLoop = true;
        first.bClearBMF = true;
        first.announceStart = !first.isFolder;
        plan.checks.last().bLastLoop = true;
    }
    return plan;
}

QList<PendingSummaryRow> planSummaryDrop(const QStringList& items, const QList<SummaryRowFacts>& rows,
                                         bool bDontAddDuplicates, const PathProbe& probe)
{
    // Captions of file rows are collected too, so a row for "/a/b.sfv" already makes the folder
    // "/a/" count as listed.
    QSet<QString> captions;
    QSet<RowKey> fileRows;
    for (const SummaryRowFacts& row : rows) {
        captions.insert(row.sFolder);
        fileRows.insert({row.sFolder, row.sFileName});
    }

    QList<PendingSummaryRow> added;
    // Advances only for rows really added: with 3 present rows and one skipped item between two
    // new ones, the new rows are 3 and 4.
    int next = static_cast<int>(rows.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        const PathKind kind = probe(item);
        if (kind == PathKind::Nothing)
            continue;
        const QString sSFV = kind == PathKind::Folder ? withTrailingDelimiter(item) : item;
        const RowKey key = kind == PathKind::Folder ? RowKey{sSFV, QString()} : fileRowKey(sSFV);
        if (bDontAddDuplicates) {
            const bool listed = kind == PathKind::Folder ? captions.contains(key.first) : fileRows.contains(key);
            if (listed)
                continue;
        }
        captions.insert(key.first);
        fileRows.insert(key);
        added.append({static_cast<int>(i), next++, sSFV});
    }
    return added;
}

QString droppedItemText(const QString& item, int tag)
{
    const qsizetype slash = item.lastIndexOf(u'/');
    switch (tag) {
    case 1: {
        // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
        // "/a/.rc" gives ".rc". With neither dot nor slash both are -1 and the result is empty.
        const qsizetype dot = item.lastIndexOf(u'.');
        return dot > slash ? item.mid(dot) : QString();
    }
    case 2:
        return item.mid(slash + 1);
    default:
        return item;
    }
}

bool refusedByAutoDeleteList(const QString& item)
{
    return FileExtMatchesChecksumFileType(droppedItemText(item, 1).toLower());
}
