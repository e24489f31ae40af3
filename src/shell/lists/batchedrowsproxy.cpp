// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchedrowsproxy.h"

#include <algorithm>

// Relays a flat source model to a view, holding back appended rows, rows trimmed at the start and
// changed cells until a single-shot timer fires. The source handlers either record such a change
// and call schedule(), or flush what is recorded and pass the change on inside a matching
// begin/end pair. Meanwhile m_shown and m_trimmed describe the rows the view believes in, and
// data() and flags() translate through them. Each "about to" signal needs its partner, since
// m_passing and the saved layout indexes carry over from one to the other.
BatchedRowsProxy::BatchedRowsProxy(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BatchedRowsProxy::flush);
    // elapsed() is undefined on a clock that never started, and the first schedule() reads it.
    m_sinceFlush.start();
}

void BatchedRowsProxy::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // Without this the old source would go on changing the counters of the new one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // Rows already in the source are shown by the reset itself, so nothing is left pending.
    m_shown = source ? source->rowCount() : 0;
    m_columns = source ? source->columnCount() : 0;
    m_trimmed = 0;
    m_changedFirst = m_changedLast = -1;
    m_pending = false;
    m_passing = false;
    m_timer.stop();
    if (source) {
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &BatchedRowsProxy::sourceRowsAboutToBeInserted);
        connect(source, &QAbstractItemModel::rowsInserted, this, &BatchedRowsProxy::sourceRowsInserted);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &BatchedRowsProxy::sourceRowsAboutToBeRemoved);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &BatchedRowsProxy::sourceRowsRemoved);
        connect(source, &QAbstractItemModel::dataChanged, this, &BatchedRowsProxy::sourceDataChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        // Rare changes of the whole: shown as a reset.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &BatchedRowsProxy::sourceAboutToBeReset);
        connect(source, &QAbstractItemModel::modelReset, this, &BatchedRowsProxy::sourceReset);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &BatchedRowsProxy::sourceLayoutAboutToBeChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &BatchedRowsProxy::sourceLayoutChanged);
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, &BatchedRowsProxy::sourceAboutToBeReset);
        connect(source, &QAbstractItemModel::rowsMoved, this, &BatchedRowsProxy::sourceReset);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                &BatchedRowsProxy::sourceAboutToBeReset);
        connect(source, &QAbstractItemModel::columnsInserted, this, &BatchedRowsProxy::sourceReset);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                &BatchedRowsProxy::sourceAboutToBeReset);
        connect(source, &QAbstractItemModel::columnsRemoved, this, &BatchedRowsProxy::sourceReset);
    }
    endResetModel();
}

int BatchedRowsProxy::sourceRow(int row) const
{
    // With m_trimmed at 3, rows 0 to 2 give -1 and row 5 gives source row 2. The upper end is not
    // checked; callers compare with the source's row count.
    return row < m_trimmed ? -1 : row - m_trimmed;
}

void BatchedRowsProxy::schedule()
{
    m_pending = true;
    // A running timer keeps its deadline; restarting it for each row would put the batch off for
    // as long as rows keep coming.
    if (m_timer.isActive())
        return;
    // Only the rest of the interval is waited: 30 ms after a batch, an interval of 100 leaves 70.
    // After 400 ms of quiet the result is -300, clamped to 0, so a lone row shows at the next turn
    // of the event loop.
    const qint64 remaining = m_intervalMs - m_sinceFlush.elapsed();
    m_timer.start(static_cast<int>(std::clamp<qint64>(remaining, 0, m_intervalMs)));
}

void BatchedRowsProxy::flush()
{
    m_timer.stop();
    if (!m_pending || !m_source)
        return;
    // Cleared before the signals go out, so slots that ask pending() during the batch already get
    // false.
    m_pending = false;
    // Removal comes before insertion so that view rows and source rows agree again. With 10 shown,
    // 3 trimmed and 9 in the source, the removal leaves 7 and rows 7 to 8 are then inserted.
    if (m_trimmed > 0) {
        beginRemoveRows(QModelIndex(), 0, m_trimmed - 1);
        m_shown -= m_trimmed;
        m_trimmed = 0;
        endRemoveRows();
    }
    const int before = m_shown;
    const int rows = m_source->rowCount();
    if (rows > m_shown) {
        beginInsertRows(QModelIndex(), m_shown, rows - 1);
        m_shown = rows;
        endInsertRows();
    }
    // Rows that came in this batch need no notice of change.
    const int last = std::min(m_changedLast, before - 1);
    // If 7 old rows remain and rows 5 to 8 changed, only 5 to 6 are announced. A range wholly
    // within the new rows ends before it starts and is skipped.
    if (m_changedFirst >= 0 && m_changedFirst <= last && m_columns > 0)
        emit dataChanged(index(m_changedFirst, 0), index(last, m_columns - 1));
    m_changedFirst = m_changedLast = -1;
    m_sinceFlush.restart();
    emit batchShown();
}

