// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include "safefileops.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

// Prepares one corrupt and one good file and selects renaming as the action; a test that wants
// another action changes the option before checkWith. The checksum 352441C2 used throughout is the
// CRC-32 of "abc", so good.bin passes and a.bin fails.
class BadFileActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trashHome.isValid());
        tree.write(QStringLiteral("a.bin"), "corrupt");
        tree.write(QStringLiteral("good.bin"), "abc");
        h.options.rgHandlingBadFiles = 1;
    }

    // Writes the checksum file last and checks just that file, not the folder, so the files a test
    // laid out beforehand are in place when the run starts.
    void checkWith(const QByteArray& sfv)
    {
        tree.write(QStringLiteral("x.sfv"), sfv);
        h.check({tree.path(QStringLiteral("x.sfv"))});
    }

    // Declared before the engine harness, so the trash location is set up before the harness is
    // built and outlives it.
    ScopedTrashHome trashHome;
    TestTree tree;
    EngineHarness h;
};

TEST_F(BadFileActionTest, RenameTakesTheFirstFreeNumberedName)
{
    // With the plain ".bad" name and number 01 both taken, the search has to go on to 02. The
    // older files hold different bytes, so an overwrite would show.
    tree.write(QStringLiteral("a.bin.bad"), "older");
    tree.write(QStringLiteral("a.bin.01.bad"), "older");
    checkWith("a.bin 352441C2\ngood.bin 352441C2\n");
    EXPECT_FALSE(tree.exists(QStringLiteral("a.bin")));
    EXPECT_EQ(tree.read(QStringLiteral("a.bin.02.bad")), QByteArray("corrupt"));
    EXPECT_EQ(tree.read(QStringLiteral("a.bin.bad")), QByteArray("older"));
    const int row = h.findRow(QStringLiteral("Successfully Renamed Corrupt File: "));
    // findRow gives -1 when no row matches, so the index is asserted before it is used to read the
    // row.
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.rowText(row), QStringLiteral("Successfully Renamed Corrupt File: ") + tree.path(QStringLiteral("a.bin")));
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    // The failed row comes before the action.
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colKind), QStringLiteral("Failed"));
}

TEST_F(BadFileActionTest, RenameFailsWhenEveryNumberedNameIsTakenAndNothingIsOverwritten)
{
    tree.write(QStringLiteral("a.bin.bad"), "older");
    // Takes 01 to 98, zero-padded to two digits. Together with the plain ".bad" name, 99 names are
    // occupied, and the action must then give up and leave a.bin under its own name.
    for (int k = 1; k <= 98; ++k)
        tree.write(QStringLiteral("a.bin.%1.bad").arg(k, 2, 10, QLatin1Char('0')), "older");
    checkWith("a.bin 352441C2\n");
    EXPECT_EQ(tree.read(QStringLiteral("a.bin")), QByteArray("corrupt"));
    EXPECT_EQ(tree.read(QStringLiteral("a.bin.98.bad")), QByteArray("older"));
    // The searched text has "Failed" directly in front of the message with no blank between them;
    // the success row of the delete test is matched in the same way.
    EXPECT_GE(h.findRow(QStringLiteral("FailedCould Not Rename Corrupt File: ") + tree.path(QStringLiteral("a.bin"))), 0);
}

TEST_F(BadFileActionTest, DeleteMovesTheFileToTheTrash)
{
    h.options.rgHandlingBadFiles = 2;
    checkWith("a.bin 352441C2\n");
    EXPECT_FALSE(tree.exists(QStringLiteral("a.bin")));
    // Finding the file in the trash separates a move from a permanent deletion, which would also
    // make a.bin disappear.
    EXPECT_TRUE(QFileInfo::exists(trashHome.trashedFile(QStringLiteral("a.bin"))));
    EXPECT_GE(h.findRow(QStringLiteral("- OK -Successfully Deleted Corrupt File: ") + tree.path(QStringLiteral("a.bin"))),
              0);
}

