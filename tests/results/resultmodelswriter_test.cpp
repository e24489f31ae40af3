// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultmodelswriter.h"

#include "badmissingmodel.h"
#include "formatsettings.h"
#include "modelcheck.h"
#include "progresslogmodel.h"
#include "runvalues.h"
#include "summarymodel.h"

#include <gtest/gtest.h>

namespace {

// The writer as the engine sees it: only through ResultRowWriter.
class ResultModelsWriterTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so formats exists before the log and
    // summary that take it, and each checker is attached to its model before a row is written.
    ResultModelsWriterTest()
        : formats(QLocale::c())
        , log(formats)
        , summary(formats)
        , checkedLog(&log)
        , checkedSummary(&summary)
        , checkedBadMissing(&badMissing)
        , modelsWriter(log, summary, badMissing)
        , writer(modelsWriter)
    {
        // Tests assign the run values directly, and they outlive a single fixture. Resetting them
        // here and again in the destructor keeps a row number or checksum file name from reaching
        // the next test.
        resetRunValues();
        // A fixed clock makes the time stamp in log captions predictable.
        log.setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(14, 3, 10)); });
    }

    ~ResultModelsWriterTest() override { resetRunValues(); }

    void TearDown() override
    {
        // The checkers collect failures while the test body runs; they are read here, while the
        // models still exist.
        for (const CheckedModel* checked : {&checkedLog, &checkedSummary, &checkedBadMissing})
            EXPECT_TRUE(checked->failures().isEmpty()) << checked->failures().join(u'\n').toStdString();
    }

    // Only path, result and warning vary. The rest is fixed: 3 files, 2 checked, 2 good, 2048 good
    // bytes, 10 ms.
    void writeSummary(const QString& sfv, int iErr, eWarnInfo warning = ewiNull)
    {
        writer.AddToMemoSFV(warning, sfv, 3, 2, 2, 0, 0, 0, 0, 0, 2048, 0, 0, 10, iErr, QStringLiteral("No"),
                            false);
    }

    FormatSettings formats;
    ProgressLogModel log;
    SummaryModel summary;
    BadMissingModel badMissing;
    CheckedModel checkedLog;
    CheckedModel checkedSummary;
    CheckedModel checkedBadMissing;
    ResultModelsWriter modelsWriter;
    ResultRowWriter& writer;
};

TEST_F(ResultModelsWriterTest, SummaryWriterMovesTheRowInWorkAndReadsTheRunValues)
{
    // A result of -1 means the row is still in work, so its state image comes from iCheckingImage.
    iCheckingImage = eliCheckingAlt;
    writeSummary(QStringLiteral("/d/a.sfv"), -1);
    EXPECT_EQ(iCurSummaryRow, 0);
    EXPECT_EQ(writer.summaryRow(0).StateIndex, eliCheckingAlt);

    // The same path again reuses row 0; the new path is appended as row 1 and becomes the row in
    // work.
    writeSummary(QStringLiteral("/d/a.sfv"), eliFolderGood);
    writeSummary(QStringLiteral("/e/b.sfv"), eliFolderGood);
    EXPECT_EQ(iCurSummaryRow, 1);
    EXPECT_EQ(writer.summaryRowCount(), 2);

    bool abort = false;
    // The callback is asked during a write, so setting abort afterwards still affects the next
    // one.
    modelsWriter.setAbortRequested([&] { return abort; });
    abort = true;
    writeSummary(QStringLiteral("/e/b.sfv"), eliFolderGood);
    const SummaryRowFacts facts = writer.summaryRow(1);
    EXPECT_EQ(facts.sFolder, QStringLiteral("/e/"));
    EXPECT_EQ(facts.sFileName, QStringLiteral("b.sfv"));
    EXPECT_EQ(facts.StateIndex, eliWarning);
    EXPECT_EQ(facts.ImageIndex, eliWarning);
    // Row 0 was written before the abort and keeps marker -1. Row 2 does not exist and answers
    // with -1 as well.
    EXPECT_EQ(writer.summaryRow(0).ImageIndex, -1);
    EXPECT_EQ(writer.summaryRow(2).StateIndex, -1);
}

