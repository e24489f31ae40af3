// SPDX-License-Identifier: GPL-3.0-or-later
#include "summarymodel.h"

#include "formatsettings.h"
#include "modelcheck.h"
#include "rowwriters.h"
#include "units.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Runs a SummaryModel with C locale formatting and a CheckedModel attached, so each test also
// checks the model's signals and structure as a by-product. Tests write rows through write(), then
// read them back as a view would, by cell, header or role. Rows keep raw byte counts and times
// next to their texts, which is what lets unit changes and UpdateCSColumn format cells again
// later. The parameterised suites below derive from this fixture and feed it tables of cases.
class SummaryTest : public ::testing::Test {
protected:
    SummaryTest()
        : formats(QLocale::c())
        , summary(formats)
        , checked(&summary)
    {
    }

    void TearDown() override
    {
        EXPECT_TRUE(checked.failures().isEmpty()) << checked.failures().join(u'\n').toStdString();
    }

    // A summary row as a check writes it; the state follows and is returned.
    SummaryWriteState write(const QString& sfv, int iErr, int currentRow, qint64 good = 0, qint64 bad = 0,
                            qint64 skipped = 0, qint64 time = 0, eWarnInfo warning = ewiNull, bool abort = false,
                            int checkingImage = eliChecking)
    {
        // The state starts fresh on each call, so nothing carries over between writes: a test
        // names the row in work through currentRow, and -1 makes the call append. The returned
        // state tells which row was written and whether it was added.
        SummaryWriteState state;
        state.iCurSummaryRow = currentRow;
        state.iCheckingImage = checkingImage;
        state.bAbort = abort;
        // The eight counts all differ, so a value that lands in the wrong column shows up. They
        // are files 12, checked 10, good 7, bad 2, missing 1, skipped 3, SpC 4 and deleted 5.
        summary.AddToMemoSFV(state, warning, sfv, 12, 10, 7, 2, 1, 3, 4, 5, good, bad, skipped, time, iErr,
                             QStringLiteral("No"), false);
        return state;
    }

    QString cell(int row, int id) const { return summary.data(summary.index(row, id)).toString(); }
    QString header(int id) const { return summary.headerData(id, Qt::Horizontal).toString(); }

    FormatSettings formats;
    SummaryModel summary;
    CheckedModel checked;
};

TEST_F(SummaryTest, WritesEveryColumnInIdOrder)
{
    // 1.5 MiB good, 0.5 MiB bad, 3 GiB skipped, in 1 h 2 min 3 s 4 ms.
    write(QStringLiteral("/data/Album/album.sfv"), eliFolderBad, -1, 1572864, 524288, 3221225472LL, 3723004);

    // The list index is the column id. The skipped count 3 therefore stands near the end, at id
    // 14, although it is passed before SpC and deleted.
    const QStringList expected = {
        "/data/Album/", "album.sfv", "12", "10", "7", "2", "1", "1.50", "0.50",
        // 2 MiB in 3723.004 s.
        "0.00", "4", "5", "No", "01:02:03:004", "3", "3072.00",
    };
    ASSERT_EQ(summary.columnCount(), expected.size());
    for (int id = 0; id < expected.size(); ++id)
        EXPECT_EQ(cell(0, id), expected.at(id)) << "column " << id;
    // The roles give the exact byte counts and milliseconds of the whole row, whichever column is
    // asked; column 3 itself displays the checked count. The 3 GiB value also needs more than 32
    // bits.
    EXPECT_EQ(summary.data(summary.index(0, 3), SummaryModel::GoodSizeRole).toLongLong(), 1572864);
    EXPECT_EQ(summary.data(summary.index(0, 3), SummaryModel::BadSizeRole).toLongLong(), 524288);
    EXPECT_EQ(summary.data(summary.index(0, 3), SummaryModel::SkippedSizeRole).toLongLong(), 3221225472LL);
    EXPECT_EQ(summary.data(summary.index(0, 3), SummaryModel::TotalTimeRole).toLongLong(), 3723004);
    EXPECT_EQ(summary.data(summary.index(0, 0), SummaryModel::ResultKeyRole).toString(),
              QStringLiteral("/data/Album/album.sfv"));
}

