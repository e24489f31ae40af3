// SPDX-License-Identifier: GPL-3.0-or-later
#include "summarymodel.h"

#include "enginetexts.h"
#include "formatsettings.h"
#include "rowsort.h"
#include "rowwriters.h"
#include "unitconversion.h"
#include "units.h"

#include <algorithm>

namespace {

struct ColumnInfo {
    const char* caption;  // resource name of the caption; "%s" in it stands for the unit text
    int sortKind;
};

// The position of an entry is its column ID, so the order must follow ColumnId exactly. The array
// has a fixed size, so an entry left out still compiles: the later columns would shift and the
// last one would have a null caption.
constexpr ColumnInfo columns[SummaryModel::columnCountValue] = {
    {"sSumColFilepath", 0},
    {"sSumColFilename", 0},
    {"sSumColFiles", 1},
    {"sSumColChecked", 1},
    {"sSumColGood", 1},
    {"sSumColBad", 1},
    {"sSumColMissing", 1},
    {"sSumColGoodSize", 2},
    {"sSumColBadSize", 2},
    {"sSumColSpeed", 2},
    {"sSumColSpC", 1},
    // These three hold numbers but sort as text.
    {"sSumColDeletedFiles", 0},
    {"sSumColStripped", 0},
    {"sSumColTime", 0},
    {"sSumColSkipped", 0},
    {"sSumColSkippedSize", 0},
};

// Sub-item indexes of the cells that follow the units.
constexpr int goodSizeItem = SummaryModel::colGoodSize - 1;
// Column 0 is the row's Caption, so a sub-item index is the column ID less one: colBadSize is 8
// and its text lies in SubItems[7].
constexpr int badSizeItem = SummaryModel::colBadSize - 1;
constexpr int speedItem = SummaryModel::colSpeed - 1;
constexpr int timeItem = SummaryModel::colTime - 1;
constexpr int skippedSizeItem = SummaryModel::colSkippedSize - 1;

// The text of view, taken from kept when they are equal, so that a row
// written again with the same texts allocates none.
QString reusedText(const QString& kept, QStringView view)
{
    // Returning kept shares its character data instead of copying it, which is how an unchanged
    // text costs no allocation.
    return kept == view ? kept : view.toString();
}

// The memo's text when it was made from these values, else a new one.
template <typename Memo, typename Make>
const QString& memoText(Memo& memo, qint64 first, qint64 second, qint64 third, int unit, Make make)
{
    // A null text marks a memo that was never filled, whatever its numbers. Callers pass 0 for the
    // values they don't use. The unit is part of the key, so the same byte count under another
    // unit is formatted anew.
    if (memo.text.isNull() || memo.first != first || memo.second != second || memo.third != third
        || memo.unit != unit) {
        memo.text = make();
        memo.first = first;
        memo.second = second;
        memo.third = third;
        memo.unit = unit;
    }
    return memo.text;
}

// Floating-point values are rounded to 15 significant digits, which hides binary noise: the sum
// 0.1 + 0.2 shows the digits of 0.3. Types without a case of their own use QVariant's conversion,
// which gives an empty text for a type it can't convert.
QString variantText(const QVariant& value, const FormatSettings& formats)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formats.locale().toString(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return enginetexts::text(value.toBool() ? "sTrue" : "sFalse");
    default:
        return value.toString();
    }
}

}  // namespace

// The model keeps only a reference to formats, which must therefore outlive it.
SummaryModel::SummaryModel(const FormatSettings& formats, QObject* parent)
    : ResultRowsModel(parent)
    , m_formats(formats)
    , m_sizeUnit(defaultSizeUnitIndex)
    , m_speedUnit(defaultSpeedUnitIndex)
{
}