// A checksum file is outside input: what it lists outside its own folder,
// what could not be read and what it lists with a malformed checksum is
// reported but never touched.
struct RefusalCase {
    const char* name;
    const char* sfv;
    // A part of the log row that gives the reason. It has to be specific enough to show that the
    // intended rule refused the file and not another one.
    const char* refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first two rows reach the same outside.bin by different ways: one climbs with "..", the other
// passes through a linked folder and has no ".." in its text. Comparing the listed names alone
// would miss the second. The third links to a file from inside the folder.
const RefusalCase kRefusals[] = {
    {"OutsideThroughDotDot", "../outside.bin 352441C2\n", "Since It Lies Outside The Folder Of Its Checksum File: "},
    {"OutsideThroughLinkedFolder", "link/outside.bin 352441C2\n",
     "Since It Lies Outside The Folder Of Its Checksum File: "},
    {"SymbolicLink", "filelink.bin 352441C2\n", "Since It Is No Regular File: "},
    {"MalformedChecksum", "a.bin ZZZZZZZZ\n", "Since Its Expected Checksum Is No Valid CRC Value: "},
    {"NotReadable", "fifo.bin 352441C2\n", "Since Its Checksum Could Not Be Calculated: "},
};

class BadFileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BadFileRefusalTest, LeavesTheFileAndLogsWhy)
{
    ScopedTrashHome trashHome;
    TestTree outer;
    // The checksum file lies in "tree", one level below, so this file is within the temporary area
    // but outside the folder that the checksum file may affect.
    outer.write(QStringLiteral("outside.bin"), "corrupt");
    outer.write(QStringLiteral("tree/a.bin"), "corrupt");
    ASSERT_TRUE(outer.symlink(outer.path(), QStringLiteral("tree/link")));
    ASSERT_TRUE(outer.symlink(outer.path(QStringLiteral("outside.bin")), QStringLiteral("tree/filelink.bin")));
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here. The
    // check has to report the entry without hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(outer.path(QStringLiteral("tree/fifo.bin"))).constData(), 0600), 0);
    outer.write(QStringLiteral("tree/x.sfv"), GetParam().sfv);

