// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include "chosenentries.h"
#include "recyclebin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// The checksum files whose reading the log announces, in order.
QStringList parsedFiles(const EngineHarness& h)
{
    // The marker names the SFV type, so lists of other types leave no trace in the result. Tests
    // that mix types count rows with countRows instead.
    const QString marker = QStringLiteral("Parsing The Following SFV: ");
    QStringList files;
    for (const LogRow& row : h.rows()) {
        const qsizetype at = row.text.indexOf(marker);
        // A row without the marker gives -1 and is passed over. Otherwise the path is what follows
        // the marker, less the five characters of " ... ": a row ending in "SFV: /t/x.sfv ... "
        // yields "/t/x.sfv".
        if (at >= 0)
            files.append(row.text.mid(at + marker.size()).chopped(QStringLiteral(" ... ").size()));
    }
    return files;
}

// Counts rows, not occurrences: a row holding the part twice still adds one. The search is
// case-sensitive.
int countRows(const EngineHarness& h, const QString& part)
{
    int n = 0;
    for (const LogRow& row : h.rows())
        n += row.text.contains(part) ? 1 : 0;
    return n;
}

// A summary row as a loaded list or a drop leaves it: state only.
void addRow(EngineHarness& h, const QString& sSFV, int state)
{
    // Reset before every write so that no earlier row counts as the current one. SetUp relies on
    // each call adding a row of its own: three calls take the summary from 2 rows to 5.
    iCurSummaryRow = -1;
    h.writer.AddToMemoSFV(ewiNull, sSFV, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, state, QStringLiteral("No"), false);
}

// AllRows and Existence go to the same engine call, recheckAllRows, and differ only in its
// argument.
enum class Command { AllRows, FailedRows, SelectedRows, Existence };

