// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <algorithm>
#include <numeric>
#include <utility>

// The row storage that the summary list and the bad-and-missing list share:
// a list of rows, each a caption (column 0) and Row::subItemCount sub-items
// (column k is sub-item k - 1).
template <class Row>
class ResultRowsModel : public QAbstractTableModel {
public:
    static constexpr int columnCountValue = Row::subItemCount + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void appendRow(const Row& row)
    {
        const int added = static_cast<int>(m_rows.size());
        this->beginInsertRows(QModelIndex(), added, added);
        m_rows.append(row);
        this->endInsertRows();
    }

    void clear()
    {
        this->beginResetModel();
        m_rows.clear();
        this->endResetModel();
    }

    // Replaces every row at once, as loading a saved list does.
    void setRows(QList<Row> rows)
    {
        this->beginResetModel();
        m_rows = std::move(rows);
        this->endResetModel();
    }

    const Row& row(int index) const { return m_rows.at(index); }

    // The text of column id of a row; empty outside the list.
    QString cellText(int row, int id) const
    {
        if (row < 0 || row >= m_rows.size() || id < 0 || id >= columnCountValue)
            return {};
        const Row& r = m_rows.at(row);
        return id == 0 ? r.Caption : r.SubItems[static_cast<std::size_t>(id - 1)];
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : columnCountValue;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
            return false;
        this->beginRemoveRows(QModelIndex(), row, row + count - 1);
        m_rows.remove(row, count);
        this->endRemoveRows();
        return true;
    }

    // Puts the rows in a stable order by less over row values. Rows keep
    // their persistent indexes (selections, the view's current row).
    template <typename Less>
    void sortRows(Less less)
    {
        QList<int> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(m_rows.at(a), m_rows.at(b)); });
        reorder(order);
    }

    // Removes every row for which drop holds; the others keep their order.
    // Returns the number removed.
    template <typename Drop>
    int removeRowsWhere(Drop drop)
    {
        int removed = 0;
        int last = static_cast<int>(m_rows.size()) - 1;
        while (last >= 0) {
            if (!drop(m_rows.at(last))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && drop(m_rows.at(first - 1)))
                --first;
            removeRows(first, last - first + 1);
            removed += last - first + 1;
            last = first - 1;
        }
        return removed;
    }

    // Swaps two whole rows, every value they carry included.
    void exchangeRows(int a, int b)
    {
        if (a == b || a < 0 || b < 0 || a >= m_rows.size() || b >= m_rows.size())
            return;
        QList<int> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::swap(order[a], order[b]);
        reorder(order);
    }

protected:
    // Row i becomes the row that was at order[i].
    void reorder(const QList<int>& order)
    {
        emit this->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> newPosition(order.size());
        for (int i = 0; i < order.size(); ++i)
            newPosition[order[i]] = i;
        QList<Row> rows;
        rows.reserve(m_rows.size());
        for (const int old : order)
            rows.append(std::move(m_rows[old]));
        m_rows = std::move(rows);
        const QModelIndexList from = this->persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.append(this->index(newPosition.value(index.row(), index.row()), index.column()));
        this->changePersistentIndexList(from, to);
        emit this->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    QList<Row> m_rows;
};