QString SummaryModel::columnCaption(int id) const
{
    if (id < 0 || id >= columnCountValue)
        return {};
    // A mask that was set is returned as it stands, with no unit replacement. An empty mask counts
    // as set too, because the optional is tested and not the text.
    if (id == colSpC && m_spcCaption)
        return *m_spcCaption;
    QString caption = enginetexts::text(columns[id].caption);
    if (id == colGoodSize || id == colBadSize || id == colSkippedSize)
        caption.replace(QLatin1String("%s"), sizeUnitTexts().value(m_sizeUnit));
    else if (id == colSpeed)
        caption.replace(QLatin1String("%s"), speedUnitTexts().value(m_speedUnit));
    return caption;
}

void SummaryModel::setSpCCaption(const QString& mask)
{
    m_spcCaption = mask;
    emit headerDataChanged(Qt::Horizontal, colSpC, colSpC);
}

int SummaryModel::columnSortKind(int id)
{
    return id >= 0 && id < columnCountValue ? columns[id].sortKind : 0;
}

// The unit is stored before the refresh, because the captions and the cell texts are both made
// from the member.
void SummaryModel::setSizeUnit(int unit)
{
    m_sizeUnit = unit;
    UpdateCSColumn(1);
}

void SummaryModel::setSpeedUnit(int unit)
{
    m_speedUnit = unit;
    UpdateCSColumn(3);
}

QString SummaryModel::sizeText(qint64 bytes) const
{
    return m_formats.formatFloat(fctSize(m_sizeUnit, bytes), 2, 2);
}

QString SummaryModel::speedText(const SummaryRow& row) const
{
    return m_formats.formatFloat(fctSpeed(m_speedUnit, row.GoodSize, row.BadSize, row.TotalTime), 2, 2);
}

void SummaryModel::UpdateCSColumn(int iMode)
{
    // Sent before the early return, so the captions follow a new unit even when the list is empty
    // or the mode touches no cell.
    emit headerDataChanged(Qt::Horizontal, 0, columnCountValue - 1);
    if (iMode < 0 || iMode > 3 || m_rows.isEmpty())
        return;
    const bool sizes = iMode == 0 || iMode == 1;
    const bool time = iMode == 0 || iMode == 2;
    const bool speed = iMode == 0 || iMode == 3;
    for (SummaryRow& row : m_rows) {
        if (!row.hasSizes)
            continue;
        if (sizes) {
            row.SubItems[goodSizeItem] = sizeText(row.GoodSize);
            row.SubItems[badSizeItem] = sizeText(row.BadSize);
            row.SubItems[skippedSizeItem] = sizeText(row.SkippedSize);
        }
        if (time)
            row.SubItems[timeItem] = clockTimeText(row.TotalTime);
        if (speed)
            row.SubItems[speedItem] = speedText(row);
    }
    // One signal spans the whole table instead of one per row. The return for an empty list above
    // keeps the last row number from becoming -1 here.
    emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, columnCountValue - 1));
}