// One request against the five rows the fixture builds. The list of selected rows is read for
// SelectedRows alone, so the other commands leave it empty.
struct RowsCase {
    const char* name;
    Command command;
    QList<int> selected;
    std::vector<const char*> taken;  // checksum files read, in order
    // True expects a "Finished!" row and exactly one "Result (Total)" row, false expects neither.
    // Selecting {0, 1} sets it because row 1 is taken up. When the request runs up to the gone row
    // 4, the closing rows are absent.
    bool finished;                   // the last mark was carried
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. Failures then show the case name instead of the raw bytes.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Rows in the states good (5), bad (4), gone (11), pending (27) and a last
// row that is gone (11).
const RowsCase kRowsCases[] = {
    {"AllRowsPassOverGoneRows", Command::AllRows, {}, {"d1/a.sfv", "d2/b.sfv", "d3/c.sfv"}, false},
    {"ExistenceLikeAllRows", Command::Existence, {}, {"d1/a.sfv", "d2/b.sfv", "d3/c.sfv"}, false},
    {"FailedRowsOnly", Command::FailedRows, {}, {"d2/b.sfv"}, false},
    {"SelectedRowsWithGoneLastRow", Command::SelectedRows, {4, 1, 3}, {"d2/b.sfv", "d3/c.sfv"}, false},
    {"SelectedRowsEndingWithATakenRow", Command::SelectedRows, {0, 1}, {"d1/a.sfv", "d2/b.sfv"}, true},
};

// The row numbers in the case table refer to the order built here: 0 good, 1 bad, 2 gone, 3
// pending, 4 gone. The selection {4, 1, 3} therefore reads d2/b.sfv and d3/c.sfv and passes over
// row 4.
class RecheckRowsTest : public ::testing::TestWithParam<RowsCase> {
protected:
    // Rows 0 and 1 come from a real check and have results behind them, while rows 2 to 4 carry
    // nothing but a state. A recheck has to cope with both kinds in one summary.
    void SetUp() override
    {
        tree.write(QStringLiteral("d1/a.bin"), "aaa");
        tree.write(QStringLiteral("d1/a.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
        tree.write(QStringLiteral("d2/b.bin"), "bbb");
        // The digest must not fit "bbb". With a matching one, row 1 would come out good and the
        // failed-rows case would have nothing to take up.
        tree.write(QStringLiteral("d2/b.sfv"), wrongLine(ecsSFV, QStringLiteral("b.bin")));
        tree.write(QStringLiteral("d3/c.bin"), "ccc");
        tree.write(QStringLiteral("d3/c.sfv"), checksumLine(ecsSFV, QStringLiteral("c.bin"), "ccc"));
        // d3/c.sfv is on disk but left out here, so that it can enter the summary below as a
        // pending row without results.
        h.check({tree.path(QStringLiteral("d1/a.sfv")), tree.path(QStringLiteral("d2/b.sfv"))});
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // otherwise work with row numbers that no longer fit the table.
        ASSERT_EQ(h.summary.rowCount(), 2);
        ASSERT_EQ(h.summary.row(0).StateIndex, eliFolderGood);
        ASSERT_EQ(h.summary.row(1).StateIndex, eliFolderBad);
        // Neither gone1 nor gone2 is ever created in the tree, so the state of these rows agrees
        // with the disk.
        addRow(h, tree.path(QStringLiteral("gone1/x.sfv")), eliFolderGone);
        addRow(h, tree.path(QStringLiteral("d3/c.sfv")), eliPending);
        addRow(h, tree.path(QStringLiteral("gone2/y.sfv")), eliFolderGone);
        ASSERT_EQ(h.summary.rowCount(), 5);
        // The preparing check has left its own calls and rows. Kept, they would put d1/a.sfv and
        // d2/b.sfv into the parsed files a second time and raise the number of "running 1" calls.
        h.host.calls.clear();
        h.log.clear();
    }

    void run(const RowsCase& c)
    {
        h.engine.setOptions(h.options);
        switch (c.command) {
        case Command::AllRows: h.engine.recheckAllRows(false); break;
        case Command::Existence: h.engine.recheckAllRows(true); break;
        case Command::FailedRows: h.engine.recheckFailedRows(); break;
        case Command::SelectedRows: h.engine.recheckSelectedRows(c.selected, false); break;
        }
    }

    // Declared before the harness and therefore destroyed after it, so the tree outlives the
    // engine that works on its files.
    TestTree tree;
    EngineHarness h;
};

// Runs one command and checks three things: which lists were read and in what order, that no
// running or recheck flag stays set, and what the log and the host were told at the end.
TEST_P(RecheckRowsTest, TakesUpTheRowsAndEndsTheRun)
{
    const RowsCase& c = GetParam();
    run(c);
    QStringList expected;
    for (const char* rel : c.taken)
        expected.append(tree.path(QString::fromLatin1(rel)));
    EXPECT_EQ(parsedFiles(h), expected);
    EXPECT_FALSE(h.engine.Running());
    // Both flags live outside the harness, so a value left set here would carry over into whatever
    // test runs next in the same process.
    EXPECT_FALSE(bSummaryRecheck);
    EXPECT_FALSE(bRecheckAllRows);
    // Comparing with the flag checks both directions: the mark has to be there when the case says
    // so and has to be missing otherwise.
    EXPECT_EQ(h.log.rowCount() > 0 && h.findRow(QStringLiteral("Finished!")) >= 0, c.finished);
    EXPECT_EQ(countRows(h, QStringLiteral("Result (Total)")), c.finished ? 1 : 0);
    // Only the first call of the request starts the run; the commands that
    // enter the running state themselves do so once more before it.
    const bool ownStart = c.command == Command::FailedRows || c.command == Command::SelectedRows;
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("running 1")).size(), ownStart ? 2 : 1);
    // Nothing may reach the host after the caption update, so it has to stand behind all "running"
    // calls.
    EXPECT_EQ(h.host.calls.last(), QStringLiteral("caption"));
}

// The lambda turns the case name into the last part of the test name, as in
// Rows/RecheckRowsTest.TakesUpTheRowsAndEndsTheRun/FailedRowsOnly. Names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RecheckRowsTest, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// a.bin good and b.bin damaged, both listed in x.sfv, checked as a folder.
void checkTreeWithADamagedFile(const TestTree& tree, EngineHarness& h)
{
    // The list holds the digest of "bbb" for b.bin while the file says "damaged", so one entry
    // passes and one fails. Callers repair the file later by writing "bbb".
    tree.write(QStringLiteral("a.bin"), "aaa");
    tree.write(QStringLiteral("b.bin"), "damaged");
    tree.write(QStringLiteral("x.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa")
                                            + checksumLine(ecsSFV, QStringLiteral("b.bin"), "bbb"));
    h.check({tree.path()});
}

// The content of a.bin does not fit its digest, so the first check counts one bad file. Hashing
// again would keep that count at 1, and only a run that looks for the file alone brings it to 0.
TEST(RecheckRows, ExistenceOnlyHashesNothing)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("a.bin"), "changed");
    tree.write(QStringLiteral("a.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    h.check({tree.path(QStringLiteral("a.sfv"))});
    ASSERT_EQ(h.entry(0).iBadFiles, 1);
    h.engine.recheckAllRows(true);
    EXPECT_GE(h.findRow(QStringLiteral("File a.bin Exists ...")), 0);
    EXPECT_EQ(h.entry(0).iBadFiles, 0);
    EXPECT_EQ(h.entry(0).sBadFilenames, QStringList());
}

// A file repaired after a check must never stay on a bad-file list, where
// "Delete All Bad Files" would put it into the trash.
TEST(RecheckRows, RepairedFileLeavesEveryBadList)
{
    // The loop at the end calls the real delete function, so the trash location is set up and
    // confirmed before any file is written.
    ScopedTrashHome trashHome;
    ASSERT_TRUE(trashHome.isValid());
    TestTree tree;
    EngineHarness h;
    checkTreeWithADamagedFile(tree, h);
    // Without b.bin on the list at this point, the empty lists further down would prove nothing.
    ASSERT_EQ(h.entry(0).sBadFilenames, QStringList{tree.path(QStringLiteral("b.bin"))});
    tree.write(QStringLiteral("b.bin"), "bbb");

    // Walks every entry of the shared results, not just entry 0, because a stale name could sit in
    // any of them. Empty names are left out, so only real paths count as leftovers.
    const auto badNames = [] {
        QStringList names;
        for (int i = 0; i < RunResults.iaFileLen; ++i) {
            for (const QString& name : RunResults.Content[static_cast<std::size_t>(i)].sBadFilenames) {
                if (!name.isEmpty())
                    names.append(name);
            }
        }
        return names;
    };
    // The three rechecks run on top of each other, each starting from the results the one before
    // has left. The text after each expectation tells which step left a name behind.
    h.engine.recheckSelectedRows({0}, false);
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(badNames(), QStringList()) << "after the selected rows";
    h.engine.recheckSelectedRows({0}, false);
    EXPECT_EQ(badNames(), QStringList()) << "after a second narrowing";
    h.engine.recheckAllRows(false);
    EXPECT_EQ(badNames(), QStringList()) << "after all rows";

    // "Delete All Bad Files" takes every name of every entry.
    for (const QString& name : badNames())
        RecycleBinDelete(name, false);
    // With no names left the loop deletes nothing. A leftover name would show twice: b.bin missing
    // from the tree and present in the trash.
    EXPECT_TRUE(tree.exists(QStringLiteral("b.bin")));
    EXPECT_FALSE(QFileInfo::exists(trashHome.trashedFile(QStringLiteral("b.bin"))));
}

// After the repair a.bin is carried over by its earlier good result and only b.bin is hashed. The
// total of 2 good files is thus one kept plus one new, and the row turns from bad to good.
TEST(RecheckRows, FailedRowsHashOnlyWhatFailedAndKeepTheRestGood)
{
    TestTree tree;
    EngineHarness h;
    checkTreeWithADamagedFile(tree, h);
    ASSERT_EQ(h.summary.row(0).StateIndex, eliFolderBad);
    tree.write(QStringLiteral("b.bin"), "bbb");
    h.engine.recheckFailedRows();
    EXPECT_GE(h.findRow(QStringLiteral("Checking File a.bin Skipped, Since The Previous Check Already Reported A Good "
                                       "Status!")),
              0);
    // The skipped file keeps its place in the numbering, so b.bin is reported as 2 of 2. A "(1/2)
    // a.bin" verdict would mean that a.bin had been hashed after all.
    EXPECT_GE(h.findRow(QStringLiteral("- OK - (2/2) b.bin")), 0);
    EXPECT_EQ(h.findRow(QStringLiteral("- OK - (1/2) a.bin")), -1);
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(h.summary.row(0).StateIndex, eliFolderGood);
}

// Of the four lists under f/, two are read: one.SFV, whose upper-case ending still counts, and
// a.md5. The second SFV list and the one in the subfolder are left alone.
TEST(RecheckRows, FolderRowTakesUpTheFirstFileOfEachEnabledType)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("f/a.bin"), "aaa");
    tree.write(QStringLiteral("f/one.SFV"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    tree.write(QStringLiteral("f/two.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    tree.write(QStringLiteral("f/a.md5"), checksumLine(ecsMD5, QStringLiteral("a.bin"), "aaa"));
    // This list names a file that does not exist and only serves as bait: a recheck that went into
    // subfolders would raise the count of parsed lists from 2 to 3.
    tree.write(QStringLiteral("f/sub/b.sfv"), "b.bin 00000000\n");
    tree.mkdir(QStringLiteral("empty"));
    addRow(h, tree.path(QStringLiteral("f/")), eliPending);
    addRow(h, tree.path(QStringLiteral("empty/")), eliPending);
    h.engine.setOptions(h.options);
    h.engine.recheckSelectedRows({0, 1}, false);
    // The searched text stops before the type name, so SFV and MD5 rows are counted together.
    EXPECT_EQ(countRows(h, QStringLiteral("Parsing The Following")), 2);
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following SFV: ") + tree.path(QStringLiteral("f/one.SFV"))),
              0);
    EXPECT_GE(h.findRow(QStringLiteral("Parsing The Following MD5: ") + tree.path(QStringLiteral("f/a.md5"))), 0);
    EXPECT_GE(h.findRow(QStringLiteral(" No Files Found, Seems There's Nothing To Do!")), 0);
    // Holds the folder of the last row taken up, which is the empty one, even though nothing was
    // found in it.
    EXPECT_EQ(sPendingAddItem, tree.path(QStringLiteral("empty/")));
    EXPECT_FALSE(h.engine.Running());
}

struct SingleFileCase {
    const char* name;
    const char* file;
    const char* verdict;  // the start of the verdict row; nullptr: no verdict
};

void PrintTo(const SingleFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// The numbering is 1/1 in both verdicts because the request is narrowed to a single file. The
// first case needs the entry of two.sfv, the second a file that is overwritten after the check.
const SingleFileCase kSingleFileCases[] = {
    {"ListedInTheSecondFile", "b.bin", "- OK - (1/1) b.bin (CRC "},
    {"ChangedSinceTheCheck", "a.bin", "- ERROR - (1/1) a.bin (CRC "},
    {"ListedByNobody", "c.bin", nullptr},
    {"NamedOnlyByAComment", "d.bin", nullptr},
};

class SingleFileRecheckTest : public ::testing::TestWithParam<SingleFileCase> {};

TEST_P(SingleFileRecheckTest, UsesTheEntryThatListsTheFile)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("a.bin"), "aaa");
    tree.write(QStringLiteral("b.bin"), "bbb");
    tree.write(QStringLiteral("c.bin"), "ccc");
    tree.write(QStringLiteral("d.bin"), "ddd");
    // The comment line carries the correct checksum of d.bin. Code that took it for an entry would
    // report "- OK -" and fail the case that expects no verdict.
    tree.write(QStringLiteral("one.sfv"), "; d.bin " + crc32Of("ddd").toLatin1() + "\n"
                                              + checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    tree.write(QStringLiteral("two.sfv"), checksumLine(ecsSFV, QStringLiteral("b.bin"), "bbb"));
    h.check({tree.path()});
    // Both lists must have an entry of their own, or finding b.bin would not show that the search
    // goes beyond the first one.
    ASSERT_EQ(RunResults.iaFileLen, 2);
    tree.write(QStringLiteral("a.bin"), "changed");
    // The folder check has already logged verdicts for a.bin and b.bin. Only rows from this index
    // on belong to the recheck.
    const int before = h.log.rowCount();

    h.engine.recheckLoggedFile(tree.path(QString::fromLatin1(GetParam().file)));
    const char* verdict = GetParam().verdict;
    int found = -1;
    for (int i = before; i < h.log.rowCount(); ++i) {
        if (verdict && h.log.row(i).text.startsWith(QString::fromLatin1(verdict)))
            found = i;
        EXPECT_FALSE(!verdict && (h.log.row(i).text.startsWith(QStringLiteral("- OK -"))
                                  || h.log.row(i).text.startsWith(QStringLiteral("- ERROR -"))))
            << h.log.row(i).text.toStdString();
    }
    if (verdict) {
        EXPECT_GE(found, 0);
    } else {
        // Fatal, because the next line reads the row at this index. The message has to be the only
        // row added.
        ASSERT_EQ(h.log.rowCount(), before + 1);
        EXPECT_EQ(h.log.row(before).text, QStringLiteral("Nothing To Check!"));
    }
    EXPECT_FALSE(h.engine.Running());
}

INSTANTIATE_TEST_SUITE_P(Files, SingleFileRecheckTest, ::testing::ValuesIn(kSingleFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first check reads x.sfv alone, yet the item kept for a rescan is its folder. Rescanning
// therefore also finds sub/other.sfv, which the first check never touched.
TEST(Rescan, AfterASingleChecksumFileWalksItsFolderTree)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("a.bin"), "aaa");
    tree.write(QStringLiteral("x.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    tree.write(QStringLiteral("sub/other.bin"), "ooo");
    tree.write(QStringLiteral("sub/other.sfv"), checksumLine(ecsSFV, QStringLiteral("other.bin"), "ooo"));
    h.check({tree.path(QStringLiteral("x.sfv"))});
    EXPECT_EQ(parsedFiles(h), QStringList{tree.path(QStringLiteral("x.sfv"))});
    EXPECT_EQ(h.engine.rescanItem(), tree.path());
    h.engine.rescanLastItem();
    // x.sfv appears once although it has been read twice, so the log holds only the rows of the
    // rescan at this point.
    EXPECT_EQ(parsedFiles(h),
              (QStringList{tree.path(QStringLiteral("x.sfv")), tree.path(QStringLiteral("sub/other.sfv"))}));
    EXPECT_FALSE(h.engine.Running());
}

// Each file fails in its own way if the results of the first check are reused: a.bin would be
// compared with the digest of "aaa", and b.bin would not be listed at all.
TEST(SingleFileRecheck, ReadsTheChecksumFileAsItStandsNow)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("a.bin"), "aaa");
    tree.write(QStringLiteral("b.bin"), "bbb");
    tree.write(QStringLiteral("one.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "aaa"));
    h.check({tree.path()});
    ASSERT_EQ(RunResults.iaFileLen, 1);
    // Edited since the check: a.bin with a new digest, b.bin newly listed.
    tree.write(QStringLiteral("a.bin"), "new");
    tree.write(QStringLiteral("one.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "new")
                                              + checksumLine(ecsSFV, QStringLiteral("b.bin"), "bbb"));
    for (const char* file : {"a.bin", "b.bin"}) {
        const int before = h.log.rowCount();
        h.engine.recheckLoggedFile(tree.path(QString::fromLatin1(file)));
        int ok = -1;
        for (int i = before; i < h.log.rowCount(); ++i) {
            if (h.log.row(i).text.startsWith(QStringLiteral("- OK - (1/1) ") + QString::fromLatin1(file)))
                ok = i;
        }
        EXPECT_GE(ok, 0) << file;
    }
}

// ---- Recheck of chosen entries ----

struct UnchosenCase {
    const char* name;
    const char* text;
    // One flag per entry, not per line. "; a.txt" is a comment, so the case with three lines has
    // two flags.
    std::vector<bool> checked;
    QStringList expected;
};

void PrintTo(const UnchosenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Comments stay only while nothing is checked. The name cases guard against matching by substring:
// "a.txt" is the end of "data.txt", and "a" occurs in the checksum "1a111111", yet both of those
// lines must remain.
const UnchosenCase kUnchosenCases[] = {
    {"AllChecked", "a.txt 11111111\ndata.txt 22222222\n", {true, true}, {}},
    {"NoneCheckedKeepsEveryLine", "; note\na.txt 11111111\n", {false}, {"; note", "a.txt 11111111"}},
    {"NameThatEndsAnother", "a.txt 11111111\ndata.txt 22222222\n", {true, false}, {"data.txt 22222222"}},
    {"CommentLinesGoWithAChoice", "; a.txt\nb.txt 11111111\nc.txt 22222222\n", {true, false},
     {"c.txt 22222222"}},
    {"NameInsideACrc", "a 11111111\nb.txt 1a111111\n", {true, false}, {"b.txt 1a111111"}},
};

class UnchosenLinesTest : public ::testing::TestWithParam<UnchosenCase> {};

TEST_P(UnchosenLinesTest, LeavesOutExactlyTheUncheckedEntries)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("x.sfv"), GetParam().text);
    const ChosenEntriesList list = loadChosenEntries(tree.path(QStringLiteral("x.sfv")));
    ASSERT_EQ(list.type, ecsSFV);
    // The flags are matched to entries by position, so the sizes must agree before unchosenLines
    // is called.
    ASSERT_EQ(list.entries.size(), GetParam().checked.size());
    EXPECT_EQ(unchosenLines(list, GetParam().checked), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, UnchosenLinesTest, ::testing::ValuesIn(kUnchosenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first line has a value but no name after the blank. It is dropped on loading, so the flags
// of a caller start at a.txt.
TEST(ChosenEntries, EntryWithoutANameIsNotOffered)
{
    TestTree tree;
    EngineHarness h;
    tree.write(QStringLiteral("x.md5"), "0 \n" + checksumLine(ecsMD5, QStringLiteral("a.txt"), "a"));
    const ChosenEntriesList list = loadChosenEntries(tree.path(QStringLiteral("x.md5")));
    ASSERT_EQ(list.type, ecsMD5);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, QStringLiteral("a.txt"));
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;  // of the checksum file
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes the byte order mark FF FE and then each code unit with its low byte first: U+00E9 becomes
// E9 00.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// The accented letter is what tells the encodings apart: two bytes in UTF-8, one in Windows-1252.
// It has to be defined above the case table, since objects in one source file are initialised from
// top to bottom.
const QString kChosenText = QStringLiteral("; made for a test\r\n") + QString::fromUtf8("caf\xC3\xA9.txt ")
                            + crc32Of("cafe") + QStringLiteral("\r\ndata.txt ") + crc32Of("data")
                            + QStringLiteral("\r\nother.txt ") + crc32Of("other") + QStringLiteral("\r\n");

// toLatin1 serves for Windows-1252 because both encode the characters of this text alike. The last
// case has the bytes of the first; what differs is the file name, which the test picks by the case
// name.
const EncodingCase kEncodingCases[] = {
    {"Utf8", kChosenText.toUtf8()},
    {"Utf16", utf16le(kChosenText)},
    {"Windows1252", kChosenText.toLatin1()},
    {"UpperCaseExtension", kChosenText.toUtf8()},
};

class ChosenEntriesRecheckTest : public ::testing::TestWithParam<EncodingCase> {};

// Three entries pass the full check, then data.txt is unchecked. The flags are true, false, true,
// one line is left unchosen, and the recheck must report exactly two good files.
TEST_P(ChosenEntriesRecheckTest, HashesOnlyTheCheckedEntries)
{
    TestTree tree;
    EngineHarness h;
    const QString name = std::string(GetParam().name) == "UpperCaseExtension" ? QStringLiteral("x.SFV")
                                                                               : QStringLiteral("x.sfv");
    tree.write(QString::fromUtf8("caf\xC3\xA9.txt"), "cafe");
    tree.write(QStringLiteral("data.txt"), "data");
    tree.write(QStringLiteral("other.txt"), "other");
    tree.write(name, GetParam().bytes);
    h.check({tree.path(name)});
    ASSERT_EQ(h.entry(0).iOKFiles, 3);

    const ChosenEntriesList list = loadChosenEntries(tree.path(name));
    ASSERT_EQ(list.type, ecsSFV);
    ASSERT_EQ(list.entries.size(), 3u);
    std::vector<bool> checked;
    for (const ChosenEntry& entry : list.entries)
        checked.push_back(entry.name != QStringLiteral("data.txt"));
    const QStringList unchosen = unchosenLines(list, checked);
    // The full check has logged data.txt too. Clearing the log makes the search for that name
    // speak for the recheck alone.
    h.log.clear();
    h.engine.recheckChosenEntries(0, unchosen);
    EXPECT_EQ(countRows(h, QStringLiteral("- OK - (")), 2);
    EXPECT_EQ(h.findRow(QStringLiteral("data.txt")), -1);
    EXPECT_GE(h.findRow(QString::fromUtf8("caf\xC3\xA9.txt (CRC")), 0);
    EXPECT_GE(h.findRow(QStringLiteral("other.txt (CRC")), 0);
    // The choice must be dropped when the run ends, so that it does not carry over into a later
    // one.
    EXPECT_EQ(h.engine.tsChoseFilesCheckList, nullptr);
    // The choice is applied without touching the list on disk: encoding, line ends and comment
    // stay byte for byte the same.
    EXPECT_EQ(tree.read(name), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ChosenEntriesRecheckTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
