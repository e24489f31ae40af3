// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// Large enough for the CRC-32 routine to let messages run several times
// while it hashes, so commands arrive in the middle of the file.
QByteArray bigContent()
{
    QByteArray data(300 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) % 251);
    return data;
}

// big.bin is hashed first (lines are checked in sorted order), then small.bin.
class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray big = bigContent();
        tree.write(QStringLiteral("big.bin"), big);
        tree.write(QStringLiteral("small.bin"), "abc");
        tree.write(QStringLiteral("x.sfv"), "big.bin " + crc32Of(big).toLatin1() + "\nsmall.bin 352441C2\n");
        // A wait that the script fails to end cancels the run instead of hanging the test.
        h.host.onRunaway = [this] {
            ADD_FAILURE() << "the run kept waiting";
            h.engine.bAbort = true;
            h.engine.PauseRequest = 0;
        };
    }

    bool hashingBig() const
    {
        return CurrentFilePath.endsWith(QStringLiteral("/big.bin")) && h.engine.prozFile > 0;
    }

    TestTree tree;
    EngineHarness h;
};

TEST_F(RunControlTest, SkipRecordsOneFileAsSkippedAndTheNextIsHashed)
{
    h.host.answers = {mrYes};
    bool asked = false;
    h.host.onPump = [&](int) {
        if (!asked && hashingBig()) {
            asked = true;
            h.engine.tbSkipClick();
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});

    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("ask")),
              QStringList{QStringLiteral("ask standard Skip current file (") + tree.path(QStringLiteral("big.bin"))
                          + QStringLiteral(")?")});
    const tFREntry& e = h.entry(0);
    EXPECT_EQ(e.iSkippedFiles, 1);
    EXPECT_EQ(e.iOKFiles, 1);
    EXPECT_EQ(e.iBadFiles, 0);
    EXPECT_EQ(e.iBytesSkipped, 300 * 1024);
    const int row = h.findRow(QStringLiteral("(1/2) Checking File big.bin ..."));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.rowText(row),
              QStringLiteral("(1/2) Checking File big.bin ..., 300.00 kByte(s) Should Not Be Calculated (File Was Skipped)."));
    EXPECT_EQ(h.log.row(row).image, eliFileMissing);
    EXPECT_GE(h.findRow(QStringLiteral("- OK - (2/2) small.bin")), 0);
    ASSERT_EQ(h.badMissing.rowCount(), 1);
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colKind), QStringLiteral("Skipped"));
    EXPECT_TRUE(h.badMissing.cellText(0, BadMissingModel::colCalculated).isEmpty());
    EXPECT_FALSE(h.engine.bSkipFile);
    EXPECT_EQ(KBTotal, 0);
}

TEST_F(RunControlTest, SkipAnsweredNoChangesNothing)
{
    h.host.answers = {mrNo};
    bool asked = false;
    h.host.onPump = [&](int) {
        if (!asked && hashingBig()) {
            asked = true;
            h.engine.tbSkipClick();
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(h.entry(0).iSkippedFiles, 0);
}

TEST_F(RunControlTest, CancelStopsAfterTheCurrentDigest)
{
    h.host.onPump = [&](int) {
        if (hashingBig())
            h.engine.Cancel1Click();
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});

    const int row = h.findRow(QStringLiteral("(1/2) Checking File big.bin ..."));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.rowText(row), QStringLiteral("(1/2) Checking File big.bin ...Aborting ..."));
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    EXPECT_EQ(h.findRow(QStringLiteral("small.bin")), -1);
    const int result = h.findRow(QStringLiteral("Result (Directory)"));
    ASSERT_GE(result, 0);
    EXPECT_TRUE(h.rowText(result).startsWith(QStringLiteral("Result (Directory): 0 GOOD")));
    EXPECT_EQ(h.log.row(result).image, eliWarning);
    EXPECT_EQ(h.entry(0).iErr, ewiAbort);
    EXPECT_EQ(h.entry(0).iChecks, 0);
    EXPECT_GE(h.findRow(QStringLiteral("User Aborted, Finished!")), 0);
    EXPECT_EQ(prCurrent, eprWarning);
    EXPECT_TRUE(h.engine.tsWarnings.contains(QStringLiteral("User Aborted")));
    EXPECT_FALSE(h.engine.Running());
}

