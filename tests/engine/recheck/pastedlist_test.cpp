// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include "pastedlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Tests how pasted text becomes checksum lines and how the engine checks files with them, or with
// a checksum file chosen in place of a row's own. The table cases call FormatClipboard directly.
// The fixtures build a small tree and run an ordinary check first, because the validation calls
// take the index of a summary row that must already exist. Results are read from the log rows, the
// run entries and state outside the fixtures, such as RunResults and ExplicitChecksumFile, so what
// one run leaves behind can affect the next.
struct FormatCase {
    const char* name;
    QString text;
    bool result;
    QStringList kept;
    // Number of lines dropped, or -1 where the call must leave the caller's number as it was.
    int iDel;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// A kept line comes out as the first field, one blank and the last field, so "a.avi 700000
// 1234ABCD" loses its middle and "My File.avi 1234ABCD" becomes "My 1234ABCD". Control characters
// are taken out before the fields are split: a tab does not separate, and "a.avi\t1234ABCD"
// becomes a single field and is dropped. The last field must have eight characters but need not be
// hex. A text of ten characters is turned down as a whole, one of eleven is read.
const FormatCase kFormatCases[] = {
    {"TrailingBlanks", QStringLiteral("a.avi 1234ABCD   \r\n"), true, {"a.avi 1234ABCD"}, 0},
    {"TabsOnlyRunTogether", QStringLiteral("a.avi\t1234ABCD\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"LeadingSemicolon", QStringLiteral(";a.avi 1234ABCD\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"LeadingBlank", QStringLiteral(" a.avi 1234ABCD\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"LeadingInvalidCharacters",
     QStringLiteral("\"a 1234ABCD\n*a 1234ABCD\n<a 1234ABCD\n>a 1234ABCD\n?a 1234ABCD\n|a 1234ABCD\n"), false, {}, 6},
    {"LastFieldOfSeven", QStringLiteral("a.avi 1234ABC\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"LastFieldOfNine", QStringLiteral("a.avi 1234ABCDE\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"LastFieldNotHexIsKept", QStringLiteral("a.avi 12G4ABCD\nb.avi 1234abcd"), true,
     {"a.avi 12G4ABCD", "b.avi 1234abcd"}, 0},
    {"ThreeFields", QStringLiteral("a.avi 700000 1234ABCD"), true, {"a.avi 1234ABCD"}, 0},
    {"NameCutAtItsFirstBlank", QStringLiteral("My File.avi 1234ABCD"), true, {"My 1234ABCD"}, 0},
    {"NameLeavingTheFolder", QStringLiteral("..\\x 12345678\nsub/../../y 12345678\nok/z 12345678"), true,
     {"ok/z 12345678"}, 2},
    {"AbsoluteName", QStringLiteral("/etc/passwd 12345678\nb.avi 1234ABCD"), true, {"b.avi 1234ABCD"}, 1},
    {"ControlCharacters", QStringLiteral("a\x01.avi 1234ABCD\x7F"), true, {"a.avi 1234ABCD"}, 0},
    {"TenCharacters", QStringLiteral("a 1234ABCD"), false, {"untouched"}, -1},
    {"ElevenCharacters", QStringLiteral("ab 1234ABCD"), true, {"ab 1234ABCD"}, 0},
};

class FormatClipboardTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatClipboardTest, KeepsNameCrcLinesOnly)
{
    EngineHarness h;
    // These starting values tell two kinds of false apart. A text that is too short leaves
    // "untouched" and -1, while one whose lines are all dropped gives an empty list and their
    // count, as the six lines with invalid first characters do.
    QStringList cc{QStringLiteral("untouched")};
    int iDel = -1;
    EXPECT_EQ(FormatClipboard(GetParam().text, cc, ectSRRDb, iDel), GetParam().result);
    EXPECT_EQ(cc, GetParam().kept);
    EXPECT_EQ(iDel, GetParam().iDel);
}

INSTANTIATE_TEST_SUITE_P(Lines, FormatClipboardTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PastedList, PreviewCaptionIsShortAndPlain)
{
    // The ampersand is doubled because Qt menus and labels take a single one as the mark of a
    // shortcut key. The dots are added even when nothing was cut.
    EXPECT_EQ(clipboardPreviewCaption(QStringLiteral("a&b\tc")), QStringLiteral("a&&b c ..."));
    // The cut is at 50 characters and the dots come on top, so the caption has 54.
    EXPECT_EQ(clipboardPreviewCaption(QString(80, u'x')), QString(50, u'x') + QStringLiteral(" ..."));
}

class PastedValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no check that might move
        // files starts without a valid trash home.
        ASSERT_TRUE(trashHome.isValid());
        tree.write(QStringLiteral("rel/good.bin"), "good");
        tree.write(QStringLiteral("rel/bad.bin"), "damaged");
        tree.write(QStringLiteral("rel/own.sfv"), checksumLine(ecsSFV, QStringLiteral("good.bin"), "good"));
        // This check produces summary row 0, which the tests pass to the validation calls.
        h.check({tree.path(QStringLiteral("rel/own.sfv"))});
        ASSERT_EQ(h.summary.rowCount(), 1);
    }

    QString pasted() const
    {
        // good.bin matches its CRC, bad.bin holds "damaged" but is listed with the CRC of "bad",
        // and missing.bin is never written, so one paste gives all three outcomes. The middle
        // numbers are not the real sizes and must not matter.
        return QStringLiteral("good.bin 123 ") + crc32Of("good") + QStringLiteral("\nbad.bin 456 ") + crc32Of("bad")
               + QStringLiteral("\nmissing.bin 789 ") + crc32Of("missing") + QStringLiteral("\n");
    }

    // Declared first, so it is set up before the engine and, as members are destroyed in reverse
    // order, outlives it.
    ScopedTrashHome trashHome;
    TestTree tree;
    EngineHarness h;
};

TEST_F(PastedValidationTest, ChecksTheFolderButNeverRemovesIt)
{
    h.options.rgHandlingBadFiles = 3;
    h.options.rgMoveBadFolders = 2;
    h.engine.setOptions(h.options);
    // Starts from another type, so that finding ecsSFV afterwards proves the validation set it.
    h.engine.SetbyType(ecsMD5);
    h.engine.validateAgainstPastedList(0, pasted());
    EXPECT_TRUE(tree.isDir(QStringLiteral("rel")));
    EXPECT_EQ(h.engine.byType(), ecsSFV);
    EXPECT_GE(h.findRow(QStringLiteral("Parsing clipboard's content against ") + tree.path(QStringLiteral("rel/"))), 0);
    // good.bin is pasted first but reported as second of three, which fits an order by name: bad,
    // good, missing.
    EXPECT_GE(h.findRow(QStringLiteral("- OK - (2/3) good.bin")), 0);
    EXPECT_GE(h.findRow(QStringLiteral("bad.bin (CRC")), 0);
    EXPECT_GE(h.findRow(QStringLiteral("File missing.bin Could Not Be Found!")), 0);
    EXPECT_FALSE(h.engine.Running());
    // A check after it reads checksum files from disk again.
    h.check({tree.path(QStringLiteral("rel/own.sfv"))});
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following SFV: ") + tree.path(QStringLiteral("rel/own.sfv"))),
              0);
    // own.sfv lists good.bin alone. A bad or missing file here would mean that pasted lines were
    // carried over into this check.
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iBadFiles + h.entry(0).iMissingFiles, 0);
}

