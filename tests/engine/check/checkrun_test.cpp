// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "testtree.h"

#include "checkaccounting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A check of one SFV file, row by row: every text, image and count that the
// verification and the closing write.
TEST(CheckRunTest, SingleChecksumFileLogsEveryVerdict)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("b.bin"), "hello");
    // The lines are listed as c, b, a, but the log below expects a, b, c, so the positions (1/3)
    // to (3/3) follow the sorted names and not the order of the lines. The digest of a.bin is in
    // lower case here and in upper case in the log.
    tree.write(QStringLiteral("x.sfv"), "c.bin DEADBEEF\r\nb.bin 00000000\r\na.bin 352441c2\r\n");
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x.sfv"))});

    const QString sfv = tree.path(QStringLiteral("x.sfv"));
    // The texts contain "0 msec(s)", so the comparison relies on the harness's run taking no
    // measurable time. The sizes add up to 8 bytes, which the totals show as 0 kbyte(s).
    const std::vector<LogRow> expected = {
        {QStringLiteral("Zandel vT Starting ... Press ESC To Cancel!"), eliInfo},
        {QStringLiteral("(=1=) Parsing The Following SFV: ") + sfv + QStringLiteral(" ... "), eliInfo},
        {QStringLiteral("Parsed 3 Line(s) Of Filename/Checksum Info. Checking The File(s) Now ..."), eliInfo},
        {QStringLiteral("- OK - (1/3) a.bin (CRC 352441C2), 3 byte(s) calculated in 0 msec(s)."), eliFileOK},
        {QStringLiteral("- ERROR - (2/3) b.bin (CRC 3610A686 [TargetFile] <> 00000000 [Expected]), 5 byte(s) "
                        "calculated in 0 msec(s)."),
         eliFileBad},
        {QStringLiteral("- ERROR - (3/3) File c.bin Could Not Be Found! Expected Checksum: DEADBEEF"), eliFileMissing},
        {QStringLiteral("- ERROR - Result (Directory): 1 GOOD File(s), 1 BAD File(s), 1 MISSING File(s), 0 SKIPPED "
                        "File(s), 0 kbyte(s) calculated in 0 msec(s)."),
         eliFolderBad},
        {QString(), eliBlank},
        {QStringLiteral(" Result (Total): 1 GOOD file(s), 1 BAD file(s), 1 MISSING file(s), 0 SKIPPED File(s), "
                        "checked 1 checksum file(s), 0 kbyte(s) calculated in 0 msec(s)"),
         eliCheckingAlt},
        {QStringLiteral("Finished!"), eliInfo},
    };
    // The whole log is compared, so an added, lost or moved row fails here even when the texts
    // themselves are right.
    EXPECT_EQ(h.rows(), expected);

    const tFREntry& e = h.entry(0);
    EXPECT_EQ(e.iGesamt, 3);
    EXPECT_EQ(e.iFiles, 3);
    EXPECT_EQ(e.iOKFiles, 1);
    // Bytes are booked by verdict: 3 for "abc" as good and 5 for "hello" as bad. The missing file
    // adds to neither.
    EXPECT_EQ(e.iBytesGood, 3);
    EXPECT_EQ(e.iBytesBad, 5);
    EXPECT_EQ(e.iChecks, 1);
    EXPECT_EQ(e.iErr, ewiError);
    EXPECT_EQ(e.sBadFilenames, QStringList{tree.path(QStringLiteral("b.bin"))});
    EXPECT_EQ(e.sMissingFilenames, QStringList{tree.path(QStringLiteral("c.bin"))});
    EXPECT_EQ(prCurrent, eprError);
    // Of the two failures only the missing file reaches tsErrors; the mismatch of b.bin is kept
    // out of it. The index 5 is that row's place in the expected log and has to move with it when
    // rows are added above.
    EXPECT_EQ(h.engine.tsErrors, QStringList{expected[5].text});
    EXPECT_TRUE(h.engine.tsWarnings.isEmpty());

    // The list has a row for the bad file and one for the missing file, in the order they were
    // checked; the good file gets none. The row count is asserted first because the cells are read
    // by index.
    ASSERT_EQ(h.badMissing.rowCount(), 2);
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colFilepath), tree.path(QStringLiteral("b.bin")));
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colCalculated), QStringLiteral("3610A686"));
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colExpected), QStringLiteral("00000000"));
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colKind), QStringLiteral("Failed"));
    EXPECT_EQ(h.badMissing.cellText(1, BadMissingModel::colKind), QStringLiteral("Missing"));

    // One checksum file gives one summary row, whose path cell holds just the folder; the file
    // name has its own cell.
    ASSERT_EQ(h.summary.rowCount(), 1);
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colFilepath), tree.path());
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colFilename), QStringLiteral("x.sfv"));
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colGood), QStringLiteral("1"));
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colBad), QStringLiteral("1"));
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colMissing), QStringLiteral("1"));
    EXPECT_EQ(h.summary.row(0).StateIndex, eliFolderBad);

    // The host is told about the start and the end exactly once each, in this order.
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("running")),
              (QStringList{QStringLiteral("running 1"), QStringLiteral("running 0")}));
    EXPECT_TRUE(h.host.calls.contains(QStringLiteral("alert")));
    // Updating the caption must be the last thing the host is asked to do, after the alert.
    EXPECT_EQ(h.host.calls.last(), QStringLiteral("caption"));
    EXPECT_FALSE(h.engine.Running());
}

