// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresslogmodel.h"

#include "formatsettings.h"
#include "modelcheck.h"
#include "rowwriters.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

// Hears the log through connections made by signature, as code that names
// signals by text does.
class SignatureListener : public QObject {
    Q_OBJECT

public:
    // One line for each slot call, in the order heard. The wording must match that of the lambdas
    // and spies in HearsEveryChangeAtTheRowLimit, as they are compared with the same expected
    // lists.
    std::vector<QString> heard;

public slots:
    void onWritten(ProgressLogModel::Edit edit, int row, const QString& comment)
    {
        // The edit is written as its number: 0 for Add, 1 for Append, 2 for Replace and 3 for
        // Remove, so "written 2 4999 replaced" is a replacement of row 4999.
        heard.push_back(QStringLiteral("written %1 %2 %3").arg(int(edit)).arg(row).arg(comment));
    }
    void onDataChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
    {
        // Only the number of roles is kept. One role stands for the marker leaving a row; an empty
        // list, which Qt reads as all roles, stands for a rewritten row.
        heard.push_back(QStringLiteral("changed %1 %2 %3").arg(first.row()).arg(last.row()).arg(roles.size()));
    }
    void onRowsAboutToBeInserted(const QModelIndex&, int first, int last)
    {
        heard.push_back(QStringLiteral("rows inserting %1 %2").arg(first).arg(last));
    }
    void onRowsInserted(const QModelIndex&, int first, int last)
    {
        heard.push_back(QStringLiteral("rows inserted %1 %2").arg(first).arg(last));
    }
    void onRowsAboutToBeRemoved(const QModelIndex&, int first, int last)
    {
        heard.push_back(QStringLiteral("rows removing %1 %2").arg(first).arg(last));
    }
    void onRowsRemoved(const QModelIndex&, int first, int last)
    {
        heard.push_back(QStringLiteral("rows removed %1 %2").arg(first).arg(last));
    }
};

namespace {

// One second apart, so the stamp in a caption tells which of the two calls wrote it.
const QDateTime kEarlier(QDate(2024, 3, 1), QTime(14, 3, 9));
const QDateTime kNow(QDate(2024, 3, 1), QTime(14, 3, 10));
const QString kEarlierStamp = QStringLiteral("01.03.24 14:03:09: ");
const QString kStamp = QStringLiteral("01.03.24 14:03:10: ");

class ProgressLogTest : public ::testing::Test {
protected:
    // The lambda reads clock at each call, so a test moves the time by assigning to the member.
    // The formats have to come first, as log is built from them.
    ProgressLogTest()
        : formats(QLocale(QLocale::German, QLocale::Germany))
        , log(formats)
    {
        log.setClock([this] { return clock; });
    }

    void TearDown() override
    {
        // Tests that did not call check() have no tester and nothing to read.
        if (checked) {
            EXPECT_TRUE(checked->failures().isEmpty()) << checked->failures().join(u'\n').toStdString();
        }
    }

    // The tester examines the model when it is made and again at changes, so tests that fill
    // thousands of rows can call this after the filling.
    void check() { checked.emplace(&log); }

    QString caption(int row) const { return log.data(log.index(row), Qt::DisplayRole).toString(); }
    QVariant value(int row, int role) const { return log.data(log.index(row), role); }
    // Goes over all rows, so a marker left behind on an older row is counted as well.
    int newestRows() const
    {
        int count = 0;
        for (int row = 0; row < log.rowCount(); ++row)
            count += value(row, ProgressLogModel::NewestRole).toBool() ? 1 : 0;
        return count;
    }

