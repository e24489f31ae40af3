// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresslogmodel.h"

#include "formatsettings.h"
#include "wallclock.h"

#include <QMetaMethod>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace {

// Holds the rows of the progress log as a list model and writes them out as a text file. AddToMemo
// is the way in: it drops the oldest rows beyond the limit, then adds a row or changes the last
// one. Because it may run for every file of a check, it and removeFirstRow send signals only when
// the connection counts, kept by connectNotify and disconnectNotify, show a listener.
// removeLastRow and clear announce their changes regardless. Views read the rows through data,
// while savedLogText builds the lines that WriteLogFile saves.
const QString productName = QStringLiteral("Zandel");

QString escapedControlCharacters(const QString& caption)
{
    QString line;
    line.reserve(caption.size());
    for (const QChar c : caption) {
        const char16_t code = c.unicode();
        // A line feed inside a caption becomes \x0A, so each row stays one line in the saved log.
        // Tabs are kept. The padding gives two digits: code 7 becomes \x07.
        if ((code < 0x20 && code != u'\t') || code == 0x7F)
            line += QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// The roles list of a marker move, made once: a row is added for every file.
const QList<int>& newestRoleOnly()
{
    static const QList<int> roles{ProgressLogModel::NewestRole};
    return roles;
}

const QMetaMethod& writtenSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ProgressLogModel::written);
    return signal;
}

const QMetaMethod& dataChangedSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged);
    return signal;
}

// The four signals share one count, because a begin call and its end call must either both be made
// or both be left out.
bool isRowsSignal(const QMetaMethod& signal)
{
    static const QMetaMethod rowSignals[] = {
        QMetaMethod::fromSignal(&QAbstractItemModel::rowsAboutToBeInserted),
        QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted),
        QMetaMethod::fromSignal(&QAbstractItemModel::rowsAboutToBeRemoved),
        QMetaMethod::fromSignal(&QAbstractItemModel::rowsRemoved),
    };
    return std::find(std::begin(rowSignals), std::end(rowSignals), signal) != std::end(rowSignals);
}

}  // namespace

ProgressLogModel::ProgressLogModel(const FormatSettings& formats, QObject* parent)
    : QAbstractListModel(parent)
    , m_formats(formats)
{
}

std::atomic<int>* ProgressLogModel::connectionsOf(const QMetaMethod& signal)
{
    if (signal == writtenSignal())
        return &m_writtenConnections;
    if (signal == dataChangedSignal())
        return &m_dataChangedConnections;
    if (isRowsSignal(signal))
        return &m_rowsConnections;
    // Connections to other signals are not counted, so a change that emits one of them must not be
    // made conditional on these counts.
    return nullptr;
}

void ProgressLogModel::connectNotify(const QMetaMethod& signal)
{
    // Relaxed order is enough: the number itself is all that is exchanged, and no other data is
    // published through it.
    if (std::atomic<int>* connections = connectionsOf(signal))
        connections->fetch_add(1, std::memory_order_relaxed);
    QAbstractListModel::connectNotify(signal);
}

void ProgressLogModel::disconnectNotify(const QMetaMethod& signal)
{
    // Called for an invalid method when everything is disconnected at once;
    // the counts then stay as they are, which costs signals, never loses one.
    if (std::atomic<int>* connections = connectionsOf(signal))
        connections->fetch_sub(1, std::memory_order_relaxed);
    QAbstractListModel::disconnectNotify(signal);
}

bool ProgressLogModel::rowsWatched() const
{
    // Persistent indexes are counted too: they are moved along only by the begin and end calls, so
    // without these they would point to wrong rows even if nobody listens.
    return m_rowsConnections.load(std::memory_order_relaxed) > 0 || !persistentIndexList().isEmpty();
}

void ProgressLogModel::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void ProgressLogModel::AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc,
                                 const QString& sCRCExpt, bool bAddLine, bool bClearLine, int iErr)
{
    // Trimmed before the add, so the list can briefly hold one row more than maxRowsBeforeAdd
    // afterwards. Calls that only change the last row trim as well.
    while (m_rows.size() > maxRowsBeforeAdd)
        removeFirstRow();

    // A row without text gets no time stamp. When text is appended, this stamp goes unused and the
    // row keeps the one it began with.
    const QString stamp = sComment.isEmpty() ? QString() : currentStamp();

    // With no row to append to or replace, the call adds one even if bAddLine is false.
    if (bAddLine || m_rows.isEmpty()) {
        const int previous = static_cast<int>(m_rows.size()) - 1;
        const int added = previous + 1;
        // Asked once and remembered, so that beginInsertRows and endInsertRows stay paired even if
        // a listener connects in between.
        const bool announced = rowsWatched();
        if (announced)
            beginInsertRows(QModelIndex(), added, added);
        m_rows.append(Row{stamp, sComment, sPath, sCRCCalc, sCRCExpt, iErr});
        if (announced)
            endInsertRows();
        // The row before the new one has just stopped being the newest; only that role changed, so
        // views need not fetch its texts again.
        if (previous >= 0 && m_dataChangedConnections.load(std::memory_order_relaxed) > 0)
            emit dataChanged(index(previous), index(previous), newestRoleOnly());
        if (m_writtenConnections.load(std::memory_order_relaxed) > 0)
            emit written(Edit::Add, added, sComment);
        return;
    }

    const int lastIndex = static_cast<int>(m_rows.size()) - 1;
    Row& last = m_rows.last();
    Edit edit = Edit::Append;
    if (bClearLine) {
        last.stamp = stamp;
        last.text = sComment;
        edit = Edit::Replace;
    } else if (last.text.capacity() - last.text.size() >= sComment.size()) {
        last.text += sComment;
    } else {
        // Growing the text in place goes through realloc, which skips the
        // allocator's per-thread cache and costs several times a fresh
        // allocation; a file's row is lengthened once, by its timing.
        QString joined;
        joined.reserve(last.text.size() + sComment.size());
        joined.append(last.text).append(sComment);
        last.text = std::move(joined);
    }
    // The path and the image are overwritten even by empty values, while an empty checksum keeps
    // the one already shown. A later call can thus add the result without passing the checksums
    // again.
    last.path = sPath;
    if (!sCRCCalc.isEmpty())
        last.calculated = sCRCCalc;
    if (!sCRCExpt.isEmpty())
        last.expected = sCRCExpt;
    last.image = iErr;
    // Sent only after the last use of the reference to the row: a listener that adds or removes
    // rows could make it dangle.
    if (m_dataChangedConnections.load(std::memory_order_relaxed) > 0)
        emit dataChanged(index(lastIndex), index(lastIndex));
    if (m_writtenConnections.load(std::memory_order_relaxed) > 0)
        emit written(edit, lastIndex, sComment);
}