// Every type reaches its own whole-file routine; the digests are published
// test vectors of "abc".
struct TypeCase {
    const char* name;
    // The extension selects the checksum type, so the name matters as much as the line written
    // into it.
    const char* checksumFile;
    const char* line;
    // The label that the log prints in front of the digest, which need not match the extension:
    // "CRC" for .sfv and "HAVAL" for .haval256.
    const char* description;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

// SFV lines put the name first and the digest last; the other types put the digest first, with "*"
// before the name. A row that reached the wrong routine would give another digest and count as
// bad.
const TypeCase kTypeCases[] = {
    {"Sfv", "t.sfv", "f.bin 352441C2", "CRC"},
    {"Md4", "t.md4", "a448017aaf21d8525fc10ae87aa6729d *f.bin", "MD4"},
    {"Md5", "t.md5", "900150983cd24fb0d6963f7d28e17f72 *f.bin", "MD5"},
    {"Sha1", "t.sha1", "a9993e364706816aba3e25717850c26c9cd0d89d *f.bin", "SHA1"},
    {"Sha256", "t.sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad *f.bin", "SHA256"},
    {"Sha512", "t.sha512",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce8"
     "0e2a9ac94fa54ca49f *f.bin",
     "SHA512"},
    {"Tiger", "t.tiger192", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93 *f.bin", "Tiger192"},
    {"Ripemd128", "t.ripemd128", "c14a12199c66e4ba84636b0f69144c77 *f.bin", "RIPEMD-128"},
    {"Ripemd160", "t.ripemd160", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc *f.bin", "RIPEMD-160"},
    {"Haval", "t.haval256", "4abaef95a29102e6ca3c47f0ebacd3fb7afc6ca2d14305d7a08a470ccde62185 *f.bin", "HAVAL"},
};

class CheckTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CheckTypeTest, VerifiesWithTheTypesDigest)
{
    TestTree tree;
    tree.write(QStringLiteral("f.bin"), "abc");
    tree.write(QString::fromLatin1(GetParam().checksumFile), QByteArray(GetParam().line) + "\n");
    EngineHarness h;
    h.check({tree.path(QString::fromLatin1(GetParam().checksumFile))});
    // Stops the test when no result was recorded, since the lines below read entry 0.
    ASSERT_EQ(RunResults.iaFileLen, 1);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iBadFiles, 0);
    const int row = h.findRow(QStringLiteral("- OK - (1/1) f.bin ("));
    ASSERT_GE(row, 0);
    // The blank after the label makes it end there: "HAVAL" would otherwise also be found in a
    // longer label such as "HAVAL256".
    EXPECT_TRUE(h.rowText(row).contains(QString::fromLatin1(GetParam().description) + u' '))
        << h.rowText(row).toStdString();
    EXPECT_EQ(prCurrent, eprNone);  // nothing was merged since the run started
}

INSTANTIATE_TEST_SUITE_P(Types, CheckTypeTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckRunTest, FolderRunWalksEveryTypeAndClosesWithTheTotals)
{
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "hello\n");
    tree.write(QStringLiteral("b.txt"), "world\n");
    // The expected digests are computed from the same contents that were written, so each of the
    // files must be found good.
    tree.write(QStringLiteral("sums.md5"),
               (md5Of("hello\n") + QStringLiteral("  a.txt\n") + md5Of("world\n") + QStringLiteral("  b.txt\n")).toUtf8());
    tree.write(QStringLiteral("sub/c.bin"), "x");
    tree.write(QStringLiteral("sub/c.sfv"), (QStringLiteral("c.bin ") + crc32Of("x") + u'\n').toUtf8());
    EngineHarness h;
    h.check({tree.path()});