    // Runs the same refusal for renaming and for deleting. The harness is new in each round, so
    // its log starts afresh, while the files are shared; that works because the first round must
    // change nothing.
    for (const int mode : {1, 2}) {
        EngineHarness h;
        h.options.rgHandlingBadFiles = mode;
        h.check({outer.path(QStringLiteral("tree/x.sfv"))});
        // A refusal concerns the action alone: the entry still counts as one bad file.
        EXPECT_EQ(h.entry(0).iBadFiles, 1) << "mode " << mode;
        const int row = h.findRow(QString::fromLatin1(GetParam().refusal));
        EXPECT_GE(row, 0) << "mode " << mode;
        EXPECT_EQ(h.log.row(row).image, eliWarning);
        EXPECT_EQ(h.findRow(QStringLiteral("Successfully")), -1);
        EXPECT_EQ(outer.read(QStringLiteral("outside.bin")), QByteArray("corrupt"));
        EXPECT_EQ(outer.read(QStringLiteral("tree/a.bin")), QByteArray("corrupt"));
        EXPECT_TRUE(QFileInfo(outer.path(QStringLiteral("tree/filelink.bin"))).isSymLink());
        EXPECT_TRUE(outer.exists(QStringLiteral("tree/fifo.bin")));
        // Checks that no "files" folder came into being, so nothing was put into the trash, not
        // even a file that was copied there and left in place.
        EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files")));
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, BadFileRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeFileOpsTest, LiesInOrBelowComparesWholeComponents)
{
    EXPECT_TRUE(liesInOrBelow(QStringLiteral("/a/b"), QStringLiteral("/a/b")));
    EXPECT_TRUE(liesInOrBelow(QStringLiteral("/a/b/c"), QStringLiteral("/a/b")));
    // "/a/bc" starts with the characters of "/a/b" but is a sibling, so a bare prefix comparison
    // would wrongly accept it.
    EXPECT_FALSE(liesInOrBelow(QStringLiteral("/a/bc"), QStringLiteral("/a/b")));
    EXPECT_FALSE(liesInOrBelow(QStringLiteral("/a"), QStringLiteral("/a/b")));
    // The root already ends in a slash, so adding another one before comparing would reject every
    // path below it.
    EXPECT_TRUE(liesInOrBelow(QStringLiteral("/a"), QStringLiteral("/")));
    // An empty path on either side is never a match, so a path that could not be determined does
    // not count as lying inside a folder.
    EXPECT_FALSE(liesInOrBelow(QString(), QStringLiteral("/a")));
    EXPECT_FALSE(liesInOrBelow(QStringLiteral("/a"), QString()));
}

TEST_F(BadFileActionTest, AFailedFileSettingStopLeavesTheFileAsItIs)
{
    // The fixture has renaming switched on, yet the stop takes precedence: a.bin keeps its name,
    // gets no row in the list of bad files, and good.bin is not reached.
    h.options.cmbFileFailsProgress = 1;
    checkWith("a.bin 352441C2\ngood.bin 352441C2\n");
    EXPECT_EQ(tree.read(QStringLiteral("a.bin")), QByteArray("corrupt"));
    EXPECT_EQ(h.badMissing.rowCount(), 0);
    EXPECT_EQ(h.findRow(QStringLiteral("good.bin")), -1);
    EXPECT_GE(h.findRow(QStringLiteral("Usersetting: abort progressing folder when file check has failed")), 0);
}

// Entries appear in the order 1.sfv, 2.sfv, sub/3.sfv, which the tests rely on when they index
// them. The corrupt file is listed first in 1.sfv, so the stop happens before b.bin can be
// verified.
class FailedFileSettingTest : public ::testing::Test {
protected:
    // Two SFV files in the top folder, the bad file in the first; and a
    // sub-folder with one good file.
    void SetUp() override
    {
        tree.write(QStringLiteral("a.bin"), "corrupt");
        tree.write(QStringLiteral("b.bin"), "abc");
        tree.write(QStringLiteral("1.sfv"), "a.bin 352441C2\nb.bin 352441C2\n");
        tree.write(QStringLiteral("2.sfv"), "b.bin 352441C2\n");
        tree.write(QStringLiteral("sub/c.bin"), "abc");
        tree.write(QStringLiteral("sub/3.sfv"), "c.bin 352441C2\n");
    }

    TestTree tree;
    EngineHarness h;
};

TEST_F(FailedFileSettingTest, SkipCorrespondingFolderGoesOnWithTheSubFolders)
{
    h.options.cmbFileFailsProgress = 1;
    h.check({tree.path()});
    ASSERT_EQ(RunResults.iaFileLen, 3);
    EXPECT_EQ(h.entry(0).iFiles, 2);  // b.bin is counted as taken up, but not verified
    EXPECT_EQ(h.entry(0).iOKFiles, 0);
    // b.bin is good and would pass, but 2.sfv lies in the folder that is being skipped. Its one
    // file is counted and none is verified.
    EXPECT_EQ(h.entry(1).iOKFiles, 0);
    EXPECT_EQ(h.entry(1).iFiles, 1);
    // The sub-folder is outside the skipped one, so its good file is verified as usual.
    EXPECT_EQ(h.entry(2).iOKFiles, 1);
    EXPECT_EQ(h.rowText(h.findRow(QStringLiteral("Usersetting:"))),
              QStringLiteral("Usersetting: abort progressing folder when file check has failed"));
    EXPECT_EQ(prCurrent, eprError);
}

TEST_F(FailedFileSettingTest, CancelCompleteScanStopsEveryFurtherVerification)
{
    h.options.cmbFileFailsProgress = 2;
    h.check({tree.path()});
    ASSERT_EQ(RunResults.iaFileLen, 2);  // the sub-folder is never entered
    EXPECT_EQ(h.entry(1).iOKFiles, 0);
    const int total = h.findRow(QStringLiteral("Result (Total)"));
    // At least 1 is required, not 0, because the row just before the total is read next.
    ASSERT_GE(total, 1);
    EXPECT_EQ(h.rowText(total - 1), QStringLiteral("Usersetting: abort progress when file check has failed"));
    EXPECT_EQ(h.log.row(total - 1).image, eliNote);
    EXPECT_TRUE(h.engine.tsWarnings.contains(QStringLiteral("Usersetting: abort progress when file check has failed")));
}

// The three files add up to 2,621,443 bytes, a little over 2.5 MiB, and the marker says 2 MB, so
// the fraction is cut off and not rounded. The checksums of the large files are computed, so the
// run has no failures.
class OKMarkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three good files of 2.5 MiB in all.
        tree.write(QStringLiteral("a.bin"), QByteArray(2 * 1024 * 1024, 'a'));
        tree.write(QStringLiteral("b.bin"), QByteArray(512 * 1024, 'b'));
        tree.write(QStringLiteral("c.bin"), "abc");
        tree.write(QStringLiteral("x.sfv"), "a.bin " + crc32Of(QByteArray(2 * 1024 * 1024, 'a')).toLatin1() + "\nb.bin "
                                                + crc32Of(QByteArray(512 * 1024, 'b')).toLatin1() + "\nc.bin 352441C2\n");
        h.options.cbFolderOKCreation = true;
    }

    // The name that the pattern in force yields for these files. The fixture does not set the
    // pattern, so a change of its default has to be followed here.
    static QString marker() { return QStringLiteral("ALL FILES OK - [2 MB] - [3 FILE(S)] - ALL FILES OK"); }

    TestTree tree;
    EngineHarness h;
};