TEST_F(PastedValidationTest, NameLeavingTheFolderIsRefusedAndLogged)
{
    // This file lies one level above rel. If its line got through, it would be compared with
    // 00000000 and a mismatch would fall under the handling of bad files set below.
    tree.write(QStringLiteral("thesis.pdf"), "precious");
    h.options.rgHandlingBadFiles = 2;
    h.engine.setOptions(h.options);
    h.engine.validateAgainstPastedList(0, QStringLiteral("../thesis.pdf 00000000\ngood.bin ") + crc32Of("good"));
    EXPECT_GE(h.findRow(QStringLiteral("Refused 1 Pasted Line(s)")), 0);
    // findRow gives -1 when no row matches: the refusal is logged as a count, without the name.
    EXPECT_EQ(h.findRow(QStringLiteral("thesis.pdf")), -1);
    EXPECT_EQ(tree.read(QStringLiteral("thesis.pdf")), QByteArray("precious"));
}

// A value of eight characters that is no CRC still names a file: it is
// reported bad, never left out, and nothing acts on it.
TEST_F(PastedValidationTest, ValueThatIsNoCrcReportsItsFileBad)
{
    h.options.rgHandlingBadFiles = 2;
    h.engine.setOptions(h.options);
    // The roles are swapped here: bad.bin is given the CRC of what it really holds and passes,
    // while good.bin gets a value with a G in it, which no computed CRC can equal.
    h.engine.validateAgainstPastedList(0, QStringLiteral("good.bin 12G4ABCD\nbad.bin ") + crc32Of("damaged"));
    EXPECT_GE(h.findRow(QStringLiteral("- ERROR - (2/2) good.bin (CRC ") + crc32Of("good")
                        + QStringLiteral(" [TargetFile] <> 12G4ABCD [Expected])")),
              0);
    // The entry of a pasted run carries the folder's path instead of a checksum file's, which sets
    // it apart from the entry for own.sfv.
    const auto pasted = std::find_if(RunResults.Content.cbegin(), RunResults.Content.cend(), [this](const tFREntry& e) {
        return e.sSFVFilename == tree.path(QStringLiteral("rel/"));
    });
    ASSERT_NE(pasted, RunResults.Content.cend());
    EXPECT_EQ(pasted->iBadFiles, 1);
    EXPECT_EQ(pasted->iOKFiles, 1);
    EXPECT_EQ(prCurrent, eprError);
    EXPECT_EQ(tree.read(QStringLiteral("rel/good.bin")), QByteArray("good"));
}