TEST_F(RunControlTest, PauseHoldsTheFileAndContinueResumesIt)
{
    bool paused = false;
    h.host.onPump = [&](int) {
        if (!paused && hashingBig()) {
            paused = true;
            h.engine.mmiPauseClick();
        } else if (paused && h.engine.Paused() && h.host.sleeps >= 3) {
            h.engine.mmiPauseClick();
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("sleep")),
              (QStringList{QStringLiteral("sleep 100"), QStringLiteral("sleep 100"), QStringLiteral("sleep 100")}));
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(h.engine.PauseRequest, 0);
}

TEST_F(RunControlTest, PauseBetweenTwoFilesHoldsBeforeTheNextFile)
{
    // The press is handled after big.bin's result is logged and before
    // small.bin is opened: the run must hold there until Continue.
    bool pressed = false;
    int pausedPumps = 0;
    std::vector<LogRow> whenHolding;
    h.host.onPump = [&](int) {
        if (!pressed && h.findRow(QStringLiteral("- OK - (1/2) big.bin")) >= 0) {
            pressed = true;
            h.engine.mmiPauseClick();
        } else if (pressed && h.engine.Paused() && ++pausedPumps == 3) {
            whenHolding = h.rows();
            h.engine.mmiPauseClick();
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});

    ASSERT_TRUE(pressed);
    ASSERT_FALSE(whenHolding.empty()) << "the pause was lifted before Continue";
    for (const LogRow& row : whenHolding)
        EXPECT_FALSE(row.text.contains(QStringLiteral("small.bin"))) << row.text.toStdString();
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_FALSE(h.engine.Paused());
    EXPECT_EQ(h.engine.PauseRequest, 0);
}

TEST_F(RunControlTest, PauseAfterCurrentFileHoldsBeforeTheNextListedFile)
{
    bool requested = false;
    std::vector<LogRow> whenHolding;
    h.host.onPump = [&](int) {
        if (!requested && hashingBig()) {
            requested = true;
            h.engine.miPauseaftercurrentfileClick();
        } else if (h.engine.Paused() && whenHolding.empty()) {
            whenHolding = h.rows();
            h.engine.mmiPauseClick();
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});

    ASSERT_FALSE(whenHolding.empty());
    EXPECT_TRUE(whenHolding.back().text.startsWith(QStringLiteral("- OK - (1/2) big.bin")));
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    const QStringList calls = h.host.calls;
    const qsizetype pausedAt = calls.indexOf(QStringLiteral("paused 1"));
    ASSERT_GE(pausedAt, 1);
    EXPECT_EQ(calls[pausedAt - 1], QStringLiteral("status"));
    EXPECT_EQ(calls[pausedAt + 1], QStringLiteral("sleep 100"));
}

// Cancel while "pause after current file" holds before small.bin: the wait
// ends, and small.bin, the file the check stopped at, gets its row with
// "Aborting ..." but is neither hashed nor counted.
struct CancelWhileHoldingCase {
    const char* name;
    bool existenceOnly;
    bool nextFileThere;
    const char* row;  // nullptr: no row names small.bin
};

void PrintTo(const CancelWhileHoldingCase& c, std::ostream* os)
{
    *os << c.name;
}

const CancelWhileHoldingCase kCancelsWhileHolding[] = {
    {"Verifying", false, true, "(2/2) Checking File small.bin ...Aborting ..."},
    {"ExistenceOnly", true, true, "(2/2) File small.bin Exists ...Aborting ..."},
    {"NextFileMissing", false, false, nullptr},
};