TEST_F(OKMarkerTest, MakesTheMarkerFolderNamedByThePattern)
{
    h.check({tree.path()});
    EXPECT_TRUE(tree.isDir(marker()));
    // Once the marker is made, the engine reports the marker's path for this entry.
    EXPECT_EQ(h.engine.fGetFolderName(0), tree.path(marker()));
}

TEST_F(OKMarkerTest, MakesAnEmptyMarkerFileAndReplacesAnEmptyFolder)
{
    // False asks for a file in place of a folder. An empty folder of that name stands in the way
    // and has to be removed before the file can be made.
    h.options.rbFolderOKCreation = false;
    tree.mkdir(marker());
    h.check({tree.path()});
    EXPECT_TRUE(QFileInfo(tree.path(marker())).isFile());
    EXPECT_EQ(QFileInfo(tree.path(marker())).size(), 0);
}

TEST_F(OKMarkerTest, NeverReplacesSomethingThatIsNotEmpty)
{
    // First direction: a folder is wanted, but a file with content has the name. It has to
    // survive, and the log has to say why no marker was made.
    tree.write(marker(), "keep me");
    h.check({tree.path()});
    EXPECT_EQ(tree.read(marker()), QByteArray("keep me"));
    EXPECT_GE(h.findRow(QStringLiteral("Was Not Made, Since Something That Is Not Empty Has That Name!")), 0);

    EngineHarness again;
    again.options = h.options;
    // Second direction: a file is wanted, but a folder with content has the name. The options are
    // copied from the first harness and then changed in this one value.
    again.options.rbFolderOKCreation = false;
    tree.write(QStringLiteral("other/ALL FILES OK - [2 MB] - [3 FILE(S)] - ALL FILES OK/inside.txt"), "x");
    tree.write(QStringLiteral("other/a.bin"), QByteArray(2 * 1024 * 1024, 'a'));
    tree.write(QStringLiteral("other/b.bin"), QByteArray(512 * 1024, 'b'));
    tree.write(QStringLiteral("other/c.bin"), "abc");
    // The checksum file names its files without a folder, so the same text is valid beside the
    // copies in "other".
    tree.write(QStringLiteral("other/x.sfv"), tree.read(QStringLiteral("x.sfv")));
    again.check({tree.path(QStringLiteral("other/x.sfv"))});
    EXPECT_EQ(tree.read(QStringLiteral("other/") + marker() + QStringLiteral("/inside.txt")), QByteArray("x"));
}