    FormatSettings formats;
    ProgressLogModel log;
    // Comes after log, so it is destroyed first, while the model still exists.
    std::optional<CheckedModel> checked;
    QDateTime clock = kNow;
};

// One call of AddToMemo on an empty log or after one earlier row, which was
// written at kEarlier as "Checking File a ..." for /d/a with both digests.
struct EditCase {
    // The two flags choose the mode: bAddLine adds a row, bClearLine replaces the newest, and
    // neither appends to it. The fields from rows on are the expected state afterwards; image is
    // both given and expected.
    const char* name;
    bool earlierRow;
    const char* comment;
    const char* path;
    const char* calculated;
    const char* expected;
    bool bAddLine;
    bool bClearLine;
    int image;
    int rows;
    QString caption;
    const char* rowPath;
    const char* rowCalculated;
    const char* rowExpected;
};

void PrintTo(const EditCase& row, std::ostream* os)
{
    *os << row.name;
}

// Built from kEarlierStamp, which must stay above it, since constants of one file are initialised
// in order.
const QString kEarlierCaption = kEarlierStamp + QStringLiteral("Checking File a ...");

// Replace and append take over path and image as given, even an empty path, but an empty checksum
// keeps the old one: AppendEmptyChangesPathAndImageOnly ends with no path beside OLDCALC and
// OLDEXP. An empty comment gives a caption without a stamp, both on an added row and on a replaced
// one. On an empty log, replace and append add a stamped row.
const EditCase kEditCases[] = {
    {"AddOnEmptyLog", false, "Starting", "", "", "", true, false, eliInfo, 1, kStamp + "Starting", "", "", ""},
    {"ReplaceOnEmptyLogAdds", false, "Counting", "", "", "", false, true, eliChecking, 1, kStamp + "Counting", "",
     "", ""},
    {"AppendOnEmptyLogAddsStamped", false, "Cancelled!", "", "", "", false, false, eliWarning, 1,
     kStamp + "Cancelled!", "", "", ""},
    {"AddGivesFreshRow", true, "Next", "/d/b", "", "", true, false, eliChecking, 2, kStamp + "Next", "/d/b", "", ""},
    {"ReplaceStampsAnewAndKeepsDigests", true, "- OK - a", "/d/a2", "", "", false, true, eliFileOK, 1,
     kStamp + "- OK - a", "/d/a2", "OLDCALC", "OLDEXP"},
    {"ReplaceTakesGivenDigests", true, "- ERROR - a", "/d/a", "NEWCALC", "NEWEXP", false, true, eliFileBad, 1,
     kStamp + "- ERROR - a", "/d/a", "NEWCALC", "NEWEXP"},
    {"AppendAddsTextWithoutStamp", true, ", 1,00 kByte(s)", "/d/c", "", "NEWEXP", false, false, eliFileOK, 1,
     kEarlierCaption + ", 1,00 kByte(s)", "/d/c", "OLDCALC", "NEWEXP"},
    {"AppendEmptyChangesPathAndImageOnly", true, "", "", "", "", false, false, eliFileMissing, 1, kEarlierCaption,
     "", "OLDCALC", "OLDEXP"},
    {"ReplaceWithEmptyEmptiesCaption", true, "", "/d", "", "", false, true, eliInfo, 1, QString(), "/d", "OLDCALC",
     "OLDEXP"},
    {"AddEmptyIsBlankRow", true, "", "", "", "", true, false, eliBlank, 2, QString(), "", "", ""},
};

class ProgressLogEdit : public ProgressLogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProgressLogEdit, ChangesTheRowAsTheModeSays)
{
    const EditCase& c = GetParam();
    // Called before the first row, so the tester sees both edits.
    check();
    if (c.earlierRow) {
        clock = kEarlier;
        log.AddToMemo(QStringLiteral("Checking File a ..."), QStringLiteral("/d/a"), QStringLiteral("OLDCALC"),
                      QStringLiteral("OLDEXP"), true, false, eliChecking);
        clock = kNow;
    }
    log.AddToMemo(QString::fromUtf8(c.comment), QString::fromUtf8(c.path), QString::fromUtf8(c.calculated),
                  QString::fromUtf8(c.expected), c.bAddLine, c.bClearLine, c.image);

