// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resultrowsmodel.h"
#include "runresults.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class FormatSettings;

// One summary row: the designed list item with its cells and the four
// values (TCSListItem) kept beside them so that the cells can be formatted
// again in another unit.
struct SummaryRow {
    static constexpr int subItemCount = 15;

    QString Caption;  // the checksum file's folder with its trailing delimiter
    std::array<QString, subItemCount> SubItems;  // sub-item k is the column with ID k + 1
    int StateIndex = -1;  // an eLogImage value
    int ImageIndex = -1;  // the warning marker: 1 marks a row with a warning
    qint64 GoodSize = 0;     // bytes
    qint64 BadSize = 0;      // bytes
    qint64 SkippedSize = 0;  // bytes
    qint64 TotalTime = 0;    // milliseconds
    // Rows written by a check carry the four values; rows read back from a
    // saved list carry only their texts, which a unit change must not overwrite.
    bool hasSizes = false;
    // The checksum file the row was last written for: pairs the row with
    // its result entry, whatever the row's position.
    QString ResultKey;
};

// The run values that AddToMemoSFV reads and moves.
struct SummaryWriteState {
    int iCurSummaryRow = -1;  // in: the row in work; out: the row written
    int iCheckingImage = 0;   // the alternating image of the row in work (12 or 0)
    bool bAbort = false;      // the run is being cancelled
    bool bSummaryRowAdded = false;  // out: the call appended a row
};

// The summary list: one row per checksum file of the run (and rows for
// queued items and folders without a checksum file). Column k of the model
// is the column with ID k; where the view shows it is the view's business.
class SummaryModel : public ResultRowsModel<SummaryRow> {
    Q_OBJECT

public:
    enum Role {
        StateImageRole = Qt::UserRole + 1,  // StateIndex (int)
        WarningMarkerRole,                  // ImageIndex (int)
        GoodSizeRole,                       // qint64 bytes
        BadSizeRole,                        // qint64 bytes
        SkippedSizeRole,                    // qint64 bytes
        TotalTimeRole,                      // qint64 milliseconds
        ResultKeyRole,                      // QString
    };

    // Header role: how the column sorts (its Tag): 0 text, 1 integer, 2 decimal.
    static constexpr int SortKindRole = Qt::UserRole + 100;

    enum ColumnId {
        colFilepath,
        colFilename,
        colFiles,
        colChecked,
        colGood,
        colBad,
        colMissing,
        colGoodSize,
        colBadSize,
        colSpeed,
        colSpC,
        colDeleted,
        colStripped,
        colTime,
        colSkipped,
        colSkippedSize,
    };

    explicit SummaryModel(const FormatSettings& formats, QObject* parent = nullptr);

    // The column's caption with the current unit texts filled in; the SpC
    // column is captioned with the mask it counts, once one is set.
    QString columnCaption(int id) const;
    void setSpCCaption(const QString& mask);
    static int columnSortKind(int id);

    // Unit chooser indexes; a change re-formats the cells concerned.
    int sizeUnit() const { return m_sizeUnit; }
    int speedUnit() const { return m_speedUnit; }
    void setSizeUnit(int unit);
    void setSpeedUnit(int unit);
    // Re-formats from the kept values: 0 every size, the time and the
    // speed; 1 the three sizes; 2 the time; 3 the speed; other modes no cell.
    // The captions are always refreshed.
    void UpdateCSColumn(int iMode);

    void AddToMemoSFV(SummaryWriteState& state, eWarnInfo etWarning, const QString& sSFV, int iGesamt, int iTot,
                      int iGood, int iBad, int iMiss, int iSkip, int iSpC, int iDeleted, qint64 iBytesGood,
                      qint64 iBytesBad, qint64 iBytesSkipped, qint64 iTime, int iErr, const QString& sStripped,
                      bool bCreateSFV);
    void AddOrUpdateSubItems(int lMyIndex, int iIndex, const QVariant& NewValue);

    void setStateImage(int row, int image);
    void setTotalTime(int row, qint64 milliseconds);
    void setWarningMarker(int row, int marker);


    // Sorts the rows by the column with that ID, as its sort kind says;
    // descending swaps the operands. Equal rows keep their order.
    void sortByColumn(int id, bool descending);

    // The first row whose ResultKey is sSFV exactly, or -1.
    int rowOfChecksumFile(const QString& sSFV) const;
    // The index of the used entry of results that row stands for, or -1.
    int resultEntryIndex(int row, const tFR& results) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After AddToMemoSFV: the row written, and whether it was appended.
    void rowWritten(int row, bool added);

private:
    void setSubItem(int row, int subItem, const QString& text);
    QString sizeText(qint64 bytes) const;
    QString speedText(const SummaryRow& row) const;

    // A cell text of the last row written and the values it was made from.
    struct CellMemo {
        qint64 first = -1;
        qint64 second = -1;
        qint64 third = -1;
        int unit = -1;
        QString text;
    };
    enum MemoSlot {
        memoFiles,
        memoChecked,
        memoGood,
        memoBad,
        memoMissing,
        memoGoodSize,
        memoBadSize,
        memoSpeed,
        memoSpC,
        memoDeleted,
        memoTime,
        memoSkipped,
        memoSkippedSize,
        memoSlotCount
    };

    const FormatSettings& m_formats;
    int m_sizeUnit;
    int m_speedUnit;
    std::optional<QString> m_spcCaption;
    // A check writes its row again after every file, mostly with the same
    // counts, sizes and time; the texts of unchanged values are kept rather
    // than formatted again.
    std::array<CellMemo, memoSlotCount> m_memo;
};

static_assert(SummaryModel::colSkippedSize + 1 == SummaryModel::columnCountValue);