TEST_F(OKMarkerTest, APatternLeadingOutOfTheFolderIsRefused)
{
    // "%F" stands for the number of files, so the three good files would give "../escaped 3", a
    // place beside the checked folder.
    h.options.edFolderOKCreation = QStringLiteral("../escaped %F");
    h.check({tree.path()});
    EXPECT_FALSE(QFileInfo::exists(tree.path() + QStringLiteral("../escaped 3")));
    EXPECT_GE(h.findRow(QStringLiteral("Since It Would Lie Outside The Folder Of The Checksum File!")), 0);
}

TEST_F(OKMarkerTest, NoMarkerAfterAFailure)
{
    // Replaces the content by one of the same length, so the sizes still match and the checksum
    // alone fails. Neither the marker for three files nor one for the two good files may appear.
    tree.write(QStringLiteral("c.bin"), "abd");
    h.check({tree.path()});
    EXPECT_FALSE(tree.exists(marker()));
    EXPECT_FALSE(tree.exists(QStringLiteral("ALL FILES OK - [2 MB] - [2 FILE(S)] - ALL FILES OK")));
}

// An empty file named like the marker, that a checksum file of the run
// lists: making the marker folder would take its place.
struct ListedMarkerCase {
    const char* name;
    // Used both as the name of the empty file and as the pattern. It has no placeholders, so the
    // pattern yields exactly this name.
    const char* marker;
    // The checksum files of rel/, of the test's type, in the order they are
    // checked: for each, the names it lists (every file here is empty).
    std::vector<std::vector<const char*>> checksumFiles;
    // True when no checksum file lists the name, in which case the empty file has to give way to
    // the marker folder.
    bool replaced;
};

void PrintTo(const ListedMarkerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The second row lists "ok" while the disk has "OK", so names are compared without regard to case.
// In the third row the last checksum file does not mention the marker at all; what an earlier one
// listed still has to protect the file.
const ListedMarkerCase kListedMarkers[] = {
    {"ListedByTheChecksumFile", "OK", {{"OK", "a.bin"}}, false},
    {"ListedUnderAnotherCase", "OK", {{"ok", "a.bin"}}, false},
    {"ListedByAnEarlierChecksumFile", "OK", {{"OK"}, {"a.bin"}}, false},
    {"AMarkerOfTheOtherKind", "OK", {{"a.bin"}}, true},
};

class ListedMarkerTest : public ::testing::TestWithParam<std::tuple<ListedMarkerCase, eChecksumType>> {};

TEST_P(ListedMarkerTest, NeverTakesThePlaceOfAListedFile)
{
    const auto& [c, type] = GetParam();
    TestTree tree;
    const QString marker = QString::fromLatin1(c.marker);
    // The file is empty on purpose. One with content would be kept for that reason alone, and the
    // test would not show that being listed protects it.
    tree.write(QStringLiteral("rel/") + marker, QByteArray());
    tree.write(QStringLiteral("rel/a.bin"), QByteArray());
    for (std::size_t k = 0; k < c.checksumFiles.size(); ++k) {
        QByteArray text;
        for (const char* name : c.checksumFiles[k])
            text += checksumLine(type, QString::fromLatin1(name), QByteArray());
        // The files are numbered from 1, so sorting by name gives the order of the table, which
        // the row with the earlier checksum file depends on.
        tree.write(QStringLiteral("rel/%1").arg(k + 1) + aCHTypes[type].sExtension, text);
    }

    EngineHarness h;
    h.options.cbFolderOKCreation = true;
    h.options.edFolderOKCreation = marker;
    h.check({tree.path(QStringLiteral("rel"))});
    EXPECT_EQ(TotalMissing + TotalBad, 0);

    // An unlisted empty file is replaced by the folder, and the test ends here because the
    // remaining checks concern a refusal.
    if (c.replaced) {
        EXPECT_TRUE(tree.isDir(QStringLiteral("rel/") + marker));
        return;
    }
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("rel/") + marker)).isFile());
    const int row = h.findRow(QStringLiteral("The OK Marker %1 Was Not Made, Since A Checksum File Lists A File Of That Name!")
                                  .arg(tree.path(QStringLiteral("rel/") + marker)));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliWarning);

    // The next check still finds every listed file.
    EngineHarness again;
    again.options = h.options;
    // Had the marker folder taken the place of the listed file, this second run would count that
    // file as missing or bad.
    again.check({tree.path(QStringLiteral("rel"))});
    EXPECT_EQ(TotalMissing + TotalBad, 0);
}