    ASSERT_EQ(log.rowCount(), c.rows);
    const int last = c.rows - 1;
    EXPECT_EQ(caption(last), c.caption);
    EXPECT_EQ(value(last, ProgressLogModel::PathRole).toString(), QString::fromUtf8(c.rowPath));
    EXPECT_EQ(value(last, ProgressLogModel::CalculatedRole).toString(), QString::fromUtf8(c.rowCalculated));
    EXPECT_EQ(value(last, ProgressLogModel::ExpectedRole).toString(), QString::fromUtf8(c.rowExpected));
    EXPECT_EQ(value(last, ProgressLogModel::ImageRole).toInt(), c.image);
    // An edit that adds must leave the earlier caption as it was.
    if (c.rows == 2) {
        EXPECT_EQ(caption(0), kEarlierCaption);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgressLogEdit, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are trimmed at the start of an edit, once there are more than 5000. An add on 5000 rows
// gives 5001 and drops nothing; the next add drops one and is back at 5001; the replace drops one
// and stays at 5000; the append then finds nothing to drop.
TEST_F(ProgressLogTest, KeepsAtMost5001RowsDroppingTheOldest)
{
    // The text of each row is its number, so the text of row 0 tells how many rows were dropped.
    for (int i = 0; i < 5000; ++i)
        log.AddToMemo(QString::number(i), QString(), QString(), QString(), true, false, eliInfo);
    check();
    std::vector<std::pair<ProgressLogModel::Edit, int>> edits;
    QObject::connect(&log, &ProgressLogModel::written,
                     [&](ProgressLogModel::Edit edit, int row, const QString&) { edits.emplace_back(edit, row); });
    // The text role leaves out the stamp, so the numbers can be compared directly.
    const auto text = [&](int row) { return value(row, ProgressLogModel::TextRole).toString(); };

    log.AddToMemo(QStringLiteral("5000"), QString(), QString(), QString(), true, false, eliInfo);
    EXPECT_EQ(log.rowCount(), 5001);
    EXPECT_EQ(text(0), QStringLiteral("0"));

    log.AddToMemo(QStringLiteral("5001"), QString(), QString(), QString(), true, false, eliInfo);
    EXPECT_EQ(log.rowCount(), 5001);
    EXPECT_EQ(text(0), QStringLiteral("1"));
    EXPECT_EQ(text(5000), QStringLiteral("5001"));

    // Trimming moves the newest row from 5000 to 4999 before its text is replaced.
    log.AddToMemo(QStringLiteral("replaced"), QString(), QString(), QString(), false, true, eliInfo);
    EXPECT_EQ(log.rowCount(), 5000);
    EXPECT_EQ(text(0), QStringLiteral("2"));
    EXPECT_EQ(text(4999), QStringLiteral("replaced"));

    log.AddToMemo(QStringLiteral(" more"), QString(), QString(), QString(), false, false, eliInfo);
    EXPECT_EQ(log.rowCount(), 5000);
    EXPECT_EQ(text(4999), QStringLiteral("replaced more"));

    EXPECT_EQ(newestRows(), 1);
    EXPECT_TRUE(value(4999, ProgressLogModel::NewestRole).toBool());
    using Edit = ProgressLogModel::Edit;
    // A removal comes ahead of the add or replace of the same call, and its row is 0. The append
    // at the end has no removal.
    const std::vector<std::pair<Edit, int>> expected = {
        {Edit::Add, 5000},     {Edit::Remove, 0},  {Edit::Add, 5000},
        {Edit::Remove, 0},     {Edit::Replace, 4999}, {Edit::Append, 4999},
    };
    EXPECT_EQ(edits, expected);
}

// However a listener connects to the log, and whatever else came and went
// before it, it hears every change at the row limit: the rows added and
// trimmed, the marker moving on, the replaced and the lengthened row.
enum class Listening { FunctionPointer, Signature, Spy, AfterAnotherLeft, AfterAllLeft };

struct ListenCase {
    const char* name;
    Listening how;
};

void PrintTo(const ListenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgressLogListening : public ProgressLogTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(ProgressLogListening, HearsEveryChangeAtTheRowLimit)
{
    // 5000 rows is the largest log that the next edit leaves untrimmed, so one add without
    // trimming and one with it follow.
    for (int i = 0; i < 5000; ++i)
        log.AddToMemo(QString::number(i), QString(), QString(), QString(), true, false, eliInfo);

    std::vector<QString> heard;
    SignatureListener listener;
    std::unique_ptr<QSignalSpy> writtenSpy;
    std::unique_ptr<QSignalSpy> changedSpy;
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> rowSpies;
    // Makes one lambda for each row signal. It keeps what as a pointer, so the callers pass
    // literals.
    const auto rowsHeard = [&](const char* what) {
        return [&heard, what](const QModelIndex&, int first, int last) {
            heard.push_back(QStringLiteral("rows %1 %2 %3").arg(QLatin1String(what)).arg(first).arg(last));
        };
    };
    // These connections have no receiver and last as long as log, while the lambdas use locals of
    // this test; log must not change after the body has ended.
    const auto connectByPointer = [&] {
        QObject::connect(&log, &QAbstractItemModel::rowsAboutToBeInserted, rowsHeard("inserting"));
        QObject::connect(&log, &QAbstractItemModel::rowsInserted, rowsHeard("inserted"));
        QObject::connect(&log, &QAbstractItemModel::rowsAboutToBeRemoved, rowsHeard("removing"));
        QObject::connect(&log, &QAbstractItemModel::rowsRemoved, rowsHeard("removed"));
        QObject::connect(&log, &ProgressLogModel::written,
                         [&](ProgressLogModel::Edit edit, int row, const QString& comment) {
                             heard.push_back(QStringLiteral("written %1 %2 %3").arg(int(edit)).arg(row).arg(comment));
                         });
        QObject::connect(&log, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                             heard.push_back(
                                 QStringLiteral("changed %1 %2 %3").arg(first.row()).arg(last.row()).arg(roles.size()));
                         });
    };
    switch (GetParam().how) {
    case Listening::FunctionPointer:
        connectByPointer();
        break;
    case Listening::Signature:
        // Text signatures are matched at run time, so a misspelt one would compile and just fail
        // to connect; hence the ASSERT around each call.
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(written(ProgressLogModel::Edit, int, QString)), &listener,
                                     SLOT(onWritten(ProgressLogModel::Edit, int, QString))));
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)), &listener,
                                     SLOT(onDataChanged(QModelIndex, QModelIndex, QList<int>))));
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(rowsAboutToBeInserted(QModelIndex, int, int)), &listener,
                                     SLOT(onRowsAboutToBeInserted(QModelIndex, int, int))));
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(rowsInserted(QModelIndex, int, int)), &listener,
                                     SLOT(onRowsInserted(QModelIndex, int, int))));
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), &listener,
                                     SLOT(onRowsAboutToBeRemoved(QModelIndex, int, int))));
        ASSERT_TRUE(QObject::connect(&log, SIGNAL(rowsRemoved(QModelIndex, int, int)), &listener,
                                     SLOT(onRowsRemoved(QModelIndex, int, int))));
        break;
    case Listening::Spy:
        writtenSpy = std::make_unique<QSignalSpy>(&log, &ProgressLogModel::written);
        changedSpy = std::make_unique<QSignalSpy>(&log, &QAbstractItemModel::dataChanged);
        // The order of these entries, inserting, inserted, removing, removed, is repeated in the
        // loop that builds the expected list below.
        rowSpies.emplace_back(QStringLiteral("inserting"),
                              std::make_unique<QSignalSpy>(&log, &QAbstractItemModel::rowsAboutToBeInserted));
        rowSpies.emplace_back(QStringLiteral("inserted"),
                              std::make_unique<QSignalSpy>(&log, &QAbstractItemModel::rowsInserted));
        rowSpies.emplace_back(QStringLiteral("removing"),
                              std::make_unique<QSignalSpy>(&log, &QAbstractItemModel::rowsAboutToBeRemoved));
        rowSpies.emplace_back(QStringLiteral("removed"),
                              std::make_unique<QSignalSpy>(&log, &QAbstractItemModel::rowsRemoved));
        break;
    case Listening::AfterAnotherLeft: {
        // This spy lives until the end of the case block, so it disconnects after the lambdas are
        // connected. The log must go on reporting to them although one listener left.
        auto other = std::make_unique<QSignalSpy>(&log, &ProgressLogModel::written);
        connectByPointer();
        // Made and dropped at once, while the lambda that connectByPointer put on the same signal
        // stays.
        const auto gone = QObject::connect(&log, &QAbstractItemModel::dataChanged, [] {});
        QObject::disconnect(gone);
        break;
    }
    case Listening::AfterAllLeft: {
        {
            // The inner block ends the three spies together. After the connect and disconnect that
            // follow, log has no connection left, and connectByPointer starts again from none.
            QSignalSpy written(&log, &ProgressLogModel::written);
            QSignalSpy changed(&log, &QAbstractItemModel::dataChanged);
            QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
        }
        QObject::connect(&log, &ProgressLogModel::written, &listener, &SignatureListener::onWritten);
        // Null for signal and slot drops all connections between the two objects.
        QObject::disconnect(&log, nullptr, &listener, nullptr);
        connectByPointer();
        break;
    }
    }

    // The same four edits as in KeepsAtMost5001RowsDroppingTheOldest: an add without trimming, an
    // add with it, a replace with it and an append without.
    log.AddToMemo(QStringLiteral("5000"), QString(), QString(), QString(), true, false, eliInfo);
    log.AddToMemo(QStringLiteral("5001"), QString(), QString(), QString(), true, false, eliInfo);
    log.AddToMemo(QStringLiteral("replaced"), QString(), QString(), QString(), false, true, eliInfo);
    log.AddToMemo(QStringLiteral(" more"), QString(), QString(), QString(), false, false, eliInfo);

    // A removal carries the text of the dropped row, here 0 and then 1. Row 5000 is the place of
    // an added row, 4999 that of the newest row after the second trimming.
    const std::vector<QString> written = {
        QStringLiteral("written 0 5000 5000"), QStringLiteral("written 3 0 0"),
        QStringLiteral("written 0 5000 5001"), QStringLiteral("written 3 0 1"),
        QStringLiteral("written 2 4999 replaced"), QStringLiteral("written 1 4999  more"),
    };
    // The first two are the marker leaving the previous newest row on each add. The second add
    // finds that row at 4999 again because trimming had already moved it up by one. The last two
    // are the replace and the append.
    const std::vector<QString> changed = {
        QStringLiteral("changed 4999 4999 1"), QStringLiteral("changed 4999 4999 1"),
        QStringLiteral("changed 4999 4999 0"), QStringLiteral("changed 4999 4999 0"),
    };
    // Each spy keeps its own order; the order across them is that of the list.
    const std::vector<QString> rows = {
        QStringLiteral("rows inserting 5000 5000"), QStringLiteral("rows inserted 5000 5000"),
        QStringLiteral("rows removing 0 0"),        QStringLiteral("rows removed 0 0"),
        QStringLiteral("rows inserting 5000 5000"), QStringLiteral("rows inserted 5000 5000"),
        QStringLiteral("rows removing 0 0"),        QStringLiteral("rows removed 0 0"),
    };
    std::vector<QString> heardWritten;
    std::vector<QString> heardChanged;
    std::vector<QString> heardRows;
    // Each spy has its own list, so the common order of the row signals is lost. The lines are
    // gathered spy by spy and compared with the expected ones sorted in the same way.
    if (writtenSpy) {
        std::vector<QString> spied;
        for (const auto& [what, spy] : rowSpies) {
            // Argument 0 is the parent index; 1 and 2 are the first and last row.
            for (const QList<QVariant>& args : *spy)
                spied.push_back(QStringLiteral("rows %1 %2 %3").arg(what).arg(args.at(1).toInt()).arg(args.at(2).toInt()));
        }
        // Picks the expected lines by kind: first the two "inserting" lines, then the two
        // "inserted" ones, and so on through the four kinds.
        for (const char* what : {"inserting", "inserted", "removing", "removed"}) {
            for (const QString& line : rows) {
                if (line.startsWith(QStringLiteral("rows ") + QLatin1String(what) + u' '))
                    heardRows.push_back(line);
            }
        }
        EXPECT_EQ(spied, heardRows);
        // The row signals have been compared by now, so the common check at the end is given its
        // own expected list.
        heardRows = rows;
        for (const QList<QVariant>& args : *writtenSpy)
            heardWritten.push_back(QStringLiteral("written %1 %2 %3")
                                       .arg(int(args.at(0).value<ProgressLogModel::Edit>()))
                                       .arg(args.at(1).toInt())
                                       .arg(args.at(2).toString()));
        for (const QList<QVariant>& args : *changedSpy)
            heardChanged.push_back(QStringLiteral("changed %1 %2 %3")
                                       .arg(args.at(0).toModelIndex().row())
                                       .arg(args.at(1).toModelIndex().row())
                                       .arg(args.at(2).value<QList<int>>().size()));
    } else {
        // The first word sorts the lines into three groups; within a group the order stays, and
        // the order between groups is not checked.
        for (const QString& line : GetParam().how == Listening::Signature ? listener.heard : heard) {
            if (line.startsWith(QStringLiteral("written")))
                heardWritten.push_back(line);
            else if (line.startsWith(QStringLiteral("changed")))
                heardChanged.push_back(line);
            else
                heardRows.push_back(line);
        }
    }
    EXPECT_EQ(heardWritten, written);
    EXPECT_EQ(heardChanged, changed);
    EXPECT_EQ(heardRows, rows);
}

