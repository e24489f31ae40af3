// SPDX-License-Identifier: GPL-3.0-or-later
#include "badmissingmodel.h"

#include "enginetexts.h"
#include "rowsort.h"
#include "rowwriters.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Resource names of the column captions.
constexpr const char* captions[BadMissingModel::columnCountValue] = {
    "sBmfColFilepath", "sBmfColExtension", "sBmfColCalculated", "sBmfColExpected", "sBmfColSfvFile", "sBmfColKind",
};

}  // namespace

BadMissingModel::BadMissingModel(QObject* parent)
    : ResultRowsModel(parent)
{
    // The path index stores row numbers, so any insertion, removal, move, reset or reordering
    // makes it stale; the next path search rebuilds it. Changed data needs no drop as long as a
    // row keeps its path, which holds for the rewrites in this class.
    const auto forget = [this] { m_pathRowsValid = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::rowsMoved, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
}

QString BadMissingModel::columnCaption(int id)
{
    return id >= 0 && id < columnCountValue ? enginetexts::text(captions[id]) : QString();
}

QString BadMissingModel::kindText(eBMFResult kind)
{
    switch (kind) {
    case ebmfMissing:
        return enginetexts::text("sKindMissing");
    case ebmfSkipped:
        return enginetexts::text("sKindSkipped");
    default:
        return enginetexts::text("sKindFailed");
    }
}

void BadMissingModel::relabelKinds(const QStringList& previousWords)
{
    // The order must be that of previousWords, because a word's position there picks its
    // replacement: a row that held the second old word gets the new word for "missing". A word
    // found in neither place is left as it is.
    const QStringList words = {kindText(ebmfFailed), kindText(ebmfMissing), kindText(ebmfSkipped)};
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        QString& kind = m_rows[i].SubItems[colKind - 1];
        const qsizetype k = previousWords.indexOf(kind);
        if (k >= 0 && k < words.size() && kind != words[k]) {
            kind = words[k];
            emit dataChanged(index(i, colKind), index(i, colKind));
        }
    }
}

QString BadMissingModel::extensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last "/" belongs to a folder: "/a.b/c" has no extension.
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return {};
    return path.mid(dot);
}

void BadMissingModel::AddToMemoBMF(const QString& myDir, const QString& myFile, const QString& myeCRC,
                                   const QString& mycCRC, eBMFResult iErrorType, const QString& sfvFile)
{
    const QString path = myDir + myFile;
    // Any kind other than missing or skipped counts as failed, matching the default case of
    // kindText.
    const bool failed = iErrorType != ebmfMissing && iErrorType != ebmfSkipped;
    BadMissingRow row;
    row.Caption = path;
    // The order is that of ColumnId from colExtension on, so the calculated value comes before the
    // expected one, the reverse of the parameters.
    row.SubItems = {extensionOf(path), mycCRC, myeCRC, sfvFile, kindText(iErrorType)};
    row.StateIndex = failed ? eliFileBad : eliFileMissing;

    // Two paths that differ only in letter case are two files here, so they keep two rows.
    const int found = FindListItemByColumn(path, colFilepath);
    int written = found;
    if (found >= 0) {
        m_rows[found] = row;
        emit dataChanged(index(found, 0), index(found, columnCountValue - 1));
    } else {
        // Read before the insertion, because endInsertRows emits rowsInserted and the handler from
        // the constructor clears the flag.
        const bool indexed = m_pathRowsValid;
        written = static_cast<int>(m_rows.size());
        beginInsertRows(QModelIndex(), written, written);
        m_rows.append(row);
        endInsertRows();
        // A row at the end is the first of its path: the index stays good.
        if (indexed) {
            m_pathRows.insert(path, written);
            m_pathRowsValid = true;
        }
    }
    // Sent for updated and new rows alike, once the model is consistent again.
    emit rowWritten(written);
}

int BadMissingModel::FindListItemByColumn(const QString& text, int column) const
{
    if (text.isEmpty() || column < 0 || column >= columnCountValue)
        return -1;
    if (column == colFilepath) {
        if (!m_pathRowsValid) {
            m_pathRows.clear();
            // Runs from the last row to the first, so that the topmost row of a path is inserted
            // last and wins: for a path in rows 2 and 7 the index holds 2.
            for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i)
                m_pathRows.insert(m_rows.at(i).Caption, i);
            m_pathRowsValid = true;
        }
        return m_pathRows.value(text, -1);
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (cellText(i, column) == text)
            return i;
    }
    return -1;
}

void BadMissingModel::sortByColumn(int id, bool descending)
{
    if (id < 0 || id >= columnCountValue)
        return;
    const auto cell = [id](const BadMissingRow& row) -> const QString& {
        return id == 0 ? row.Caption : row.SubItems[static_cast<std::size_t>(id - 1)];
    };
    sortRows([&](const BadMissingRow& a, const BadMissingRow& b) {
        // Descending swaps the operands instead of negating the result: a negated "less" would put
        // equal rows each before the other, which is no valid sort order.
        return descending ? CompareText(cell(b), cell(a)) < 0 : CompareText(cell(a), cell(b)) < 0;
    });
}

template <typename Keep>
void BadMissingModel::removeSelected(const QList<int>& selectedRows, Keep keep)
{
    QList<int> rows = selectedRows;
    // Highest row first, so that a removal does not shift the rows still to come. Duplicates must
    // go too: with {3, 1, 3} the second 3 would hit the row that had moved up into its place.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row >= 0 && row < m_rows.size() && !keep(m_rows.at(row)))
            removeRows(row, 1);
    }
}

void BadMissingModel::RemoveSelectedBMFs(const QList<int>& selectedRows)
{
    removeSelected(selectedRows, [](const BadMissingRow& row) {
        // A row read from a saved list in another language still counts as
        // failed through its state image.
        const bool failed =
            row.SubItems[colKind - 1] == kindText(ebmfFailed) || row.StateIndex == eliFileBad;
        // isFile is false for a folder, so a folder under that path does not count as the file
        // having turned up.
        return failed || !QFileInfo(row.Caption).isFile();
    });
}

void BadMissingModel::removeSelectedRows(const QList<int>& selectedRows)
{
    removeSelected(selectedRows, [](const BadMissingRow&) { return false; });
}

QVariant BadMissingModel::data(const QModelIndex& index, int role) const
{
    // Refuses an invalid index, one of another model, one out of range or one with a parent, so
    // that the row access below stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == StateImageRole)
        return m_rows.at(index.row()).StateIndex;
    return {};
}

QVariant BadMissingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCountValue)
        return columnCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BadMissingModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The list is flat and its cells are not editable; ItemNeverHasChildren lets a view skip
    // asking for child rows.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