// Four rows combined with two checksum types give eight tests. The type's name is appended because
// the row's name alone would occur twice.
INSTANTIATE_TEST_SUITE_P(Cases, ListedMarkerTest,
                         ::testing::Combine(::testing::ValuesIn(kListedMarkers), ::testing::Values(ecsSFV, ecsMD5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + typeName(std::get<1>(info.param));
                         });

// The folder holds five files, of which four count: the three listed ones and readme.txt. The
// checksum file itself is left out, which gives "4 vs. 3".
TEST(FileCountWarningTest, WarnsWhenTheFolderHoldsMoreCountableFiles)
{
    TestTree tree;
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        tree.write(QString::fromLatin1(name), "abc");
    tree.write(QStringLiteral("readme.txt"), "x");
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\nb.bin 352441C2\nc.bin 352441C2\n");
    {
        // The block ends this harness before the next one is built, so the two runs do not
        // overlap.
        EngineHarness h;
        h.options.cbWarningFileCountDifferent = true;
        h.check({tree.path()});
        const QString text = QStringLiteral(
            "The Number Of (Expected) File(s) In The Directory Doesn't Match Checksum's File Count: 4 vs. 3!");
        const int row = h.findRow(text);
        ASSERT_GE(row, 0);
        EXPECT_EQ(h.log.row(row).image, eliWarning);
        EXPECT_EQ(h.entry(0).iErr, ewiWarning);
        EXPECT_EQ(prCurrent, eprWarning);
        EXPECT_TRUE(h.engine.tsWarnings.contains(text));
    }
    {
        EngineHarness h;
        h.options.cbWarningFileCountDifferent = true;
        // The entry ".TXT" also covers readme.txt, so the comparison ignores case. With that file
        // left out, three files face three entries and no warning is due.
        aCHTypes[ecsSFV].slSkiplist = {QStringLiteral(".sfv"), QStringLiteral(".TXT")};
        aCHTypes[ecsSFV].bEnableSkipList = false;  // counts all the same
        h.check({tree.path()});
        EXPECT_EQ(h.findRow(QStringLiteral("Doesn't Match")), -1);
    }
}

// Four files match "*.nfo". The plain mask counts 4 and the release setting leaves 3, so the
// setting narrows what the mask has found.
TEST(SpecialFileCountTest, CountsTheReleasesOwnNfoFiles)
{
    TestTree tree;
    tree.write(QStringLiteral("My.Release/a.bin"), "abc");
    tree.write(QStringLiteral("My.Release/release.sfv"), "a.bin 352441C2\n");
    for (const char* name : {"release.nfo", "my.release.nfo", "00-release.nfo", "info.nfo"})
        tree.write(QStringLiteral("My.Release/") + QString::fromLatin1(name), "x");
    EngineHarness plain;
    plain.options.edSpC = QStringLiteral("*.nfo");
    plain.check({tree.path(QStringLiteral("My.Release"))});
    EXPECT_EQ(plain.entry(0).iSpC, 4);

    EngineHarness release;
    release.options.edSpC = QStringLiteral("*.nfo");
    release.options.bSpNFO = true;
    release.check({tree.path(QStringLiteral("My.Release"))});
    EXPECT_EQ(release.entry(0).iSpC, 3);
    EXPECT_EQ(release.summary.cellText(0, SummaryModel::colSpC), QStringLiteral("3"));

    EngineHarness otherMask;
    otherMask.options.bSpNFO = true;
    // The mask is not set to "*.nfo" here, and the count is 0: the release setting adds no files
    // of its own.
    otherMask.check({tree.path(QStringLiteral("My.Release"))});
    EXPECT_EQ(otherMask.entry(0).iSpC, 0);
}

// The folder holds a corrupt file and a sub-folder that would pass by itself. The action works on
// the whole folder, so a wrong decision would take good files along; the tests add the checksum
// file that leads to it.
class FolderActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trashHome.isValid());
        tree.write(QStringLiteral("rel/a.bin"), "corrupt");
        tree.write(QStringLiteral("rel/b.bin"), "abc");
        tree.write(QStringLiteral("rel/sub/c.bin"), "abc");
        tree.write(QStringLiteral("rel/sub/c.sfv"), "c.bin 352441C2\n");
        h.options.rgHandlingBadFiles = 3;
    }

    ScopedTrashHome trashHome;
    TestTree tree;
    EngineHarness h;
};