TEST_F(SummaryTest, HeadersCarryIdsCaptionsAndSortKinds)
{
    const QStringList captions = {
        "Filepath", "Filename", "Files", "Checked", "Good", "Bad", "Missing", "Good (MByte(s))", "Bad (MByte(s))",
        "Speed (MByte(s)/s)", "SpC", "Deleted Files", "Checksum File Stripped", "Time (hh:mm:ss:msec)", "Skipped",
        "Skipped (MByte(s))",
    };
    // Kind 1 stands on columns 2 to 6 and 10, kind 2 on the two sizes and the speed at 7 to 9, and
    // kind 0 on the rest, which includes the deleted, time and skipped columns.
    const std::vector<int> kinds = {0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 1, 0, 0, 0, 0, 0};
    for (int id = 0; id < SummaryModel::columnCountValue; ++id) {
        EXPECT_EQ(header(id), captions.at(id)) << id;
        EXPECT_EQ(summary.headerData(id, Qt::Horizontal, SummaryModel::SortKindRole).toInt(), kinds.at(id)) << id;
    }
}

// The cells of one row written with 1.5 MiB good, 0.5 MiB bad, 3 GiB
// skipped in 2 s, in each size unit.
struct SizeUnitCase {
    // Becomes the test name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // The value given to setSizeUnit; -1 stands for a chooser with nothing selected.
    int unit;
    const char* good;
    const char* bad;
    const char* skipped;
    const char* unitText;
};

// GoogleTest finds this overload by argument type and prints the case name on failure instead of
// the raw bytes of the struct.
void PrintTo(const SizeUnitCase& row, std::ostream* os)
{
    *os << row.name;
}

const SizeUnitCase kSizeUnitCases[] = {
    {"Bytes", efsByte, "1572864.00", "524288.00", "3221225472.00", "byte(s)"},
    {"KiloBytes", efsKByte, "1536.00", "512.00", "3145728.00", "kByte(s)"},
    {"MegaBytes", efsMByte, "1.50", "0.50", "3072.00", "MByte(s)"},
    {"GigaBytes", efsGByte, "0.00", "0.00", "3.00", "GByte(s)"},
    {"TeraBytes", efsTByte, "0.00", "0.00", "0.00", "TByte(s)"},
    {"UnsetChooser", -1, "1.50", "0.50", "3072.00", ""},
};

class SummarySizeUnit : public SummaryTest, public ::testing::WithParamInterface<SizeUnitCase> {
protected:
    // Shared by the three tests below, which reach the same cells and headers by different orders
    // of writing and choosing the unit.
    void expectCells()
    {
        const SizeUnitCase& c = GetParam();
        EXPECT_EQ(cell(0, SummaryModel::colGoodSize), QString::fromLatin1(c.good));
        EXPECT_EQ(cell(0, SummaryModel::colBadSize), QString::fromLatin1(c.bad));
        EXPECT_EQ(cell(0, SummaryModel::colSkippedSize), QString::fromLatin1(c.skipped));
        const QString unit = QString::fromLatin1(c.unitText);
        EXPECT_EQ(header(SummaryModel::colGoodSize), "Good (" + unit + ")");
        EXPECT_EQ(header(SummaryModel::colBadSize), "Bad (" + unit + ")");
        EXPECT_EQ(header(SummaryModel::colSkippedSize), "Skipped (" + unit + ")");
    }
};

TEST_P(SummarySizeUnit, WritesSizesInTheChosenUnit)
{
    summary.setSizeUnit(GetParam().unit);
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 1572864, 524288, 3221225472LL, 2000);
    expectCells();
}

TEST_P(SummarySizeUnit, UnitChangeReformatsWrittenRows)
{
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 1572864, 524288, 3221225472LL, 2000);
    // The row already holds MByte texts here, so the new ones have to come from the kept byte
    // counts. Converting the displayed 0.50 or 1.50 would lose precision.
    summary.setSizeUnit(GetParam().unit);
    expectCells();
    // The speed is not a size cell.
    EXPECT_EQ(cell(0, SummaryModel::colSpeed), QStringLiteral("1.00"));
}