class CancelWhileHoldingTest : public RunControlTest, public ::testing::WithParamInterface<CancelWhileHoldingCase> {};

TEST_P(CancelWhileHoldingTest, EndsTheWaitAtTheNextFile)
{
    const CancelWhileHoldingCase& c = GetParam();
    if (!c.nextFileThere) {
        ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("small.bin"))));
    }
    h.host.onPump = [&](int) {
        if (h.engine.Paused())
            h.engine.Cancel1Click();
        else if (CurrentFilePath.endsWith(QStringLiteral("/big.bin")))
            h.engine.miPauseaftercurrentfileClick();
    };
    h.engine.setOptions(h.options);
    h.engine.GetSFVfiles(true, true, tree.path(QStringLiteral("x.sfv")), true, false, false, false, c.existenceOnly);

    if (c.row) {
        const int row = h.findRow(QStringLiteral("small.bin"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(h.rowText(row), QString::fromLatin1(c.row));
        EXPECT_EQ(h.log.row(row).image, eliWarning);
        EXPECT_EQ(h.log.row(row).path, tree.path(QStringLiteral("small.bin")));
    } else {
        EXPECT_EQ(h.findRow(QStringLiteral("small.bin")), -1);
    }
    EXPECT_EQ(h.entry(0).iOKFiles, c.existenceOnly ? 0 : 1);
    EXPECT_EQ(h.entry(0).iMissingFiles + h.entry(0).iBadFiles, 0);
    EXPECT_EQ(h.entry(0).iErr, ewiAbort);
    EXPECT_GE(h.findRow(QStringLiteral("User Aborted, Finished!")), 0);
    EXPECT_FALSE(h.engine.Paused());
    EXPECT_FALSE(h.engine.Running());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelWhileHoldingTest, ::testing::ValuesIn(kCancelsWhileHolding),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunControlTest, PauseAfterChecksumFileHoldsBetweenDroppedItems)
{
    TestTree other;
    other.write(QStringLiteral("c.bin"), "abc");
    other.write(QStringLiteral("y.sfv"), "c.bin 352441C2\n");
    bool requested = false;
    std::vector<LogRow> whenHolding;
    h.host.onPump = [&](int) {
        if (!requested && hashingBig()) {
            requested = true;
            h.engine.miPauseaftercurrentchecksumfilecompleteClick();
        } else if (h.engine.Paused() && whenHolding.empty()) {
            whenHolding = h.rows();
            h.engine.mmiPauseClick();
        }
    };
    h.check({tree.path(), other.path()});

    ASSERT_FALSE(whenHolding.empty());
    const auto holds = [&](const QString& part) {
        for (const LogRow& row : whenHolding) {
            if (row.text.contains(part))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(holds(QStringLiteral("- OK - Result (Directory): 2 GOOD")));
    EXPECT_FALSE(holds(QStringLiteral("y.sfv")));
    EXPECT_EQ(RunResults.iaFileLen, 2);
    EXPECT_EQ(TotalGood, 3);
}

TEST_F(RunControlTest, RequestsLeftFromAnEarlierRunAreCleared)
{
    h.engine.PauseRequest = 3;
    h.engine.bSkipFile = true;
    h.engine.bAbortReadErr = true;
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_TRUE(h.host.callsStartingWith(QStringLiteral("paused 1")).isEmpty());
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    const int total = h.findRow(QStringLiteral("Result (Total)"));
    ASSERT_GE(total, 0);
    EXPECT_TRUE(h.rowText(total).startsWith(QStringLiteral(" Result (Total)")));
}

TEST_F(RunControlTest, CommandsNeedARun)
{
    h.engine.Cancel1Click();
    h.engine.mmiPauseClick();
    h.engine.miPauseaftercurrentfileClick();
    h.engine.SetStateOK();
    EXPECT_FALSE(h.engine.bAbort);
    EXPECT_FALSE(h.engine.Paused());
    EXPECT_EQ(h.engine.PauseRequest, 0);
    EXPECT_EQ(h.engine.GetPauseState(), QStringLiteral("Pause ..."));
    EXPECT_FALSE(h.engine.escapePressed());
}

TEST_F(RunControlTest, EscapeDuringARunCancelsWithItsNotes)
{
    h.host.onPump = [&](int) {
        if (hashingBig() && !h.engine.bAbort)
            h.engine.escapePressed();
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_GE(h.findRow(QStringLiteral("Cancelled!")), 0);
    EXPECT_EQ(h.engine.tsWarnings.count(QStringLiteral("User Aborted")), 2);
    EXPECT_TRUE(h.engine.tsWarnings.contains(QStringLiteral("Cancelled!")));
    EXPECT_EQ(prCurrent, eprWarning);
}

TEST_F(RunControlTest, SetStateOKMakesTheOutcomeOKDuringARun)
{
    tree.write(QStringLiteral("x.sfv"), "big.bin 00000000\nbroken\nsmall.bin 352441C2\n");
    std::optional<eProgressResult> afterStateOK;
    h.host.onPump = [&](int) {
        if (!afterStateOK && CurrentFilePath.endsWith(QStringLiteral("/small.bin"))) {
            h.engine.bNewBadMissing = true;
            h.engine.SetStateOK();
            afterStateOK = prCurrent;
        }
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});
    // Warning and error before it are forgotten; the end of the checksum
    // file merges its error again.
    ASSERT_TRUE(afterStateOK.has_value());
    EXPECT_EQ(*afterStateOK, eprOK);
    EXPECT_FALSE(h.engine.bNewBadMissing);
    EXPECT_EQ(prCurrent, eprError);
}

class AutoCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.write(QStringLiteral("a.bin"), "abc");
        tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\n");
        h.options.bCloseAfterOKCheck = true;
    }

    TestTree tree;
    EngineHarness h;
};

TEST_F(AutoCloseTest, AllGoodRunCountsDownAndCloses)
{
    h.check({tree.path()});
    const int finished = h.findRow(QStringLiteral("Finished!"));
    ASSERT_GE(finished, 0);
    EXPECT_EQ(h.rowText(finished), QStringLiteral("Finished!Application Will Be Terminated In A Few Seconds, Since "
                                                  "Autoclose after checksum-check reports: OK Is Enabled!"));
    EXPECT_EQ(h.rowText(finished + 1), QStringLiteral("Press ESC To Cancel This ..."));
    EXPECT_EQ(h.log.row(finished + 1).image, eliWarning);
    EXPECT_EQ(h.host.calls.count(QStringLiteral("sleep 10")), 301);
    EXPECT_EQ(h.host.calls.last(), QStringLiteral("close"));
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("alert")));
}

TEST_F(AutoCloseTest, EscapeStopsTheCountDown)
{
    h.host.onPump = [&](int) {
        if (h.engine.autoCloseCountingDown() && h.host.sleeps == 5) {
            EXPECT_TRUE(h.engine.escapePressed());
        }
    };
    h.check({tree.path()});
    EXPECT_EQ(h.rowText(h.log.rowCount() - 1), QStringLiteral("Press ESC To Cancel This ...Cancelled!"));
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("close")));
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("alert")));
    EXPECT_EQ(h.host.calls.last(), QStringLiteral("caption"));
    EXPECT_EQ(prCurrent, eprWarning);
    EXPECT_FALSE(h.engine.AutoClosePending);
}

TEST_F(AutoCloseTest, AWarningKeepsTheProgramOpen)
{
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\nbroken line\n");
    h.check({tree.path()});
    EXPECT_EQ(prCurrent, eprWarning);
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("close")));
    EXPECT_TRUE(h.host.calls.contains(QStringLiteral("alert")));
    EXPECT_EQ(h.findRow(QStringLiteral("Press ESC To Cancel This")), -1);
}

}  // namespace