    // The count is read at a fixed row, right after the starting row, because it has to be logged
    // before the first checksum file is checked.
    EXPECT_EQ(h.rowText(1), QStringLiteral("Counting Files: 2 Checksum/Hash File(s) Found. Checking All Found "
                                           "Checksum/Hash File(s) Now ..."));
    const int total = h.findRow(QStringLiteral("Result (Total)"));
    ASSERT_GE(total, 0);
    // A total without failures starts with "- OK -", unlike the one with a bad and a missing file
    // in the first test, which starts with a blank.
    EXPECT_EQ(h.rowText(total), QStringLiteral("- OK - Result (Total): 3 GOOD file(s), 0 BAD file(s), 0 MISSING file(s), "
                                               "0 SKIPPED File(s), checked 2 checksum file(s), 0 kbyte(s) calculated "
                                               "in 0 msec(s)"));
    EXPECT_EQ(h.log.row(total).image, eliFolderGood);
    EXPECT_EQ(h.rowText(total + 1), QStringLiteral("Finished!"));
    // Nothing may follow "Finished!", which is the row after the total.
    EXPECT_EQ(total + 2, h.log.rowCount());
    // The top folder's file comes first, then the sub-folder's.
    EXPECT_LT(h.findRow(QStringLiteral("sums.md5")), h.findRow(QStringLiteral("c.sfv")));
    EXPECT_EQ(ChecksumFileCount, 2);
    EXPECT_EQ(prCurrent, eprNone);  // nothing was merged since the run started
}