INSTANTIATE_TEST_SUITE_P(Listeners, ProgressLogListening,
                         ::testing::Values(ListenCase{"FunctionPointer", Listening::FunctionPointer},
                                           ListenCase{"Signature", Listening::Signature},
                                           ListenCase{"Spy", Listening::Spy},
                                           ListenCase{"AfterAnotherLeft", Listening::AfterAnotherLeft},
                                           ListenCase{"AfterAllLeft", Listening::AfterAllLeft}),
                         [](const auto& info) { return std::string(info.param.name); });

// A filtering proxy learns of a row that comes to pass its filter only
// through dataChanged, and of trimmed rows through their removal.
TEST_F(ProgressLogTest, FilteringProxyFollowsTheLogAtTheRowLimit)
{
    for (int i = 0; i < 5000; ++i)
        log.AddToMemo(QStringLiteral("- OK - %1").arg(i), QString(), QString(), QString(), true, false, eliFileOK);
    QSortFilterProxyModel proxy;
    // The filter reads the text without the stamp; on the caption the pattern, which is tied to
    // the start, would match no row.
    proxy.setFilterRole(ProgressLogModel::TextRole);
    proxy.setFilterRegularExpression(QStringLiteral("^- OK - "));
    proxy.setSourceModel(&log);
    CheckedModel checkedProxy(&proxy);
    ASSERT_EQ(proxy.rowCount(), 5000);
    const auto proxyText = [&](int row) { return proxy.index(row, 0).data(ProgressLogModel::TextRole).toString(); };

    // The row does not pass the filter, so the proxy stays at 5000 while log grows to 5001.
    log.AddToMemo(QStringLiteral("Checking file x ..."), QString(), QString(), QString(), true, false, eliChecking);
    EXPECT_EQ(proxy.rowCount(), 5000);
    // Replacing trims "- OK - 0" and turns the newest row into one that passes: one out, one in,
    // still 5000.
    log.AddToMemo(QStringLiteral("- OK - x"), QString(), QString(), QString(), false, true, eliFileOK);
    log.AddToMemo(QStringLiteral(" (fast)"), QString(), QString(), QString(), false, false, eliFileOK);

    ASSERT_EQ(proxy.rowCount(), 5000);
    EXPECT_EQ(proxyText(0), QStringLiteral("- OK - 1"));
    EXPECT_EQ(proxyText(4999), QStringLiteral("- OK - x (fast)"));
    EXPECT_TRUE(proxy.index(4999, 0).data(ProgressLogModel::NewestRole).toBool());
    EXPECT_TRUE(checkedProxy.failures().isEmpty()) << checkedProxy.failures().join(u'\n').toStdString();
}

