// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resultrowsmodel.h"
#include "runresults.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// One row of the bad-and-missing list.
struct BadMissingRow {
    static constexpr int subItemCount = 5;

    QString Caption;  // the file's full path
    std::array<QString, subItemCount> SubItems;  // sub-item k is the column with ID k + 1
    int StateIndex = -1;  // eliFileBad for a failed file, eliFileMissing for a missing or skipped one
};

// The bad-and-missing list: one row per file that failed its check, was
// missing or was skipped, or that a creation could not read. Column k of the
// model is the column with ID k.
class BadMissingModel : public ResultRowsModel<BadMissingRow> {
    Q_OBJECT

public:
    enum Role {
        StateImageRole = Qt::UserRole + 1,  // StateIndex (int)
    };

    enum ColumnId {
        colFilepath,
        colExtension,
        colCalculated,
        colExpected,
        colSFVFile,
        colKind,  // "Failed", "Missing" or "Skipped"
    };

    explicit BadMissingModel(QObject* parent = nullptr);

    static QString columnCaption(int id);
    // The kind word in the language in use.
    static QString kindText(eBMFResult kind);
    // After a language switch: rewrites each row's kind word, given the
    // words of Failed, Missing and Skipped before the switch.
    void relabelKinds(const QStringList& previousWords);
    // The extension of a path's file name, from its last dot, dot included;
    // empty when the name has no dot.
    static QString extensionOf(const QString& path);

    // Adds or updates the row of myDir + myFile; sfvFile is the checksum
    // file in work. Paths compare exactly.
    void AddToMemoBMF(const QString& myDir, const QString& myFile, const QString& myeCRC, const QString& mycCRC,
                      eBMFResult iErrorType, const QString& sfvFile);

    // The first row, from the top, whose column equals text exactly: column
    // 0 is the caption, column n the sub-item n - 1. -1 when none does, for
    // an empty text and for a column the list does not have.
    int FindListItemByColumn(const QString& text, int column) const;

    // Sorts the rows by the column with that ID, comparing texts with only
    // the ASCII letters folded; descending swaps the operands. Equal rows,
    // and every row for a column the list does not have, keep their order.
    void sortByColumn(int id, bool descending);

    // Removes the rows among selectedRows whose file has turned up: rows
    // that are not failed and whose path now names an existing file.
    void RemoveSelectedBMFs(const QList<int>& selectedRows);
    // Removes the rows among selectedRows, whatever they hold.
    void removeSelectedRows(const QList<int>& selectedRows);


    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After AddToMemoBMF: the row written.
    void rowWritten(int row);

private:
    template <typename Keep>
    void removeSelected(const QList<int>& selectedRows, Keep keep);

    // The first row of every path, made when a search needs it and dropped
    // by every change of rows but the writer's own: a run writes a row for
    // every failed file, and searching them one by one made a run slower
    // with every row it had written.
    mutable QHash<QString, int> m_pathRows;
    mutable bool m_pathRowsValid = false;
};

static_assert(BadMissingModel::colKind + 1 == BadMissingModel::columnCountValue);
