// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class FormatSettings;

// The progress log: one row per event, each with its time stamp, its text,
// an eLogImage value and the file, calculated and expected digest it is
// about. The newest row carries the marker. Rows are only ever added,
// changed at the end or trimmed at the start, so the log never grows past
// 5001 rows.
class ProgressLogModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        StampRole = Qt::UserRole + 1,  // date, blank, "hh:nn:ss", ": "; empty for a row without stamp
        TextRole,                      // the row's text without its stamp
        PathRole,                      // the file or folder the row is about, or empty
        CalculatedRole,                // the calculated digest, or empty
        ExpectedRole,                  // the expected digest, or empty
        ImageRole,                     // an eLogImage value (int)
        NewestRole,                    // true on the newest row only
    };

    enum class Edit {
        Add,
        Append,
        Replace,
        Remove,
    };
    Q_ENUM(Edit)

    struct Row {
        QString stamp;
        QString text;
        QString path;
        QString calculated;
        QString expected;
        int image = -1;

        QString caption() const { return stamp + text; }
    };

    // A new row finds at most this many rows before it.
    static constexpr int maxRowsBeforeAdd = 5000;

    explicit ProgressLogModel(const FormatSettings& formats, QObject* parent = nullptr);

    // The clock of the time stamps; the current local time unless replaced.
    void setClock(std::function<QDateTime()> clock);

    void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc, const QString& sCRCExpt,
                   bool bAddLine, bool bClearLine, int iErr);
    void removeLastRow();
    void clear();

    const Row& row(int index) const { return m_rows.at(index); }
    QString lastCaption() const;

    // The saved log: every caption, oldest first, each ended by LF.
    // Control characters inside a caption are written as "\xHH", so every
    // row stays one line.
    QString savedLogText() const;
    // Writes savedLogText() as UTF-8, replacing FileName only once the whole
    // text is written. False with the reason in errorText on failure.
    bool WriteLogFile(const QString& FileName, QString* errorText = nullptr) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Every change of a row as it happens. comment is the text added,
    // appended or put in place (without stamp), or the text of the removed row.
    void written(ProgressLogModel::Edit edit, int row, const QString& comment);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void removeFirstRow();
    QString currentStamp();
    QString stampOf(const QDateTime& when) const;

    const FormatSettings& m_formats;
    std::function<QDateTime()> m_clock;  // empty: the system clock
    QList<Row> m_rows;
    // Connections to written, to dataChanged and to the signals of rows
    // inserted and removed. A check writes three rows for every file, and a
    // headless one has nothing connected: those signals, and the indexes
    // and texts they carry, are then left out. Rows inserted and removed are
    // still announced while a persistent index exists, since the model's
    // own bookkeeping of those rides on the announcements.
    bool rowsWatched() const;
    // The count of connections to signal, when it is one of those counted.
    std::atomic<int>* connectionsOf(const QMetaMethod& signal);
    std::atomic<int> m_writtenConnections{0};
    std::atomic<int> m_dataChangedConnections{0};
    std::atomic<int> m_rowsConnections{0};
    // The stamp of the system clock's current second, kept for the rows that
    // follow within that second under the same date format.
    qint64 m_stampSecond = 0;
    QString m_stampDateFormat;
    QString m_stamp;
};

// A proposed name for a saved log: "Zandel.yyyy-mm-dd hh-nn-ss.log".
QString proposedLogFileName(const QDateTime& when);

// StrLen characters drawn at random from 0-9, A-Z and a-z, for proposed
// names of saved lists and exported files.
QString RandomFileStr(int StrLen);