// The folder row the validation leaves stands for the folder's checksum
// files: a file chosen for it stands in for the first one its recheck takes
// up, and is really read.
TEST_F(PastedValidationTest, ChosenFileStandsInForAFolderRowsChecksumFile)
{
    h.engine.validateAgainstPastedList(0, pasted());
    // The folder row is the one with an empty file name. If there is none, -1 stays and the
    // assertion stops the test before it is used as an index.
    int folderRow = -1;
    for (int r = 0; r < h.summary.rowCount(); ++r) {
        if (h.writer.summaryRow(r).sFileName.isEmpty())
            folderRow = r;
    }
    ASSERT_GE(folderRow, 0);
    // The chosen file expects 00000000 for good.bin, where own.sfv has the right CRC. So an error
    // means the chosen file was read, and an OK means the folder's own was.
    tree.write(QStringLiteral("elsewhere/chosen.sfv"), "good.bin 00000000\n");
    // The pasted run has already logged an OK for good.bin, which would spoil the search for "- OK
    // - " below.
    h.log.clear();
    h.engine.validateAgainstFile(folderRow, tree.path(QStringLiteral("elsewhere/chosen.sfv")));
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following SFV: ")
                        + tree.path(QStringLiteral("elsewhere/chosen.sfv"))),
              0);
    EXPECT_GE(h.findRow(QStringLiteral("- ERROR - (1/1) good.bin (CRC ")), 0);
    EXPECT_EQ(h.findRow(QStringLiteral("- OK - ")), -1);
    // The result is filed under the path of own.sfv, although the lines came from the chosen file.
    const auto own = std::find_if(RunResults.Content.cbegin(), RunResults.Content.cend(), [this](const tFREntry& e) {
        return e.sSFVFilename == tree.path(QStringLiteral("rel/own.sfv"));
    });
    ASSERT_NE(own, RunResults.Content.cend());
    EXPECT_EQ(own->iBadFiles, 1);
    EXPECT_EQ(own->iOKFiles, 0);
    EXPECT_TRUE(ExplicitChecksumFile.isEmpty());
}

