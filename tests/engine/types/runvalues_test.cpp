// SPDX-License-Identifier: GPL-3.0-or-later
#include "runvalues.h"

#include <gtest/gtest.h>

namespace {

// A value left out of the reset would carry one run's state into the next
// test or request, so every value is dirtied here.
TEST(RunValues, ResetRestoresEveryStartValue)
{
    // The three result records get different paths and are checked one by one below, because a
    // reset of just one of them would leave the others filled.
    findOrAddResultEntry(RunResults, QStringLiteral("/a.sfv"), ecsSFV);
    findOrAddResultEntry(BackupRunResults, QStringLiteral("/b.sfv"), ecsSFV);
    findOrAddResultEntry(FilteredRunResults, QStringLiteral("/c.sfv"), ecsSFV);
    aCSEntries.push_back(tCSEntry{QStringLiteral("x"), QStringLiteral("/"), QStringLiteral("00000000")});
    ChecksumLines = QStringList{QStringLiteral("line")};
    CurrentChecksumFile = QStringLiteral("/a.sfv");
    CurrentResultIndex = 4;
    CurrentFilePath = QStringLiteral("/x");
    ChecksumFileCount = 7;
    ChecksumFilePercent = 50;
    EntryPercent = 25;
    // The four totals share one non-zero value, so a single total left out of the reset makes the
    // sum checked below 1 instead of 0.
    TotalGood = TotalBad = TotalMissing = TotalSkipped = 1;
    KBTotal = KBChecksumFile = 1024;
    RunStartTick = RunStartTick64 = ChecksumFileStartTick = FileStartTick = 99;
    RunTimeText = QStringLiteral("1 sec(s)");
    iCheckingImage = 12;
    // This one starts at -1, unlike the other numbers here, which start at 0; a reset that zeroed
    // everything alike would be wrong for it.
    iCurSummaryRow = 3;
    SummaryFolderList = QStringList{QStringLiteral("/a/")};
    EmptyFolderList = QStringList{QStringLiteral("/b/")};
    ScanRootFolder = QStringLiteral("/");
    LastCheckedFolder = QStringLiteral("/c/");
    LastCheckedFile = QStringLiteral("/c/d.md5");
    ExplicitChecksumFile = QStringLiteral("/e.sfv");
    CommentRegEx = QRegularExpression(QStringLiteral("^REM"));
    CommentRegExFailed = true;
    NonAnsiTextFound = true;
    // The start value is fileSearchAllEntries, so the other setting is needed to show that the
    // reset acts.
    FileSearchAttr = fileSearchWithoutHidden;
    prCurrent = eprWarningPlusError;
    bCloseAfterOKCheck = true;
    bRecheckAllRows = true;

    // Whoever adds a run value has to give it a non-start value above this call and check its
    // start value below. A value that is checked but never dirtied would pass even when the reset
    // forgets it.
    resetRunValues();

    EXPECT_EQ(RunResults.iaFileLen, 0);
    EXPECT_TRUE(RunResults.Content.empty());
    EXPECT_EQ(BackupRunResults.iaFileLen, 0);
    EXPECT_TRUE(BackupRunResults.Content.empty());
    EXPECT_EQ(FilteredRunResults.iaFileLen, 0);
    EXPECT_TRUE(FilteredRunResults.Content.empty());
    EXPECT_TRUE(aCSEntries.empty());
    EXPECT_TRUE(ChecksumLines.isEmpty());
    EXPECT_TRUE(CurrentChecksumFile.isEmpty());
    EXPECT_EQ(CurrentResultIndex, 0);
    EXPECT_TRUE(CurrentFilePath.isEmpty());
    EXPECT_EQ(ChecksumFileCount, 0);
    // The percentages are floats, but an exact comparison holds because the reset assigns zero and
    // nothing is calculated.
    EXPECT_EQ(ChecksumFilePercent, 0.0f);
    EXPECT_EQ(EntryPercent, 0.0f);
    EXPECT_EQ(TotalGood + TotalBad + TotalMissing + TotalSkipped, 0);
    EXPECT_EQ(KBTotal, 0);
    EXPECT_EQ(KBChecksumFile, 0);
    EXPECT_EQ(RunStartTick, 0);
    EXPECT_EQ(RunStartTick64, 0);
    EXPECT_EQ(ChecksumFileStartTick, 0);
    EXPECT_EQ(FileStartTick, 0);
    EXPECT_TRUE(RunTimeText.isEmpty());
    EXPECT_EQ(iCheckingImage, 0);
    EXPECT_EQ(iCurSummaryRow, -1);
    EXPECT_TRUE(SummaryFolderList.isEmpty());
    EXPECT_TRUE(EmptyFolderList.isEmpty());
    EXPECT_TRUE(ScanRootFolder.isEmpty());
    EXPECT_TRUE(LastCheckedFolder.isEmpty());
    EXPECT_TRUE(LastCheckedFile.isEmpty());
    EXPECT_TRUE(ExplicitChecksumFile.isEmpty());
    // The expression is judged by its pattern: an empty one shows that the ^REM set above is gone.
    EXPECT_TRUE(CommentRegEx.pattern().isEmpty());
    EXPECT_FALSE(CommentRegExFailed);
    EXPECT_FALSE(NonAnsiTextFound);
    EXPECT_EQ(FileSearchAttr, fileSearchAllEntries);
    EXPECT_EQ(prCurrent, eprOK);
    EXPECT_FALSE(bCloseAfterOKCheck);
    EXPECT_FALSE(bRecheckAllRows);
}

}  // namespace