TEST_P(SummarySizeUnit, RowWrittenAgainWithTheSameSizesAfterAUnitChangeShowsTheNewUnit)
{
    // The texts of unchanged sizes are kept from one writing of a row to the
    // next; a unit chosen in between, or a cell text put in place of the
    // number, must not survive the next writing.
    write(QStringLiteral("/d/a.sfv"), eliChecking, -1, 1572864, 524288, 3221225472LL, 2000);
    // Sub-items leave out the caption in column 0, so a column id is lowered by one to address its
    // cell.
    summary.AddOrUpdateSubItems(0, SummaryModel::colGoodSize - 1, QStringLiteral("stale"));
    summary.setSizeUnit(GetParam().unit);
    // Row 0 is passed as the row in work and the path is the same, so this writes over the first
    // row instead of appending a second.
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, 0, 1572864, 524288, 3221225472LL, 2000);
    ASSERT_EQ(summary.rowCount(), 1);
    expectCells();
}

INSTANTIATE_TEST_SUITE_P(Units, SummarySizeUnit, ::testing::ValuesIn(kSizeUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 2 MiB (good and bad together) in 2 s, in each speed unit.
struct SpeedUnitCase {
    const char* name;
    // The value given to setSpeedUnit. It combines size and period: 0 to 4 are per second, 5 to 9
    // per minute and 10 to 14 per hour, each running from bytes to TByte.
    int unit;
    const char* speed;
    const char* unitText;
};

void PrintTo(const SpeedUnitCase& row, std::ostream* os)
{
    *os << row.name;
}

// All rows start from 2097152 bytes in 2000 ms, which is 1 MByte/s. Unit 8 gives 60 / 1024 =
// 0.0586, shown as 0.06, and unit 13 gives 3600 / 1024 = 3.5156, shown as 3.52. An unset chooser
// calculates as MByte/s with no unit text.
const SpeedUnitCase kSpeedUnitCases[] = {
    {"BytesPerSecond", 0, "1048576.00", "byte(s)/s"},
    {"KiloBytesPerSecond", 1, "1024.00", "kByte(s)/s"},
    {"MegaBytesPerSecond", 2, "1.00", "MByte(s)/s"},
    {"GigaBytesPerSecond", 3, "0.00", "GByte(s)/s"},
    {"TeraBytesPerSecond", 4, "0.00", "TByte(s)/s"},
    {"BytesPerMinute", 5, "62914560.00", "byte(s)/min"},
    {"KiloBytesPerMinute", 6, "61440.00", "kByte(s)/min"},
    {"MegaBytesPerMinute", 7, "60.00", "MByte(s)/min"},
    {"GigaBytesPerMinute", 8, "0.06", "GByte(s)/min"},
    {"TeraBytesPerMinute", 9, "0.00", "TByte(s)/min"},
    {"BytesPerHour", 10, "3774873600.00", "byte(s)/hr"},
    {"KiloBytesPerHour", 11, "3686400.00", "kByte(s)/hr"},
    {"MegaBytesPerHour", 12, "3600.00", "MByte(s)/hr"},
    {"GigaBytesPerHour", 13, "3.52", "GByte(s)/hr"},
    {"TeraBytesPerHour", 14, "0.00", "TByte(s)/hr"},
    {"UnsetChooser", -1, "1.00", ""},
};

class SummarySpeedUnit : public SummaryTest, public ::testing::WithParamInterface<SpeedUnitCase> {};

TEST_P(SummarySpeedUnit, UnitChangeReformatsTheSpeedAndItsHeader)
{
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 1572864, 524288, 0, 2000);
    summary.setSpeedUnit(GetParam().unit);
    EXPECT_EQ(cell(0, SummaryModel::colSpeed), QString::fromLatin1(GetParam().speed));
    EXPECT_EQ(header(SummaryModel::colSpeed), "Speed (" + QString::fromLatin1(GetParam().unitText) + ")");
    // Size and speed units are chosen separately, so the size cell stays in MByte.
    EXPECT_EQ(cell(0, SummaryModel::colGoodSize), QStringLiteral("1.50"));
}

INSTANTIATE_TEST_SUITE_P(Units, SummarySpeedUnit, ::testing::ValuesIn(kSpeedUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, ZeroTimeGivesZeroSpeed)
{
    // Sizes are present but no time has passed; the speed must come out as zero, not as the result
    // of a division by zero.
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 1572864, 524288, 0, 0);
    EXPECT_EQ(cell(0, SummaryModel::colSpeed), QStringLiteral("0.00"));
    EXPECT_EQ(cell(0, SummaryModel::colTime), QStringLiteral("00:00:00:000"));
}

TEST_F(SummaryTest, NumbersUseTheLocaleDecimalSeparator)
{
    // The fixture formats with the C locale, so this test builds its own settings, model and
    // checker.
    FormatSettings german{QLocale(QLocale::German, QLocale::Germany)};
    SummaryModel model(german);
    CheckedModel check(&model);
    SummaryWriteState state;
    // The good size is 3 TiB, or 3145728 MByte, and at 1000 ms the speed is the same number. The
    // expected text has a decimal comma but no thousands separators, which German formatting could
    // otherwise add.
    model.AddToMemoSFV(state, ewiNull, QStringLiteral("/d/a.sfv"), 1, 1, 1, 0, 0, 0, 0, 0, 3221225472LL * 1024, 0,
                       0, 1000, eliFolderGood, QStringLiteral("Nein"), false);
    EXPECT_EQ(model.cellText(0, SummaryModel::colGoodSize), QStringLiteral("3145728,00"));
    EXPECT_EQ(model.cellText(0, SummaryModel::colSpeed), QStringLiteral("3145728,00"));
    // A floating-point value put into a cell directly also takes the locale's separator. Sub-item
    // 10 is the deleted column, id 11.
    model.AddOrUpdateSubItems(0, 10, 0.5);
    EXPECT_EQ(model.cellText(0, SummaryModel::colDeleted), QStringLiteral("0,5"));
    // TearDown reads only the fixture's own checker, so this one has to be read here.
    EXPECT_TRUE(check.failures().isEmpty());
}

// Which cells UpdateCSColumn formats again from the kept values.
struct ModeCase {
    const char* name;
    // The argument for UpdateCSColumn: 0 takes all three groups, 1 the sizes, 2 the time and 3 the
    // speed. Other values, negative ones included, change no cell.
    int mode;
    bool sizes;
    bool time;
    bool speed;
};

void PrintTo(const ModeCase& row, std::ostream* os)
{
    *os << row.name;
}

const ModeCase kModeCases[] = {
    {"All", 0, true, true, true},
    {"Sizes", 1, true, false, false},
    {"Time", 2, false, true, false},
    {"Speed", 3, false, false, true},
    {"UnknownMode", 4, false, false, false},
    {"NegativeMode", -1, false, false, false},
};

class SummaryUpdateColumn : public SummaryTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SummaryUpdateColumn, ReformatsOnlyTheModesCells)
{
    // Good, bad and skipped are 1, 2 and 3 MiB. Speed counts good and bad only: 3 MiB in 4 s gives
    // 0.75, while counting the skipped bytes too would give 1.50.
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 1048576, 2097152, 3145728, 4000);
    const int ids[] = {SummaryModel::colGoodSize, SummaryModel::colBadSize, SummaryModel::colSkippedSize,
                       SummaryModel::colTime, SummaryModel::colSpeed};
    // Overwriting the five texts leaves the kept numbers alone, so afterwards a cell that was
    // formatted again differs from one that was left.
    for (const int id : ids)
        summary.AddOrUpdateSubItems(0, id - 1, QStringLiteral("stale"));

    summary.UpdateCSColumn(GetParam().mode);

    const auto expect = [&](int id, bool reformatted, const char* text) {
        EXPECT_EQ(cell(0, id), reformatted ? QString::fromLatin1(text) : QStringLiteral("stale")) << id;
    };
    expect(SummaryModel::colGoodSize, GetParam().sizes, "1.00");
    expect(SummaryModel::colBadSize, GetParam().sizes, "2.00");
    expect(SummaryModel::colSkippedSize, GetParam().sizes, "3.00");
    expect(SummaryModel::colTime, GetParam().time, "00:00:04:000");
    expect(SummaryModel::colSpeed, GetParam().speed, "0.75");
}

