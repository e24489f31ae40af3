// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

// Shows a flat model that grows at its end and is trimmed at its start (the
// progress log) to a view in batches. A run writes a row for every file,
// thousands a second; a view that takes each row on its own lays out and
// scrolls for each, and the cost of a row grows with the rows shown. Here
// the view learns of new rows, of rows trimmed at the start and of changed
// rows at most once per interval, in one insertion, one removal and one
// change each, and batchShown() tells it once per batch.
//
// The source stays exact at all times: only the view lags, by at most one
// interval. Every other change (a row removed elsewhere, a new order of the
// rows, a reset, new columns) first shows what is pending, then passes at
// once; a new order keeps the view's selection and current row with their rows.
class BatchedRowsProxy : public QAbstractTableModel {
    Q_OBJECT

public:
    // Ten batches a second: a run that writes thousands of rows a second
    // replaces every visible row with each batch, and painting those rows
    // (text layout and elision of long paths) is then the window's largest
    // cost beside the hashing; faster batches show nothing a reader can
    // follow anyway.
    static constexpr int defaultIntervalMs = 100;

    explicit BatchedRowsProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }

    // The shortest time between two batches; 0 shows every change at the
    // next turn of the event loop.
    void setInterval(int milliseconds) { m_intervalMs = milliseconds; }

    // Shows every pending change now.
    void flush();
    bool pending() const { return m_pending; }

    // The source row that a row of this model shows, or -1 for a row that
    // the source has trimmed already.
    int sourceRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // After a batch reached the view: rows came, went or changed.
    void batchShown();

private:
    void schedule();
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex>& parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(const QList<QPersistentModelIndex>& parents, QAbstractItemModel::LayoutChangeHint hint);
    void sourceAboutToBeReset();
    void sourceReset();

    QPointer<QAbstractItemModel> m_source;
    QTimer m_timer;
    QElapsedTimer m_sinceFlush;
    int m_intervalMs = defaultIntervalMs;

    // What the view knows: m_shown rows, of which the first m_trimmed are
    // gone from the source. Source row s is row s + m_trimmed here.
    int m_shown = 0;
    int m_trimmed = 0;
    int m_columns = 0;
    // Source rows changed since the last batch, first to last; -1: none.
    int m_changedFirst = -1;
    int m_changedLast = -1;
    bool m_pending = false;
    // During a new order: the view's persistent indexes and the source
    // cells they stand for.
    QModelIndexList m_layoutFrom;
    QList<QPersistentModelIndex> m_layoutSource;
    // A change that passes at once (not at the end or start) is under way.
    bool m_passing = false;
};