QString ProgressLogModel::stampOf(const QDateTime& when) const
{
    return m_formats.formatDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"))
         + QStringLiteral(": ");
}

QString ProgressLogModel::currentStamp()
{
    // A clock that was set is asked for every stamp and bypasses the cache below.
    if (m_clock)
        return stampOf(m_clock());
    // A check of many small files writes thousands of rows a second, and
    // turning the clock into local date and time texts for each took a
    // tenth of such a check. Time-zone offsets are whole seconds, so the
    // text changes only when the second since the epoch does.
    const qint64 second = wallClockSecond();
    // The cached text holds for one second and one date format: rows written in the same second
    // share it, and a changed format rebuilds it at once.
    if (m_stamp.isEmpty() || second != m_stampSecond || m_formats.shortDateFormat() != m_stampDateFormat) {
        m_stamp = stampOf(QDateTime::fromSecsSinceEpoch(second));
        m_stampSecond = second;
        m_stampDateFormat = m_formats.shortDateFormat();
    }
    return m_stamp;
}

void ProgressLogModel::removeFirstRow()
{
    // Copied before the row goes, since the signal is sent after the removal; without a listener
    // the copy is saved. The list must not be empty, which AddToMemo ensures by calling this only
    // above its limit.
    const QString text =
        m_writtenConnections.load(std::memory_order_relaxed) > 0 ? m_rows.first().text : QString();
    const bool announced = rowsWatched();
    if (announced)
        beginRemoveRows(QModelIndex(), 0, 0);
    m_rows.removeFirst();
    if (announced)
        endRemoveRows();
    if (m_writtenConnections.load(std::memory_order_relaxed) > 0)
        emit written(Edit::Remove, 0, text);
}

void ProgressLogModel::removeLastRow()
{
    if (m_rows.isEmpty())
        return;
    const int lastIndex = static_cast<int>(m_rows.size()) - 1;
    const QString text = m_rows.last().text;
    beginRemoveRows(QModelIndex(), lastIndex, lastIndex);
    m_rows.removeLast();
    endRemoveRows();
    // The row before the removed one is now the newest: of three rows, index 2 goes and index 1 is
    // announced.
    if (!m_rows.isEmpty())
        emit dataChanged(index(lastIndex - 1), index(lastIndex - 1), newestRoleOnly());
    emit written(Edit::Remove, lastIndex, text);
}

void ProgressLogModel::clear()
{
    // Listeners to written get no message about clearing; they have to watch the model reset.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString ProgressLogModel::lastCaption() const
{
    return m_rows.isEmpty() ? QString() : m_rows.last().caption();
}

QString ProgressLogModel::savedLogText() const
{
    QString text;
    for (const Row& row : m_rows)
        text += escapedControlCharacters(row.caption()) + u'\n';
    return text;
}

bool ProgressLogModel::WriteLogFile(const QString& FileName, QString* errorText) const
{
    QSaveFile file(FileName);
    const QByteArray bytes = savedLogText().toUtf8();
    // commit() comes last, so the old log file is replaced only once all bytes have been written.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && errorText)
        *errorText = file.errorString();
    return ok;
}

int ProgressLogModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent must give 0, or tree views would show the list
    // again below each row.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProgressLogModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes of another model and rows that no longer exist, which m_rows.at() must
    // not be given.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.caption();
    case StampRole:
        return row.stamp;
    case TextRole:
        return row.text;
    case PathRole:
        return row.path;
    case CalculatedRole:
        return row.calculated;
    case ExpectedRole:
        return row.expected;
    case ImageRole:
        return row.image;
    case NewestRole:
        // Derived from the position instead of stored, which is why adding or removing a last row
        // has to announce this role for its neighbour.
        return index.row() == m_rows.size() - 1;
    default:
        return {};
    }
}

Qt::ItemFlags ProgressLogModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> ProgressLogModel::roleNames() const
{
    // Starts from the base class's names, so the standard roles such as "display" stay available.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(StampRole, "stamp");
    names.insert(TextRole, "text");
    names.insert(PathRole, "path");
    names.insert(CalculatedRole, "calculated");
    names.insert(ExpectedRole, "expected");
    names.insert(ImageRole, "image");
    names.insert(NewestRole, "newest");
    return names;
}

QString proposedLogFileName(const QDateTime& when)
{
    // The time has hyphens because Windows does not allow colons in file names. With padded fields
    // from year to second, sorting by name also sorts by time.
    return productName + QLatin1Char('.') + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))
         + QStringLiteral(".log");
}

QString RandomFileStr(int StrLen)
{
    static constexpr char characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString text;
    for (int i = 0; i < StrLen; ++i)
        text += QLatin1Char(characters[QRandomGenerator::global()->bounded(62)]);
    return text;
}