INSTANTIATE_TEST_SUITE_P(Modes, SummaryUpdateColumn, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, UnitChangeLeavesRowsWithoutKeptSizes)
{
    // This row has cell texts but no byte counts behind them. A unit change must keep 12.34, since
    // formatting from the missing sizes would wipe out the only value there is.
    SummaryRow loaded;
    loaded.Caption = QStringLiteral("/d/");
    loaded.SubItems[0] = QStringLiteral("a.sfv");
    loaded.SubItems[SummaryModel::colGoodSize - 1] = QStringLiteral("12.34");
    summary.appendRow(loaded);
    summary.setSizeUnit(efsKByte);
    EXPECT_EQ(cell(0, SummaryModel::colGoodSize), QStringLiteral("12.34"));
}

// The row reuse rule, from a current row written for /d/a.sfv (or given).
struct ReuseCase {
    const char* name;
    const char* existing;  // sSFV of the row in work
    // Passed as the result of the first write, so it decides the state the existing row has when
    // the second write arrives.
    int existingImage;
    // The row in work handed to the second write. Only row 0 exists, so -1 and 1 both point at no
    // row.
    int currentRow;
    const char* sfv;
    int iErr;
    bool reused;
    const char* caption;
    const char* fileName;
};

void PrintTo(const ReuseCase& row, std::ostream* os)
{
    *os << row.name;
}