// With nothing connected, an index kept across changes still follows its
// row as the oldest rows are trimmed, and one on a trimmed row lets go.
TEST_F(ProgressLogTest, PersistentIndexesFollowTheTrimmedLog)
{
    for (int i = 0; i < 5001; ++i)
        log.AddToMemo(QString::number(i), QString(), QString(), QString(), true, false, eliInfo);
    const QPersistentModelIndex oldest(log.index(0));
    const QPersistentModelIndex tenth(log.index(10));
    const QPersistentModelIndex newest(log.index(5000));

    // The add and the replace each trim one row, so the two surviving indexes move up by two: 10
    // to 8 and 5000 to 4998. The index on row 0 loses its row at the first trim.
    log.AddToMemo(QStringLiteral("5001"), QString(), QString(), QString(), true, false, eliInfo);
    log.AddToMemo(QStringLiteral("replaced"), QString(), QString(), QString(), false, true, eliInfo);

    EXPECT_FALSE(oldest.isValid());
    ASSERT_TRUE(tenth.isValid());
    EXPECT_EQ(tenth.row(), 8);
    EXPECT_EQ(tenth.data(ProgressLogModel::TextRole).toString(), QStringLiteral("10"));
    ASSERT_TRUE(newest.isValid());
    EXPECT_EQ(newest.row(), 4998);
    // Row 4998 keeps the text 5000, as the replace changed the row after it.
    EXPECT_EQ(newest.data(ProgressLogModel::TextRole).toString(), QStringLiteral("5000"));
}

