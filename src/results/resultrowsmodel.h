#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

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

protected:
    QList<Row> m_rows;
};