void SummaryModel::AddToMemoSFV(SummaryWriteState& state, eWarnInfo etWarning, const QString& sSFV, int iGesamt,
                                int iTot, int iGood, int iBad, int iMiss, int iSkip, int iSpC, int iDeleted,
                                qint64 iBytesGood, qint64 iBytesBad, qint64 iBytesSkipped, qint64 iTime, int iErr,
                                const QString& sStripped, bool bCreateSFV)
{
    Q_UNUSED(bCreateSFV);
    state.bSummaryRowAdded = false;
    // The folder part of the path with its trailing delimiter, and the name after it.
    const qsizetype slash = sSFV.lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so the folder is empty and the name is the whole text.
    // For "data/set.sfv" the slash is at 4: the folder is "data/" and the name "set.sfv".
    const QStringView folder = QStringView(sSFV).first(slash + 1);
    const QStringView name = QStringView(sSFV).sliced(slash + 1);

    int current = state.iCurSummaryRow;
    bool reuse = false;
    if (current >= 0 && current < m_rows.size()) {
        const SummaryRow& row = m_rows.at(current);
        // The current row is written again in two cases: eliFolderGone takes it whatever it holds;
        // otherwise the folder must match, and the name must be empty (a row that so far stands
        // for the folder alone) or equal. Anything else gets a new row at the end.
        const QString& rowName = row.SubItems[0];
        // A pending row for the same file stays: the new one is queued beside it.
        reuse = iErr == eliFolderGone
             || ((rowName.isEmpty() || (rowName == name && iErr != eliPending)) && row.Caption == folder);
    }

    // Works on a copy that is stored only at the end. A reused row brings its old texts for
    // reusedText and its old warning marker.
    SummaryRow row = reuse ? m_rows.at(current) : SummaryRow{};
    row.Caption = reusedText(row.Caption, folder);
    row.ResultKey = sSFV;
    // The four values must be set before the cells are built, since speedText reads them from row.
    row.GoodSize = iBytesGood;
    row.BadSize = iBytesBad;
    row.SkippedSize = iBytesSkipped;
    row.TotalTime = iTime;
    row.hasSizes = true;
    // The memos belong to the model and not to a row: each slot remembers only the last value
    // written, which suits repeated writes of one row.
    const auto count = [this](MemoSlot slot, int value) {
        return memoText(m_memo[slot], value, 0, 0, 0, [value] { return QString::number(value); });
    };
    // The order is that of ColumnId without the file path, as UpdateCSColumn and the sort find the
    // cells by position.
    row.SubItems = {
        reusedText(row.SubItems[0], name),
        count(memoFiles, iGesamt),
        count(memoChecked, iTot),
        count(memoGood, iGood),
        count(memoBad, iBad),
        count(memoMissing, iMiss),
        memoText(m_memo[memoGoodSize], iBytesGood, 0, 0, m_sizeUnit, [&] { return sizeText(iBytesGood); }),
        memoText(m_memo[memoBadSize], iBytesBad, 0, 0, m_sizeUnit, [&] { return sizeText(iBytesBad); }),
        memoText(m_memo[memoSpeed], iBytesGood, iBytesBad, iTime, m_speedUnit, [&] { return speedText(row); }),
        count(memoSpC, iSpC),
        count(memoDeleted, iDeleted),
        sStripped,
        memoText(m_memo[memoTime], iTime, 0, 0, 0, [&] { return clockTimeText(iTime); }),
        count(memoSkipped, iSkip),
        memoText(m_memo[memoSkippedSize], iBytesSkipped, 0, 0, m_sizeUnit, [&] { return sizeText(iBytesSkipped); }),
    };
    // The three codes for a file being checked show the caller's alternating image; other codes
    // are image indexes themselves.
    row.StateIndex = (iErr == -1 || iErr == eliCheckingAlt || iErr == eliChecking) ? state.iCheckingImage : iErr;
    // There is no branch that clears the marker, so a reused row keeps an earlier warning even
    // when this call brings none.
    if (etWarning == ewiWarning || state.bAbort)
        row.ImageIndex = eliWarning;
    if (state.bAbort)
        row.StateIndex = eliWarning;

    if (reuse) {
        m_rows[current] = std::move(row);
        emit dataChanged(index(current, 0), index(current, columnCountValue - 1));
    } else {
        current = static_cast<int>(m_rows.size());
        beginInsertRows(QModelIndex(), current, current);
        m_rows.append(std::move(row));
        endInsertRows();
        state.bSummaryRowAdded = true;
    }
    // Both state fields are final before rowWritten goes out, and the model's own signals come
    // first, so a receiver finds the row in place.
    state.iCurSummaryRow = current;
    emit rowWritten(current, state.bSummaryRowAdded);
}