TEST_F(ProgressLogTest, MarkerFollowsTheNewestRow)
{
    check();
    for (const char* text : {"one", "two", "three"}) {
        log.AddToMemo(QString::fromLatin1(text), QString(), QString(), QString(), true, false, eliInfo);
        EXPECT_EQ(newestRows(), 1);
        EXPECT_TRUE(value(log.rowCount() - 1, ProgressLogModel::NewestRole).toBool());
    }
    // Removing the newest row must hand the marker to the one before it, here from row 2 to row 1.
    log.removeLastRow();
    EXPECT_EQ(newestRows(), 1);
    EXPECT_TRUE(value(1, ProgressLogModel::NewestRole).toBool());
    EXPECT_EQ(log.lastCaption(), kStamp + "two");
}

TEST_F(ProgressLogTest, StampDateFollowsTheProgramFormatsAndTimeStaysFixed)
{
    check();
    log.AddToMemo(QStringLiteral("before"), QString(), QString(), QString(), true, false, eliInfo);
    // The switch affects rows written afterwards; row 0 keeps the stamp it was given. Only the
    // date changes: the comment time format would give 14-03.10, but the stamp stays at 14:03:10.
    formats.useChecksumCommentFormats();
    log.AddToMemo(QStringLiteral("after"), QString(), QString(), QString(), true, false, eliInfo);

    EXPECT_EQ(caption(0), QStringLiteral("01.03.24 14:03:10: before"));
    EXPECT_EQ(caption(1), QStringLiteral("2024-03-01 14:03:10: after"));
    EXPECT_EQ(value(1, ProgressLogModel::StampRole).toString(), QStringLiteral("2024-03-01 14:03:10: "));
    EXPECT_EQ(value(1, ProgressLogModel::TextRole).toString(), QStringLiteral("after"));
}