TEST_F(FolderActionTest, TrashesTheFolderWithBadFilesAndTheWalkGoesOnQuietly)
{
    tree.write(QStringLiteral("rel/x.sfv"), "a.bin 352441C2\nb.bin 352441C2\n");
    // The MD5 value is that of "abc", so this file would pass. It is due after x.sfv and is gone
    // by then, together with the sub-folder and its c.sfv.
    tree.write(QStringLiteral("rel/y.md5"), "900150983cd24fb0d6963f7d28e17f72 *b.bin\n");
    h.check({tree.path(QStringLiteral("rel"))});
    EXPECT_FALSE(tree.exists(QStringLiteral("rel")));
    EXPECT_TRUE(QFileInfo(trashHome.trashedFile(QStringLiteral("rel"))).isDir());
    const int row = h.findRow(QStringLiteral("Successfully Deleted The Following Folder To The Trash: "));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.rowText(row), QStringLiteral("Successfully Deleted The Following Folder To The Trash: ")
                                  + tree.path(QStringLiteral("rel/")));
    // The walk still has the vanished files ahead of it, and it must pass over them without
    // logging a read error.
    EXPECT_EQ(h.findRow(QStringLiteral("could not be read")), -1);
    // One entry, for x.sfv: neither y.md5 nor sub/c.sfv gets a result after the folder has gone.
    EXPECT_EQ(RunResults.iaFileLen, 1);
    EXPECT_FALSE(h.engine.Running());
}

TEST_F(FolderActionTest, MissingOnlySettingKeepsAFolderWithBadFiles)
{
    tree.write(QStringLiteral("rel/x.sfv"), "a.bin 352441C2\nb.bin 352441C2\n");
    // With this value a corrupt file is no ground for removing the folder. Both listed files are
    // present, so nothing is missing and no folder row may be logged.
    h.options.rgMoveBadFolders = 1;
    h.check({tree.path(QStringLiteral("rel"))});
    EXPECT_TRUE(tree.exists(QStringLiteral("rel/a.bin")));
    EXPECT_EQ(h.findRow(QStringLiteral("Folder")), -1);
}

// Entries whose checksum is malformed prove nothing; the whole folder must
// not go for them.
TEST_F(FolderActionTest, MissingEntriesWithMalformedChecksumsKeepTheFolder)
{
    // An MD5 value has 32 hexadecimal digits and these have three. The named files do not exist
    // either, so the entries are missing and malformed at once.
    tree.write(QStringLiteral("rel/x.md5"), "abc missing1.bin\nabd missing2.bin\n");
    h.options.rgMoveBadFolders = 2;
    h.check({tree.path(QStringLiteral("rel"))});
    EXPECT_GE(h.entry(0).iMissingFiles, 1);
    EXPECT_TRUE(tree.exists(QStringLiteral("rel/b.bin")));
    // This row shows that the folder action was considered and declined. The surviving b.bin alone
    // would also fit an action that never ran.
    EXPECT_GE(h.findRow(QStringLiteral("Left Folder As It Is, Since No Valid Checksum Established Its Failures: ")), 0);
}

}  // namespace