TEST_F(PastedValidationTest, NothingToCheckNamesTheRemovedLines)
{
    h.log.clear();
    // The last fields, "one" and "two", are not eight characters long, so both lines are dropped
    // and nothing is left to check.
    h.engine.validateAgainstPastedList(0, QStringLiteral("junk line one\njunk line two\n"));
    ASSERT_EQ(h.rows().size(), 2u);
    EXPECT_EQ(h.rows()[0], (LogRow{QStringLiteral("Removed 2 Line(s) Of Crap"), eliWarning}));
    EXPECT_EQ(h.rows()[1], (LogRow{QStringLiteral("Nothing To Check!"), eliWarning}));
}

// ---- Validation against a certain file ----

class CertainFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.write(QStringLiteral("rel/a.bin"), "aaa");
        ownText = "; own\n" + checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa");
        tree.write(QStringLiteral("rel/own.sfv"), ownText);
        // The chosen file has one line more than own.sfv, for b.bin, which is not on disk. That
        // extra missing file shows which of the two was used.
        chosenText = "; chosen\n" + checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa")
                     + wrongLine(ecsSFV, QStringLiteral("b.bin"));
        tree.write(QStringLiteral("elsewhere/chosen.sfv"), chosenText);
        h.check({tree.path(QStringLiteral("rel/own.sfv"))});
    }

    TestTree tree;
    EngineHarness h;
    QByteArray ownText;
    QByteArray chosenText;
};

TEST_F(CertainFileTest, ChecksTheRowWithTheChosenLinesAndChangesNoFile)
{
    // Both files begin with a comment line, so if either were rewritten without its comments, the
    // byte comparisons below would fail.
    h.options.cbStripComments = true;
    h.engine.setOptions(h.options);
    h.engine.validateAgainstFile(0, tree.path(QStringLiteral("elsewhere/chosen.sfv")));
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following SFV: ")
                        + tree.path(QStringLiteral("elsewhere/chosen.sfv"))),
              0);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iMissingFiles, 1);
    EXPECT_EQ(tree.read(QStringLiteral("rel/own.sfv")), ownText);
    EXPECT_EQ(tree.read(QStringLiteral("elsewhere/chosen.sfv")), chosenText);
    EXPECT_TRUE(ExplicitChecksumFile.isEmpty());
}

TEST_F(CertainFileTest, UnusedChoiceIsNotLeftForTheNextCheck)
{
    // With the row's own checksum file gone, there is nothing for the chosen file to stand in for,
    // so the choice could stay set after the call.
    QFile::remove(tree.path(QStringLiteral("rel/own.sfv")));
    h.engine.validateAgainstFile(0, tree.path(QStringLiteral("elsewhere/chosen.sfv")));
    EXPECT_TRUE(ExplicitChecksumFile.isEmpty());
    tree.write(QStringLiteral("next/n.bin"), "nnn");
    tree.write(QStringLiteral("next/n.sfv"), checksumLine(ecsSFV, QStringLiteral("n.bin"), "nnn"));
    // A choice still set would stand in for n.sfv here. The log must name n.sfv and nowhere
    // chosen.sfv.
    h.check({tree.path(QStringLiteral("next/"))});
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following SFV: ") + tree.path(QStringLiteral("next/n.sfv"))),
              0);
    EXPECT_EQ(h.findRow(QStringLiteral("chosen.sfv")), -1);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
}

}  // namespace