TEST(ProgressLogSystemClock, StampIsTheLocalTimeAndFollowsAFormatChangeAtOnce)
{
    FormatSettings formats(QLocale(QLocale::German, QLocale::Germany));
    // No setClock() here, so the log reads the system clock.
    ProgressLogModel log(formats);
    // Holds formats by reference, so the same lambda gives the new date format after the switch
    // further down.
    const auto stampAt = [&formats](const QDateTime& when) {
        return formats.formatDate(when.date()) + u' ' + when.time().toString(QStringLiteral("HH:mm:ss"))
             + QStringLiteral(": ");
    };

    // Rows written within one second share their stamp; a second that ends
    // between the two readings of the clock allows either.
    const QDateTime before = QDateTime::currentDateTime();
    log.AddToMemo(QStringLiteral("one"), QString(), QString(), QString(), true, false, eliInfo);
    log.AddToMemo(QStringLiteral("two"), QString(), QString(), QString(), true, false, eliInfo);
    const QDateTime after = QDateTime::currentDateTime();
    for (int row = 0; row < 2; ++row) {
        const QString stamp = log.row(row).stamp;
        EXPECT_TRUE(stamp == stampAt(before) || stamp == stampAt(after)) << stamp.toStdString();
    }

    // A new date format counts from the next row on, within the same second.
    formats.useChecksumCommentFormats();
    log.AddToMemo(QStringLiteral("three"), QString(), QString(), QString(), true, false, eliInfo);
    const QDateTime later = QDateTime::currentDateTime();
    const QString stamp = log.row(2).stamp;
    EXPECT_TRUE(stamp == stampAt(after) || stamp == stampAt(later)) << stamp.toStdString();
    // stampAt() goes through the same formats as the log, so the date is also checked against a
    // pattern written out here.
    EXPECT_TRUE(stamp.contains(after.date().toString(QStringLiteral("yyyy-MM-dd")))
                || stamp.contains(later.date().toString(QStringLiteral("yyyy-MM-dd"))))
        << stamp.toStdString();
}

TEST_F(ProgressLogTest, ReportsEveryEditWithItsOwnText)
{
    check();
    std::vector<std::tuple<ProgressLogModel::Edit, int, QString>> edits;
    QObject::connect(&log, &ProgressLogModel::written,
                     [&](ProgressLogModel::Edit edit, int row, const QString& comment) {
                         edits.emplace_back(edit, row, comment);
                     });
    log.AddToMemo(QStringLiteral("Checking File a ..."), QString(), QString(), QString(), true, false, eliChecking);
    log.AddToMemo(QStringLiteral("- OK - a"), QString(), QString(), QString(), false, true, eliFileOK);
    log.AddToMemo(QStringLiteral(", fast."), QString(), QString(), QString(), false, false, eliFileOK);
    log.removeLastRow();

    using Edit = ProgressLogModel::Edit;
    // Add, Replace and Append report just the text they were given, without the stamp; Remove
    // reports the whole text of the row, put together from the replacement and the appended part.
    const std::vector<std::tuple<Edit, int, QString>> expected = {
        {Edit::Add, 0, "Checking File a ..."},
        {Edit::Replace, 0, "- OK - a"},
        {Edit::Append, 0, ", fast."},
        {Edit::Remove, 0, "- OK - a, fast."},
    };
    EXPECT_EQ(edits, expected);
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_EQ(log.lastCaption(), QString());
}