void BatchedRowsProxy::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The signal comes before the insertion, so the count is still the old one and equals first
    // exactly when rows are appended.
    if (first == m_source->rowCount())
        return;  // at the end: the next batch shows it
    // After the flush both sides number their rows alike, so first and last can be passed on
    // unchanged.
    flush();
    beginInsertRows(QModelIndex(), first, last);
    m_passing = true;
}

void BatchedRowsProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (m_passing) {
        m_shown += last - first + 1;
        m_passing = false;
        endInsertRows();
        emit batchShown();
        return;
    }
    schedule();
}

void BatchedRowsProxy::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The difference is the number of source rows the view knows. With 10 shown and 3 trimmed it
    // is 7: removing 0 to 6 can wait, but removing 0 to 7 touches a row not yet announced and
    // needs the flush first.
    if (first == 0 && last < m_shown - m_trimmed)
        return;  // trimmed at the start from rows the view shows: the next batch removes them
    flush();
    beginRemoveRows(QModelIndex(), first, last);
    m_passing = true;
}

void BatchedRowsProxy::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    if (m_passing) {
        m_shown -= count;
        m_passing = false;
        endRemoveRows();
        emit batchShown();
        return;
    }
    // m_shown stays as it is: the view still counts these rows until flush() removes them.
    m_trimmed += count;
    // Changed rows are kept in source numbers, which moved up.
    if (m_changedLast >= 0) {
        // With 3 rows removed, a changed range 2 to 8 becomes 0 to 5; a range 0 to 2 ends at -1
        // and is dropped.
        m_changedFirst = std::max(0, m_changedFirst - count);
        m_changedLast -= count;
        if (m_changedLast < 0)
            m_changedFirst = m_changedLast = -1;
    }
    schedule();
}

void BatchedRowsProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // One range covers all changes: rows 2 and 40 give 2 to 40, including the unchanged rows
    // between. Columns and roles are not kept, so flush() announces the full width.
    m_changedFirst = m_changedFirst < 0 ? topLeft.row() : std::min(m_changedFirst, topLeft.row());
    m_changedLast = std::max(m_changedLast, bottomRight.row());
    schedule();
}

void BatchedRowsProxy::sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex>&,
                                                    QAbstractItemModel::LayoutChangeHint hint)
{
    // Once nothing is pending, row r here is row r of the source.
    flush();
    // Sent before the persistent indexes are read, because selection models create theirs in
    // answer to this signal.
    emit layoutAboutToBeChanged({}, hint);
    m_layoutFrom = persistentIndexList();
    m_layoutSource.clear();
    m_layoutSource.reserve(m_layoutFrom.size());
    // The source moves its own persistent indexes along with their rows, so each one later tells
    // where its cell went.
    for (const QModelIndex& index : std::as_const(m_layoutFrom))
        m_layoutSource.append(QPersistentModelIndex(m_source->index(index.row(), index.column())));
}

void BatchedRowsProxy::sourceLayoutChanged(const QList<QPersistentModelIndex>&,
                                           QAbstractItemModel::LayoutChangeHint hint)
{
    QModelIndexList to;
    to.reserve(m_layoutSource.size());
    for (const QPersistentModelIndex& cell : std::as_const(m_layoutSource))
        to.append(cell.isValid() ? index(cell.row(), cell.column()) : QModelIndex());
    // Both lists are in the same order, so old and new places pair up by position; a cell that is
    // gone maps to an invalid index.
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSource.clear();
    m_shown = m_source->rowCount();
    emit layoutChanged({}, hint);
    emit batchShown();
}

void BatchedRowsProxy::sourceAboutToBeReset()
{
    // Pending changes need no batch of their own, since the reset shows them.
    m_timer.stop();
    beginResetModel();
}

void BatchedRowsProxy::sourceReset()
{
    m_shown = m_source->rowCount();
    m_columns = m_source->columnCount();
    m_trimmed = 0;
    m_changedFirst = m_changedLast = -1;
    m_pending = false;
    endResetModel();
    m_sinceFlush.restart();
    emit batchShown();
}

int BatchedRowsProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int BatchedRowsProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant BatchedRowsProxy::data(const QModelIndex& index, int role) const
{
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = sourceRow(index.row());
    // Between a trim and the next batch the view may still paint rows that are gone; they read as
    // empty.
    if (row < 0 || row >= m_source->rowCount())
        return {};
    return m_source->index(row, index.column()).data(role);
}

Qt::ItemFlags BatchedRowsProxy::flags(const QModelIndex& index) const
{
    if (!m_source || !index.isValid())
        return Qt::NoItemFlags;
    const int row = sourceRow(index.row());
    // Neither enabled nor selectable, so a row that is gone cannot be picked before the batch
    // removes it.
    if (row < 0 || row >= m_source->rowCount())
        return Qt::ItemNeverHasChildren;
    return m_source->index(row, index.column()).flags();
}

QVariant BatchedRowsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    if (orientation == Qt::Vertical) {
        const int row = sourceRow(section);
        return row < 0 ? QVariant() : m_source->headerData(row, orientation, role);
    }
    return m_source->headerData(section, orientation, role);
}

QHash<int, QByteArray> BatchedRowsProxy::roleNames() const
{
    return m_source ? m_source->roleNames() : QAbstractTableModel::roleNames();
}