TEST_F(ResultModelsWriterTest, RowInWorkFollowsItsRowWhenOthersGo)
{
    for (const char* sfv : {"/a/1.sfv", "/b/2.sfv", "/c/3.sfv", "/d/4.sfv"})
        writeSummary(QString::fromLatin1(sfv), eliFolderGood);
    iCurSummaryRow = 2;

    // With rows 0 and 1 gone, /c/3.sfv moves from row 2 to row 0, and the row in work must move
    // with it.
    ASSERT_TRUE(summary.removeRows(0, 2));
    EXPECT_EQ(iCurSummaryRow, 0);
    EXPECT_EQ(writer.summaryRow(iCurSummaryRow).sFolder, QStringLiteral("/c/"));
    // Removing a later row changes nothing; removing the row in work itself leaves -1.
    ASSERT_TRUE(summary.removeRows(1, 1));
    EXPECT_EQ(iCurSummaryRow, 0);
    ASSERT_TRUE(summary.removeRows(0, 1));
    EXPECT_EQ(iCurSummaryRow, -1);

    writeSummary(QStringLiteral("/e/5.sfv"), eliFolderGood);
    iCurSummaryRow = 0;
    summary.clear();
    EXPECT_EQ(iCurSummaryRow, -1);
}

TEST_F(ResultModelsWriterTest, SummaryRowsAreFoundAndMarkedByTheirChecksumFile)
{
    writeSummary(QStringLiteral("/a/1.sfv"), eliFolderGood);
    writeSummary(QStringLiteral("/b/2.md5"), eliFolderGood);
    const int row = writer.summaryRowOfChecksumFile(QStringLiteral("/b/2.md5"));
    ASSERT_EQ(row, 1);
    writer.setSummaryStateImage(row, eliPending);
    writer.setSummaryTotalTime(row, 123456);
    // Sub-item 12 is column 13, because the caption is column 0. The text is set apart from the
    // 123456 ms above.
    writer.AddOrUpdateSubItems(row, 12, QStringLiteral("00:02:03:456"));
    EXPECT_EQ(writer.summaryRow(1).StateIndex, eliPending);
    EXPECT_EQ(summary.row(1).TotalTime, 123456);
    EXPECT_EQ(summary.cellText(1, SummaryModel::colTime), QStringLiteral("00:02:03:456"));
    // The lookup is case-sensitive.
    EXPECT_EQ(writer.summaryRowOfChecksumFile(QStringLiteral("/b/2.MD5")), -1);
}

TEST_F(ResultModelsWriterTest, BadMissingRowsNameTheChecksumFileInWork)
{
    CurrentChecksumFile = QStringLiteral("/d/album.sfv");
    writer.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("a.bin"), QStringLiteral("11111111"), QString(),
                        ebmfMissing);
    // The name is taken when a row is added, so the first row keeps album.sfv.
    CurrentChecksumFile = QStringLiteral("/d/other.md5");
    writer.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("b.bin"), QStringLiteral("22222222"), QString(),
                        ebmfSkipped);
    EXPECT_EQ(badMissing.cellText(0, BadMissingModel::colSFVFile), QStringLiteral("/d/album.sfv"));
    EXPECT_EQ(badMissing.cellText(1, BadMissingModel::colSFVFile), QStringLiteral("/d/other.md5"));
    writer.clearBadMissing();
    EXPECT_EQ(badMissing.rowCount(), 0);
}

TEST_F(ResultModelsWriterTest, LogReadBackSeesTheNewestRow)
{
    EXPECT_EQ(writer.lastLogCaption(), QString());
    writer.AddToMemo(QStringLiteral("Counting"), QString(), QString(), QString(), true, false, eliChecking);
    // A row without text gets no time stamp, so its caption reads back empty, just as an empty log
    // does.
    writer.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
    EXPECT_EQ(writer.logRowCount(), 2);
    EXPECT_EQ(writer.lastLogCaption(), QString());
    writer.removeLastLogRow();
    EXPECT_EQ(writer.lastLogCaption(), QStringLiteral("1 Mar 2024 14:03:10: Counting"));
    writer.clearProgressLog();
    EXPECT_EQ(writer.logRowCount(), 0);
}

}  // namespace