// Does no range check; AddOrUpdateSubItems makes it beforehand. Only the text changes, so on a row
// with hasSizes a later UpdateCSColumn replaces a size, time or speed text set here with one made
// from the kept values.
void SummaryModel::setSubItem(int row, int subItem, const QString& text)
{
    m_rows[row].SubItems[subItem] = text;
    const QModelIndex cell = index(row, subItem + 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void SummaryModel::AddOrUpdateSubItems(int lMyIndex, int iIndex, const QVariant& NewValue)
{
    if (lMyIndex < 0 || lMyIndex >= m_rows.size() || iIndex < 0 || iIndex >= SummaryRow::subItemCount)
        return;
    setSubItem(lMyIndex, iIndex, variantText(NewValue, m_formats));
}

void SummaryModel::setStateImage(int row, int image)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].StateIndex = image;
    // The signal spans all columns because data() answers this role from the row, whichever column
    // is asked.
    emit dataChanged(index(row, 0), index(row, columnCountValue - 1), {StateImageRole});
}

// Changes the kept value alone. The time and speed cells show their old texts until UpdateCSColumn
// or AddToMemoSFV writes them again.
void SummaryModel::setTotalTime(int row, qint64 milliseconds)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].TotalTime = milliseconds;
    emit dataChanged(index(row, 0), index(row, columnCountValue - 1), {TotalTimeRole});
}

void SummaryModel::sortByColumn(int id, bool descending)
{
    if (id < 0 || id >= columnCountValue)
        return;
    // The comparer gets the displayed texts and not the kept byte counts, so two sizes that are
    // formatted alike count as equal.
    const CellComparer comparer(columnSortKind(id), m_formats.locale());
    const auto cell = [id](const SummaryRow& row) -> const QString& {
        return id == 0 ? row.Caption : row.SubItems[static_cast<std::size_t>(id - 1)];
    };
    sortRows([&](const SummaryRow& a, const SummaryRow& b) {
        // Swapping the operands keeps the comparison strict. Negating the ascending result would
        // put equal cells before each other, which a sort can't work with.
        return descending ? comparer.compare(cell(b), cell(a)) < 0 : comparer.compare(cell(a), cell(b)) < 0;
    });
}

void SummaryModel::setWarningMarker(int row, int marker)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].ImageIndex = marker;
    emit dataChanged(index(row, 0), index(row, columnCountValue - 1), {WarningMarkerRole});
}

// An empty sSFV finds the first row without a key, unlike resultEntryIndex, which refuses an empty
// key.
int SummaryModel::rowOfChecksumFile(const QString& sSFV) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const SummaryRow& row) { return row.ResultKey == sSFV; });
    return found == m_rows.cend() ? -1 : static_cast<int>(found - m_rows.cbegin());
}

int SummaryModel::resultEntryIndex(int row, const tFR& results) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).ResultKey.isEmpty())
        return -1;
    const QString& key = m_rows.at(row).ResultKey;
    // Only the first iaFileLen entries are in use, and Content may be longer: with iaFileLen 3 and
    // 8 entries, 3 are searched. A negative count is raised to 0 before the cast, which would
    // otherwise turn it into a huge number.
    const std::size_t used =
        std::min(static_cast<std::size_t>(std::max(results.iaFileLen, 0)), results.Content.size());
    for (std::size_t i = 0; i < used; ++i) {
        if (results.Content[i].sSFVFilename == key)
            return static_cast<int>(i);
    }
    return -1;
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const
{
    // Rejects an invalid index, one outside the table and one with a parent, so the row access
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SummaryRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Only the display text depends on the column; the other roles give the same value across
        // the row.
        return cellText(index.row(), index.column());
    case StateImageRole:
        return row.StateIndex;
    case WarningMarkerRole:
        return row.ImageIndex;
    case GoodSizeRole:
        return row.GoodSize;
    case BadSizeRole:
        return row.BadSize;
    case SkippedSizeRole:
        return row.SkippedSize;
    case TotalTimeRole:
        return row.TotalTime;
    case ResultKeyRole:
        return row.ResultKey;
    default:
        return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCountValue)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnCaption(section);
    if (role == SortKindRole)
        return columnSortKind(section);
    return {};
}

// Cells can be selected but not edited; changes come through the model's own methods.
Qt::ItemFlags SummaryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