TEST_F(ProgressLogTest, SavedLogHasOneLfLinePerCaption)
{
    check();
    log.AddToMemo(QStringLiteral("Starting"), QStringLiteral("/d"), QString(), QString(), true, false, eliInfo);
    log.AddToMemo(QStringLiteral(" done"), QString(), QString(), QString(), false, false, eliInfo);
    // A blank row has no stamp and is saved as an empty line.
    log.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
    // Line feed, carriage return and delete are saved as \x0A, \x0D and \x7F, so these cannot
    // break a caption into two lines; the tab and the umlaut stay.
    log.AddToMemo(QStringLiteral("File a\nb\rc\td\x7f Pr\u00fcfung"), QString(), QString(), QString(), true, false,
                  eliFileBad);

    EXPECT_EQ(log.savedLogText(), kStamp + "Starting done\n"
                                      "\n"
                                + kStamp + "File a\\x0Ab\\x0Dc\td\\x7F Pr\u00fcfung\n");
}

TEST_F(ProgressLogTest, WriteLogFileWritesUtf8AndReplacesTheWholeFile)
{
    check();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.log"));
    {
        // The block closes the file before the log is written. Its 4096 bytes are longer than the
        // new text, so a write without truncation would leave a tail of x.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    log.AddToMemo(QStringLiteral("Pr\u00fcfung"), QString(), QString(), QString(), true, false, eliInfo);

    QString error;
    ASSERT_TRUE(log.WriteLogFile(path, &error)) << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The literal is split before "fung", since f is a hex digit and would be taken into the
    // escape \xbc.
    EXPECT_EQ(written.readAll(), QByteArray("01.03.24 14:03:10: Pr\xc3\xbc" "fung\n"));
}

TEST_F(ProgressLogTest, WriteLogFileIntoMissingFolderFailsWithReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    log.AddToMemo(QStringLiteral("text"), QString(), QString(), QString(), true, false, eliInfo);
    const QString path = dir.filePath(QStringLiteral("missing/run.log"));

    QString error;
    EXPECT_FALSE(log.WriteLogFile(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would also be
    // found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ProgressLogTest, ClearEmptiesTheLog)
{
    check();
    log.AddToMemo(QStringLiteral("a"), QString(), QString(), QString(), true, false, eliInfo);
    log.clear();
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_EQ(log.savedLogText(), QString());
    // After clear() there is no row to append to, so the text starts a new stamped row, as on a
    // log not yet used.
    log.AddToMemo(QStringLiteral(" b"), QString(), QString(), QString(), false, false, eliInfo);
    EXPECT_EQ(caption(0), kStamp + " b");
}

TEST(SavedLogNames, ProposedNameCarriesProductDateAndTime)
{
    // Hours, minutes and seconds are padded to two digits: 9:05:07 becomes 09-05-07.
    EXPECT_EQ(proposedLogFileName(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))),
              QStringLiteral("Zandel.2024-03-01 09-05-07.log"));
}

TEST(SavedLogNames, RandomFileStrDrawsLettersAndDigits)
{
    EXPECT_EQ(RandomFileStr(0), QString());
    QString all;
    for (int i = 0; i < 200; ++i) {
        const QString s = RandomFileStr(8);
        ASSERT_EQ(s.size(), 8);
        all += s;
    }
    for (const QChar c : all)
        ASSERT_TRUE(c.isDigit() || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) << int(c.unicode());
    // 1600 draws from 62 characters leave none out in practice; a generator
    // stuck on part of the range would.
    QString distinct;
    for (const QChar c : all)
        if (!distinct.contains(c))
            distinct += c;
    // Ten digits and twice 26 letters make 62.
    EXPECT_EQ(distinct.size(), 62);
}

}  // namespace

#include "progresslogmodel_test.moc"