// Reuse normally needs the same full path, letter case included. Three cases depart from that: a
// pending result appends even for the same file, eliFolderGone takes the row in work whatever it
// holds, and a row that names only a folder is taken over by a file from that folder. So /d/
// becomes /d/a.sfv, while /e/a.sfv gets a new row. Without a valid row in work the call appends.
const ReuseCase kReuseCases[] = {
    {"SameFileReuses", "/d/a.sfv", eliChecking, 0, "/d/a.sfv", -1, true, "/d/", "a.sfv"},
    {"OtherFileSameFolderAppends", "/d/a.sfv", eliChecking, 0, "/d/b.sfv", -1, false, "/d/", "b.sfv"},
    {"PendingForSameFileAppends", "/d/a.sfv", eliPending, 0, "/d/a.sfv", eliPending, false, "/d/", "a.sfv"},
    {"GoneReusesWhateverTheRowHolds", "/d/a.sfv", eliFolderBad, 0, "/e/x.md5", eliFolderGone, true, "/e/", "x.md5"},
    {"FolderRowTakenOverByItsFile", "/d/", eliPending, 0, "/d/a.sfv", eliChecking, true, "/d/", "a.sfv"},
    {"FolderRowOfOtherFolderStays", "/d/", eliPending, 0, "/e/a.sfv", eliChecking, false, "/e/", "a.sfv"},
    {"NameMatchInOtherFolderAppends", "/d/a.sfv", eliChecking, 0, "/e/a.sfv", -1, false, "/e/", "a.sfv"},
    {"LetterCaseDiffersAppends", "/d/a.sfv", eliChecking, 0, "/d/A.sfv", -1, false, "/d/", "A.sfv"},
    {"NoRowInWorkAppends", "/d/a.sfv", eliChecking, -1, "/d/a.sfv", -1, false, "/d/", "a.sfv"},
    {"RowInWorkPastTheEndAppends", "/d/a.sfv", eliChecking, 1, "/d/a.sfv", -1, false, "/d/", "a.sfv"},
};

class SummaryReuse : public SummaryTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(SummaryReuse, ReusesTheRowInWorkOnlyAsTheRuleSays)
{
    const ReuseCase& c = GetParam();
    // This first write happens before the signal is connected, so only the second one is recorded.
    write(QString::fromLatin1(c.existing), c.existingImage, -1);
    std::vector<std::pair<int, bool>> written;
    QObject::connect(&summary, &SummaryModel::rowWritten,
                     [&](int row, bool added) { written.emplace_back(row, added); });

    const SummaryWriteState state = write(QString::fromLatin1(c.sfv), c.iErr, c.currentRow);

    // One row exists beforehand: reuse keeps it at row 0 with a count of 1, and appending gives
    // row 1 with a count of 2.
    const int expectedRow = c.reused ? 0 : 1;
    EXPECT_EQ(summary.rowCount(), expectedRow + 1);
    EXPECT_EQ(state.iCurSummaryRow, expectedRow);
    EXPECT_EQ(state.bSummaryRowAdded, !c.reused);
    // Comparing the whole list also proves that a write emits rowWritten exactly once, with the
    // same row and added flag as the returned state.
    EXPECT_EQ(written, (std::vector<std::pair<int, bool>>{{expectedRow, !c.reused}}));
    EXPECT_EQ(cell(expectedRow, SummaryModel::colFilepath), QString::fromLatin1(c.caption));
    EXPECT_EQ(cell(expectedRow, SummaryModel::colFilename), QString::fromLatin1(c.fileName));
    // A second row for the same checksum file pairs with the same entry; the first row found answers.
    const bool sameFile = qstrcmp(c.existing, c.sfv) == 0;
    // After a reuse, row 0 must answer to the new path, so a row taken over from /d/ is found as
    // /d/a.sfv.
    EXPECT_EQ(summary.rowOfChecksumFile(QString::fromLatin1(c.sfv)), sameFile ? 0 : expectedRow);
}