// The folder does hold a file, but none of a checksum type, and that counts as nothing to do. It
// is a warning and not an error, and the run still has to end so that Running() is false.
TEST(CheckRunTest, EmptyFolderReportsNothingToDo)
{
    TestTree tree;
    tree.write(QStringLiteral("readme.txt"), "x");
    EngineHarness h;
    h.check({tree.path()});
    const int row = h.findRow(QStringLiteral("No Files Found, Seems There's Nothing To Do!"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    EXPECT_EQ(prCurrent, eprWarning);
    // The warning is kept in the list as well as in the log, with the same text.
    EXPECT_EQ(h.engine.tsWarnings, QStringList{QStringLiteral("No Files Found, Seems There's Nothing To Do!")});
    EXPECT_FALSE(h.engine.Running());
}

TEST(CheckRunTest, ChecksumFileWithoutEntriesHasNothingToCheck)
{
    TestTree tree;
    // A line that starts with ";" is a comment in an SFV file and gives no entry, so the count in
    // the log is 0.
    tree.write(QStringLiteral("x.sfv"), "; only a comment\n");
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x.sfv"))});
    const int row = h.findRow(QStringLiteral("Parsed 0 Line(s)"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(h.rowText(row).endsWith(QStringLiteral("Nothing To Check!")));
    // A checksum file with no entries is an error, while a folder with no checksum files is only a
    // warning. The directory result is written all the same, with zero counts.
    EXPECT_EQ(h.log.row(row).image, eliError);
    EXPECT_EQ(prCurrent, eprError);
    EXPECT_GE(h.findRow(QStringLiteral("Result (Directory): 0 GOOD")), 0);
}

TEST(CheckRunTest, PositionsArePaddedToTheWidthOfTheCount)
{
    TestTree tree;
    QByteArray sfv;
    for (int i = 0; i < 12; ++i) {
        // The numbers run from 10 to 21, so the names are equally long and sort in the order they
        // are written. The third one, f12.bin, therefore gets position 3 and the last, f21.bin,
        // position 12.
        const QByteArray name = QByteArray("f") + QByteArray::number(10 + i) + ".bin";
        tree.write(QString::fromLatin1(name), name);
        // Each file contains its own name, so the digest of the name is also that of the file.
        sfv += name + ' ' + crc32Of(name).toLatin1() + '\n';
    }
    tree.write(QStringLiteral("x.sfv"), sfv);
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x.sfv"))});
    // Twelve entries need two digits, so 3 is printed as "03"; position 12 already has the full
    // width.
    EXPECT_GE(h.findRow(QStringLiteral("- OK - (03/12) f12.bin")), 0);
    EXPECT_GE(h.findRow(QStringLiteral("- OK - (12/12) f21.bin")), 0);
}

// A listed name whose letter case differs from the file's is found through
// a unique match ignoring case; two candidates leave it missing.
TEST(CheckRunTest, ListedNameFoundThroughAUniqueCaseInsensitiveMatch)
{
    TestTree tree;
    tree.write(QStringLiteral("Sub/Movie.AVI"), "abc");
    // These two names can only exist side by side on a file system that tells letter case apart,
    // which the test needs for its ambiguous match.
    tree.write(QStringLiteral("twice.bin"), "abc");
    tree.write(QStringLiteral("TWICE.bin"), "abc");
    // The first line differs from the disk in the case of both folder and file name, and uses a
    // backslash as the delimiter. The second matches two files when case is ignored and neither of
    // them exactly, so it stays missing although both have the listed digest.
    tree.write(QStringLiteral("x.sfv"), "sub\\movie.avi 352441C2\r\nTwice.BIN 352441C2\r\n");
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iMissingFiles, 1);
    const int ok = h.findRow(QStringLiteral("- OK - (1/2) movie.avi"));
    ASSERT_GE(ok, 0);
    // The text shows the name as it was listed, while the row's path is the one really found on
    // disk, so that whatever uses the path reaches the file.
    EXPECT_EQ(h.log.row(ok).path, tree.path(QStringLiteral("Sub/Movie.AVI")));
    EXPECT_GE(h.findRow(QStringLiteral("File Twice.BIN Could Not Be Found!")), 0);
}

// Hash lists as md5sum, sha256sum and rhash write them: "digest, two
// blanks, name", also with "*" for binary mode.
TEST(CheckRunTest, StandardHashListsAreReadWithoutLeadingBlanks)
{
    TestTree tree;
    // The blank inside the name checks that the name runs to the end of the line and is not cut at
    // its first blank.
    tree.write(QStringLiteral("a b.txt"), "one");
    tree.write(QStringLiteral("c.txt"), "two");
    // One list mixes both forms, two blanks and blank plus "*", and both letter cases of the
    // digest.
    tree.write(QStringLiteral("sums.md5"), (md5Of("one") + QStringLiteral("  a b.txt\n") + md5Of("two").toUpper()
                                            + QStringLiteral(" *c.txt\n")).toUtf8());
    tree.write(QStringLiteral("sums.sha256"),
               (sha256Of("one") + QStringLiteral("  a b.txt\n") + sha256Of("two") + QStringLiteral("  c.txt\n")).toUtf8());
    EngineHarness h;
    h.check({tree.path()});
    ASSERT_EQ(RunResults.iaFileLen, 2);
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(h.entry(1).iOKFiles, 2);
    // A blank or "*" left on the front of a name would make its file count as missing.
    EXPECT_EQ(TotalMissing, 0);
    EXPECT_EQ(prCurrent, eprNone);  // nothing was merged since the run started
}

TEST(CheckRunTest, FileCheckedInExistenceOnlyMode)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    // The digest for a.bin is not that of "abc", so a run that hashed the file would report it as
    // bad. Only the existence of the two names decides here.
    tree.write(QStringLiteral("x.sfv"), "a.bin 00000000\nb.bin 11111111\n");
    EngineHarness h;
    // The engine is called directly instead of through the harness's check(), so the options are
    // handed over first.
    h.engine.setOptions(h.options);
    h.engine.GetSFVfiles(true, true, tree.path(QStringLiteral("x.sfv")), true, false, false, false, true);
    const int exists = h.findRow(QStringLiteral("(1/2) File a.bin Exists ..."));
    ASSERT_GE(exists, 0);
    // findRow also matches inside a longer row, so the full text is compared to show that nothing,
    // such as "- OK -", stands in front.
    EXPECT_EQ(h.rowText(exists), QStringLiteral("(1/2) File a.bin Exists ..."));
    EXPECT_EQ(h.log.row(exists).image, eliFileExists);
    EXPECT_GE(h.findRow(QStringLiteral("- ERROR - (2/2) File b.bin Does Not Exist ...")), 0);
    // A file that exists is not counted as good, since its contents were not verified; one that
    // does not exist still counts as missing.
    EXPECT_EQ(h.entry(0).iOKFiles, 0);
    EXPECT_EQ(h.entry(0).iMissingFiles, 1);
    EXPECT_EQ(KBTotal, 0);
}

}  // namespace