INSTANTIATE_TEST_SUITE_P(Rule, SummaryReuse, ::testing::ValuesIn(kReuseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The state image and warning marker a call leaves on its row.
struct StateCase {
    const char* name;
    int iErr;
    // The image the run currently shows for work in progress; it reaches the row only when iErr
    // says the check is not finished.
    int checkingImage;
    eWarnInfo warning;
    bool abort;
    int state;
    // The expected warning marker, where -1 means none.
    int marker;
};

void PrintTo(const StateCase& row, std::ostream* os)
{
    *os << row.name;
}

// A result of -1, eliChecking or eliCheckingAlt counts as in work and is replaced by the checking
// image, so passing eliCheckingAlt while the run shows eliChecking leaves eliChecking. Other
// results are kept. ewiWarning adds a marker without touching the state, ewiError adds none, and
// an abort sets both to eliWarning, even over a final or in-work state.
const StateCase kStateCases[] = {
    {"InWorkShowsCheckingImage", -1, eliChecking, ewiNull, false, eliChecking, -1},
    {"InWorkAlternates", -1, eliCheckingAlt, ewiNull, false, eliCheckingAlt, -1},
    {"ImageZeroMeansInWork", eliCheckingAlt, eliChecking, ewiNull, false, eliChecking, -1},
    {"ImageTwelveMeansInWork", eliChecking, eliCheckingAlt, ewiNull, false, eliCheckingAlt, -1},
    {"FinalStateKept", eliFolderGood, eliChecking, ewiNull, false, eliFolderGood, -1},
    {"WarningMarksButKeepsState", eliFolderGood, eliChecking, ewiWarning, false, eliFolderGood, eliWarning},
    {"ErrorDoesNotMark", eliFolderBad, eliChecking, ewiError, false, eliFolderBad, -1},
    {"AbortMarksAndOverridesState", eliFolderBad, eliChecking, ewiNull, true, eliWarning, eliWarning},
    {"AbortOverridesInWorkImage", -1, eliChecking, ewiNull, true, eliWarning, eliWarning},
};

class SummaryState : public SummaryTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SummaryState, SetsStateImageAndWarningMarker)
{
    const StateCase& c = GetParam();
    write(QStringLiteral("/d/a.sfv"), c.iErr, -1, 0, 0, 0, 0, c.warning, c.abort, c.checkingImage);
    EXPECT_EQ(summary.data(summary.index(0, 5), SummaryModel::StateImageRole).toInt(), c.state);
    EXPECT_EQ(summary.data(summary.index(0, 5), SummaryModel::WarningMarkerRole).toInt(), c.marker);
}

INSTANTIATE_TEST_SUITE_P(Images, SummaryState, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, AddOrUpdateSubItemsPutsTheValueInItsOwnColumn)
{
    // Only the caption is filled, so the sub-items are still empty when the time is written below.
    SummaryRow loaded;
    loaded.Caption = QStringLiteral("/d/");
    summary.appendRow(loaded);
    write(QStringLiteral("/e/b.sfv"), eliFolderGood, -1);

    // A row whose cells were never filled still takes the time in the time column.
    summary.AddOrUpdateSubItems(0, 12, QStringLiteral("01:00:00:000"));
    EXPECT_EQ(cell(0, SummaryModel::colTime), QStringLiteral("01:00:00:000"));
    EXPECT_EQ(cell(0, SummaryModel::colFilename), QString());

    // Sub-items 3 and 11 are columns 4 and 12. Numbers and booleans are turned into text, and true
    // reads "True".
    summary.AddOrUpdateSubItems(1, 3, 42);
    summary.AddOrUpdateSubItems(1, 11, true);
    EXPECT_EQ(cell(1, SummaryModel::colGood), QStringLiteral("42"));
    EXPECT_EQ(cell(1, SummaryModel::colStripped), QStringLiteral("True"));

    // A copy of all cells in both rows, so a stray write shows wherever it lands.
    const QStringList before = [&] {
        QStringList cells;
        for (int row = 0; row < 2; ++row)
            for (int id = 0; id < SummaryModel::columnCountValue; ++id)
                cells << cell(row, id);
        return cells;
    }();
    // Valid sub-items run from 0 to 14, one fewer than the 16 columns. Each of these four calls
    // misses by one, in the row or in the sub-item, and must be ignored; sub-item -1 must not
    // reach the caption either.
    summary.AddOrUpdateSubItems(2, 0, QStringLiteral("x"));
    summary.AddOrUpdateSubItems(-1, 0, QStringLiteral("x"));
    summary.AddOrUpdateSubItems(0, -1, QStringLiteral("x"));
    summary.AddOrUpdateSubItems(0, 15, QStringLiteral("x"));
    QStringList after;
    for (int row = 0; row < 2; ++row)
        for (int id = 0; id < SummaryModel::columnCountValue; ++id)
            after << cell(row, id);
    EXPECT_EQ(after, before);
}

TEST_F(SummaryTest, RowsStayPairedWithTheirResultEntriesByKey)
{
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1);
    // Each path differs from the row in work passed with it, so all four writes append.
    write(QStringLiteral("/e/"), eliPending, 0);
    write(QStringLiteral("/f/b.md5"), eliFolderBad, 1);
    write(QStringLiteral("/g/c.sha1"), eliFolderIncomplete, 2);
    ASSERT_EQ(summary.rowCount(), 4);

    // The entries in another order than the rows, as a recheck makes them.
    tFR results;
    // The entries get the indexes 0 for /g/c.sha1, 1 for /d/a.sfv and 2 for /f/b.md5. Pairing by
    // position would give wrong answers; /e/ has no entry and answers -1.
    findOrAddResultEntry(results, QStringLiteral("/g/c.sha1"), ecsSHA1);
    findOrAddResultEntry(results, QStringLiteral("/d/a.sfv"), ecsSFV);
    findOrAddResultEntry(results, QStringLiteral("/f/b.md5"), ecsMD5);
    EXPECT_EQ(summary.resultEntryIndex(0, results), 1);
    EXPECT_EQ(summary.resultEntryIndex(1, results), -1);
    EXPECT_EQ(summary.resultEntryIndex(3, results), 0);

    // The rows for /d/a.sfv and /e/ go, so /f/b.md5 is now row 0 and /g/c.sha1 row 1. Their
    // entries keep the indexes 2 and 0, because the path links them and not the row number.
    ASSERT_TRUE(summary.removeRows(0, 2));
    EXPECT_EQ(summary.resultEntryIndex(0, results), 2);
    EXPECT_EQ(summary.resultEntryIndex(1, results), 0);
    EXPECT_EQ(summary.rowOfChecksumFile(QStringLiteral("/g/c.sha1")), 1);
    EXPECT_EQ(summary.rowOfChecksumFile(QStringLiteral("/d/a.sfv")), -1);

    // An entry past the used ones is not paired.
    results.iaFileLen = 2;
    EXPECT_EQ(summary.resultEntryIndex(0, results), -1);
    EXPECT_EQ(summary.resultEntryIndex(5, results), -1);
}

TEST_F(SummaryTest, SetStateImageAndTotalTimeChangeOnlyTheirRow)
{
    write(QStringLiteral("/d/a.sfv"), eliFolderGood, -1, 0, 0, 0, 1000);
    write(QStringLiteral("/d/b.sfv"), eliFolderGood, 0, 0, 0, 0, 1000);
    summary.setStateImage(1, eliError);
    summary.setTotalTime(1, 65000);
    // There is no row 7; the call must leave the two existing rows as they are.
    summary.setStateImage(7, eliError);
    EXPECT_EQ(summary.row(0).StateIndex, eliFolderGood);
    EXPECT_EQ(summary.row(1).StateIndex, eliError);
    EXPECT_EQ(summary.row(1).TotalTime, 65000);
    // Mode 2 formats the time cells of all rows from their kept times: 65000 ms becomes 1 min 5 s
    // in row 1, and row 0 still shows its own 1000 ms.
    summary.UpdateCSColumn(2);
    EXPECT_EQ(cell(1, SummaryModel::colTime), QStringLiteral("00:01:05:000"));
    EXPECT_EQ(cell(0, SummaryModel::colTime), QStringLiteral("00:00:01:000"));
}

}  // namespace
