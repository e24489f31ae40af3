// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of the headless runner: the program as checks from
// outside the project use it.
#include "engineharness.h"
#include "testtree.h"

#include "enginetexts.h"
#include "languagetable.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>

namespace {

struct RunOutput {
    // Stays -1 when the program could not be started, crashed or ran out of time. The tests expect
    // 0 to 3 or 64, so a run that broke down can't pass for one of them.
    int exitCode = -1;
    QStringList lines;
    QString errors;  // what went to stderr

    // The tab is made part of the prefix, so a line is found by its whole first field: "LOG" would
    // not match a line starting "LOGX".
    QStringList linesStartingWith(const QString& kind) const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(kind + u'\t'))
                found << line;
        }
        return found;
    }

    // Looks for the text anywhere in the line, so it may also be found in the path field at the
    // end. A test that expects false therefore rules out both the message and the path.
    bool hasLog(const QString& part) const
    {
        for (const QString& line : linesStartingWith(QStringLiteral("LOG"))) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};

// With home set, HOME and XDG_DATA_HOME point there, and so does the trash.
RunOutput runCheck(const QStringList& arguments, const QString& workingDirectory = QString(),
                   const QString& home = QString())
{
    QProcess process;
    // An empty name leaves the child in the folder the test itself runs in.
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (!home.isEmpty()) {
        // setProcessEnvironment() replaces the whole environment, so the new one starts as a copy
        // of the current one. Starting from an empty one would take PATH and the rest away from
        // the program.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        // An XDG_DATA_HOME inherited from the user's session would win over HOME, and files thrown
        // away in a test would land in the real trash. With both set, the tests can look for
        // .local/share/Trash below home.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        process.setProcessEnvironment(environment);
    }
    // The arguments go to the program as a list and pass through no shell, so blanks, backslashes
    // and "*" in them arrive unchanged.
    process.start(QStringLiteral(ZANDEL_CHECK_BINARY), arguments);
    RunOutput out;
    // Two minutes is the limit for one run. waitForFinished() also returns false when the program
    // could not be started, and after a crash exitCode() has no meaning, so both conditions must
    // hold before it is read. If the program still runs at this return, the destructor of QProcess
    // kills it.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return out;
    out.exitCode = process.exitCode();
    // The line feed that ends the output would give an empty last element, which SkipEmptyParts
    // drops. Tabs are left in place, so a LOG line whose path is empty still ends in its tab.
    out.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    out.errors = QString::fromUtf8(process.readAllStandardError());
    return out;
}

struct OutcomeCase {
    const char* name;
    const char* sfv;  // beside a.bin ("abc"); empty for no checksum file
    int exitCode;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The statuses add up: 1 for a warning, 2 for an error. In the last row b.bin is missing (2) and
// "broken" is no complete entry (1), which gives 3. The second row has only the short CRC "3524"
// to complain about, so it ends with 1.
const OutcomeCase kOutcomes[] = {
    {"AllGood", "a.bin 352441C2\n", 0},
    {"IncompleteLineWarns", "a.bin 352441C2\na.bin 3524\n", 1},
    {"NothingFoundWarns", "", 1},
    {"BadFileIsAnError", "a.bin 00000000\n", 2},
    {"MissingFileIsAnError", "a.bin 352441C2\nb.bin 352441C2\n", 2},
    {"WarningAndError", "a.bin 352441C2\nb.bin 352441C2\nbroken\n", 3},
};

class ZandelCheckOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ZandelCheckOutcomeTest, ExitStatusFollowsTheOutcome)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    // Looks at the first character: an empty text writes no x.sfv at all. That differs from an
    // x.sfv without entries, which is an error with status 2 in the verdict cases below, while a
    // folder with no checksum file is a warning with status 1.
    if (*GetParam().sfv)
        tree.write(QStringLiteral("x.sfv"), GetParam().sfv);
    const RunOutput out = runCheck({tree.path()});
    EXPECT_EQ(out.exitCode, GetParam().exitCode);
}

// The lambda makes the row's name the last part of the test name. GoogleTest accepts only names
// that are unique in the suite and made of letters, digits and underscores, so new rows must keep
// to that.
INSTANTIATE_TEST_SUITE_P(Outcomes, ZandelCheckOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// Every verdict means what it says: the exit status and the "Result (Total)"
// line tell the same, and "- OK -" only when every listed file was compared
// and found good. Files a.bin, b.bin, "My Data 1.bin", "c d.bin" and
// sub/Deep One.BIN, each "abc" (CRC 352441C2), lie beside the checksum file.
struct VerdictCase {
    const char* name;
    // A QByteArray, since one of the rows is put together at run time from kAbcSha256.
    QByteArray list;  // x.sfv, or with a name ending ".sha256" that file
    const char* listName;
    int exitCode;
    // Compared from the first character of the text field on. The warning rows start with a blank,
    // so they fail as soon as "- OK -" or "- ERROR -" stands in front of "Result".
    const char* totalStart;  // how the "Result (Total)" line starts
    // The number in the third field of the LOG line. The rows expect 5 beside "- OK -", 7 beside
    // "- ERROR -" and 1 where neither word is shown.
    int totalImage;
    const char* logged;      // a row that must be logged, or empty
};

void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}

// The SHA-256 digest of "abc". It has to be defined above kVerdicts, because objects in one source
// file are initialized in the order of their definitions and a row of that table uses its value.
const QByteArray kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// "sub\Deep One.BIN" shows that a backslash in a list separates folders; its log row has just the
// file name. The row with the tagged SHA256 line gets status 3: 1 for the line that could not be
// taken plus 2 because nothing was left to check. A list with just a comment has no such line and
// gets 2.
const VerdictCase kVerdicts[] = {
    {"AllGood", "a.bin 352441C2\n", "x.sfv", 0, "- OK - Result (Total): 1 GOOD", 5, ""},
    {"QuotedNamesAreChecked",
     "a.bin 352441C2\nb.bin 352441C2\n\"My Data 1.bin\" 352441C2\n\"sub\\Deep One.BIN\"  352441C2\n"
     "\"c d.bin\" 352441C2\n",
     "x.sfv", 0, "- OK - Result (Total): 5 GOOD", 5, "/5) Deep One.BIN (CRC 352441C2)"},
    {"WrongQuotedNameIsBad", "a.bin 352441C2\n\"My Data 1.bin\" 00000000\n", "x.sfv", 2,
     "- ERROR - Result (Total): 1 GOOD file(s), 1 BAD", 7, "My Data 1.bin (CRC 352441C2 [TargetFile] <> 00000000"},
    {"QuoteInsideQuotedNameWarns", "a.bin 352441C2\n\"My \"Data\" 1.bin\" 00000000\n", "x.sfv", 1,
     " Result (Total): 1 GOOD", 1, "Found An Incomplete Line"},
    {"UnterminatedQuoteWarns", "a.bin 352441C2\n\"My Data 1.bin 00000000\n", "x.sfv", 1, " Result (Total): 1 GOOD", 1,
     "Found An Incomplete Line"},
    {"IncompleteLineBesideGoodOnesWarns", "a.bin 352441C2\na.bin 3524\n", "x.sfv", 1, " Result (Total): 1 GOOD", 1,
     "Found An Incomplete Line"},
    {"OnlyIncompleteLinesAreAnError", "SHA256 (a.bin) = " + kAbcSha256 + "\n", "x.sha256", 3,
     "- ERROR - Result (Total): 0 GOOD", 7, "Nothing To Check!"},
    {"EmptyChecksumFileIsAnError", "; nothing\n", "x.sfv", 2, "- ERROR - Result (Total): 0 GOOD", 7,
     "Nothing To Check!"},
};

class ZandelCheckVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ZandelCheckVerdictTest, TotalLineAndExitStatusAgree)
{
    const VerdictCase& c = GetParam();
    TestTree tree;
    // All five files are written for every row, though most rows list fewer. "AllGood" lists a.bin
    // alone and still expects status 0 and "1 GOOD", so files on disk that no list names don't
    // change the verdict.
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("b.bin"), "abc");
    tree.write(QStringLiteral("My Data 1.bin"), "abc");
    tree.write(QStringLiteral("c d.bin"), "abc");
    tree.write(QStringLiteral("sub/Deep One.BIN"), "abc");
    tree.write(QString::fromLatin1(c.listName), c.list);
    const RunOutput out = runCheck({tree.path()});
    EXPECT_EQ(out.exitCode, c.exitCode);
    // Builds the line up to where the row's text stops, for example "LOG, add, 5, - OK - Result
    // (Total): 1 GOOD" with tabs between the fields. What follows, such as further counts, is left
    // open by startsWith().
    const QString total = QStringLiteral("LOG\tadd\t") + QString::number(c.totalImage) + u'\t'
                          + QString::fromUtf8(c.totalStart);
    // Action, image number and text have to stand in one and the same line. If no line fits, the
    // whole output is printed with the failure.
    EXPECT_TRUE(std::any_of(out.lines.cbegin(), out.lines.cend(),
                            [&total](const QString& line) { return line.startsWith(total); }))
        << out.lines.join(u'\n').toStdString();
    // Rows with an empty text ask for no further log line.
    if (*c.logged)
        EXPECT_TRUE(out.hasLog(QString::fromUtf8(c.logged))) << out.lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ZandelCheckVerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return std::string(info.param.name); });

// A path that names nothing is named on stderr and makes the run fail; the
// other paths are checked all the same.
struct MissingPathCase {
    const char* name;
    QStringList paths;  // relative to the tree, which holds good/ with a good x.sfv
    int exitCode;
    // The whole of stderr, compared exactly. An empty string thus demands that nothing at all was
    // written there.
    QString errors;
    bool goodChecked;
};

void PrintTo(const MissingPathCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each message repeats the path as it was given, and two messages come in the order of the
// arguments. In the third row the good file stands between the two missing ones, so neither the
// first nor the last failure may end the run early.
const MissingPathCase kMissingPaths[] = {
    {"OnlyPathMissing", {QStringLiteral("nope")}, 2,
     QStringLiteral("zandel-check: nope: No such file or directory\n"), false},
    {"TypoBesideGoodFolder", {QStringLiteral("good"), QStringLiteral("typo")}, 2,
     QStringLiteral("zandel-check: typo: No such file or directory\n"), true},
    {"TwoMissingAroundGoodFile", {QStringLiteral("gone/x.sfv"), QStringLiteral("good/x.sfv"), QStringLiteral("nope")}, 2,
     QStringLiteral("zandel-check: gone/x.sfv: No such file or directory\nzandel-check: nope: No such file or directory\n"),
     true},
    {"AllThere", {QStringLiteral("good")}, 0, QString(), true},
};

class ZandelCheckMissingPathTest : public ::testing::TestWithParam<MissingPathCase> {};

TEST_P(ZandelCheckMissingPathTest, IsNamedAndFailsTheRun)
{
    const MissingPathCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("good/a.bin"), "abc");
    tree.write(QStringLiteral("good/x.sfv"), "a.bin 352441C2\n");
    // The tree is made the working directory, so that the relative paths of the table lead into it
    // and appear on stderr without the temporary folder in front.
    const RunOutput out = runCheck(c.paths, tree.path());
    EXPECT_EQ(out.exitCode, c.exitCode);
    EXPECT_EQ(out.errors, c.errors);
    // Compares two booleans, so the row with goodChecked false also fails if the good file was
    // checked although it was not asked for.
    EXPECT_EQ(out.hasLog(QStringLiteral("- OK - (1/1) a.bin")), c.goodChecked);
}

INSTANTIATE_TEST_SUITE_P(Paths, ZandelCheckMissingPathTest, ::testing::ValuesIn(kMissingPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZandelCheckTest, HelpDocumentsTheExitStatusesOnStdout)
{
    // Uses QProcess directly, because runCheck() drops empty lines and waits longer than printing
    // a help text should take.
    QProcess process;
    process.start(QStringLiteral(ZANDEL_CHECK_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    EXPECT_TRUE(help.startsWith(QStringLiteral("usage: zandel-check")));
    // The blanks around the numbers belong to what is searched. They tie the match to the table of
    // statuses, where a bare "2" could be found inside some other number or word.
    for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  ", "  64 "})
        EXPECT_TRUE(help.contains(QString::fromLatin1(status))) << status;
    EXPECT_TRUE(help.contains(QStringLiteral("does not exist")));

    // The same object can be started again because the first run is known to have ended; start()
    // on a running QProcess does nothing but warn.
    process.start(QStringLiteral(ZANDEL_CHECK_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith(QStringLiteral("zandel-check ")));
}

struct UncheckedEntryCase {
    const char* name;
    const char* file;
    QByteArray text;  // lists a.bin ("abc") correctly, and b.bin (corrupt) in a way that is never checked
};

void PrintTo(const UncheckedEntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// The NUL is appended as a single character, since a QByteArray made from a plain literal ends at
// the first NUL and the second entry would be lost. The other rows vary the layout of the second
// line: a tagged line, a backslash before the digest, or one blank where the first line has a
// blank and an asterisk.
const UncheckedEntryCase kUncheckedEntries[] = {
    {"NulBeforeSecondEntry", "x.md5",
     QByteArray("900150983cd24fb0d6963f7d28e17f72 *a.bin\n") + '\0' + "00000000000000000000000000000000 *b.bin\n"},
    {"TaggedLine", "x.md5", "900150983cd24fb0d6963f7d28e17f72 *a.bin\nMD5 (b.bin) = 00000000000000000000000000000000\n"},
    {"EscapedLine", "x.sha1",
     "a9993e364706816aba3e25717850c26c9cd0d89d *a.bin\n\\0000000000000000000000000000000000000000  b.bin\n"},
    {"TaggedSfvLine", "x.sfv", "a.bin 352441C2\nCRC32 (b.bin) = 00000000\n"},
    {"DigestWithOneBlank", "x.sha256",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad *a.bin\n"
     "0000000000000000000000000000000000000000000000000000000000000000 b.bin\n"},
};

class ZandelCheckUncheckedEntryTest : public ::testing::TestWithParam<UncheckedEntryCase> {};

// An entry the reader could not take must keep the run from ending all good,
// and stripping must leave the file as it was.
TEST_P(ZandelCheckUncheckedEntryTest, WarnsAndKeepsTheChecksumFile)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    // The content does not fit the digest listed for b.bin. If the entry were compared after all,
    // the run would report a bad file and end with 2 instead of 1.
    tree.write(QStringLiteral("b.bin"), "corrupt");
    // The file name decides the comment sign put in front: ";" for an SFV file and "#" for the
    // hash lists.
    const QString list = QString::fromLatin1(GetParam().file);
    // A comment, so that a strip has something to remove.
    const QByteArray text = (list.endsWith(QStringLiteral(".sfv")) ? "; c\n" : "# c\n") + GetParam().text;
    tree.write(list, text);
    const RunOutput out = runCheck({QStringLiteral("--set"), QStringLiteral("Options/cbStripComments=1"), tree.path()});
    EXPECT_EQ(out.exitCode, 1);
    // Compares every byte, the NUL included. Stripping the comment, or writing back just the
    // entries that were understood, would show up here and would lose the line that was not
    // checked.
    EXPECT_EQ(tree.read(list), text);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ZandelCheckUncheckedEntryTest, ::testing::ValuesIn(kUncheckedEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZandelCheckTest, PrintsLogSummaryAndBadMissingLines)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("tab\there.bin"), "x");
    // One file for each result: a.bin is good, the name with a real tab in it is bad, and c.bin
    // does not exist. Bad and missing files both count as errors, so the status is 2 and not more.
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\ntab\there.bin 00000000\nc.bin 11111111\n");
    const RunOutput out = runCheck({tree.path()});
    ASSERT_EQ(out.exitCode, 2);

    const QStringList log = out.linesStartingWith(QStringLiteral("LOG"));
    ASSERT_FALSE(log.isEmpty());
    // A LOG line has five fields: the kind, the action, an image number, the text and a path. Rows
    // that belong to no file have an empty path, which is why this one ends in a tab.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("LOG\tadd\t2\tZandel v")));
    EXPECT_TRUE(log.first().endsWith(QStringLiteral(" Starting ... Press ESC To Cancel!\t")));
    // Five parts mean exactly four tabs. If the tab in the bad file's name were written as it is,
    // that line would split into more.
    for (const QString& line : log)
        EXPECT_EQ(line.split(u'\t').size(), 5) << line.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("LOG\treplace\t12\tCounting Files: 1 Checksum/Hash File(s) Found.\t")));
    EXPECT_TRUE(log.contains(QStringLiteral("LOG\treplace\t3\t- OK - (1/3) a.bin (CRC 352441C2)\t")
                             + tree.path(QStringLiteral("a.bin"))));
    // The name is listed second but is counted as file 3 of 3, so the numbers don't follow the
    // order of the list. In the C++ literal "\\t" stands for a backslash and a "t", the escaped
    // form of the tab.
    EXPECT_TRUE(out.hasLog(QStringLiteral("(3/3) tab\\there.bin (CRC")));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("LOG\tadd\t2\tFinished!")));

    const QStringList sum = out.linesStartingWith(QStringLiteral("SUM"));
    ASSERT_EQ(sum.size(), 1);
    const QStringList cells = sum.first().split(u'\t');
    // Cell 0 holds "SUM", so each model column lies one further to the right. This has to be an
    // ASSERT, because the lines below index into the list and a short line would make them read
    // past its end.
    ASSERT_EQ(cells.size(), 1 + SummaryModel::columnCountValue);
    EXPECT_EQ(cells[1 + SummaryModel::colFilepath], tree.path());
    EXPECT_EQ(cells[1 + SummaryModel::colFilename], QStringLiteral("x.sfv"));
    EXPECT_EQ(cells[1 + SummaryModel::colGood], QStringLiteral("1"));
    EXPECT_EQ(cells[1 + SummaryModel::colBad], QStringLiteral("1"));
    EXPECT_EQ(cells[1 + SummaryModel::colMissing], QStringLiteral("1"));

    const QStringList bmf = out.linesStartingWith(QStringLiteral("BMF"));
    // One row for the bad file and one for the missing file; the good a.bin gets none.
    ASSERT_EQ(bmf.size(), 2);
    for (const QString& line : bmf)
        EXPECT_EQ(line.split(u'\t').size(), 1 + BadMissingModel::columnCountValue);
    // Demands the complete line for the missing file: path, extension, an empty cell, the listed
    // checksum 11111111, the checksum file and the state. The two tabs in a row are the empty
    // cell.
    EXPECT_TRUE(bmf.contains(QStringLiteral("BMF\t") + tree.path(QStringLiteral("c.bin")) + QStringLiteral("\t.bin\t\t11111111\t")
                             + tree.path(QStringLiteral("x.sfv")) + QStringLiteral("\tMissing")));
}

// Every field of a LOG line is one tab-separated UTF-8 field, whatever the
// names hold: backslashes and control characters are escaped, other
// characters written as they are.
struct FieldCase {
    const char* name;
    const char* folder;  // UTF-8
    const char* file;    // UTF-8
    // The folder and file as the LOG line should show them; equal to the real names where nothing
    // needs escaping.
    const char* shownFolder;
    const char* shownFile;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

// Some literals are cut in two because a hex escape takes in every hex digit that follows. Without
// the cut, the "f" of "fung" would join "\xbc", and the "b" of "b.bin" would join "\x7f". A folder
// named a\b (three characters) is shown with its backslash doubled (four), a tab becomes backslash
// and "t", and the delete character becomes the four characters \x7F.
const FieldCase kFieldCases[] = {
    {"PlainAscii", "d", "plain.bin", "d", "plain.bin"},
    {"BackslashInFolder", "a\\b", "plain.bin", "a\\\\b", "plain.bin"},
    {"NonAscii", "d", "Pr\xc3\xbc" "fung.bin", "d", "Pr\xc3\xbc" "fung.bin"},
    {"NonAsciiWithTab", "\xc3\xa4", "\xc3\xbc\tx.bin", "\xc3\xa4", "\xc3\xbc\\tx.bin"},
    {"DeleteCharacter", "d", "a\x7f" "b.bin", "d", "a\\x7F" "b.bin"},
    {"BackslashAndNonAscii", "\xc3\xa9\\", "plain.bin", "\xc3\xa9\\\\", "plain.bin"},
};

class ZandelCheckFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ZandelCheckFieldTest, EscapesWhatWouldBreakTheLine)
{
    const FieldCase& c = GetParam();
    TestTree tree;
    const QString folder = QString::fromUtf8(c.folder);
    const QString file = QString::fromUtf8(c.file);
    tree.write(folder + u'/' + file, "abc");
    // The list holds the real name in UTF-8, without escapes. Escaping belongs to the output
    // alone, and a list with escaped names would lead to a missing file.
    tree.write(folder + QStringLiteral("/x.sfv"), QByteArray(c.file) + " 352441C2\n");
    // Passes the checksum file itself and not its folder, so the folder name with its special
    // characters also travels through the argument.
    const RunOutput out = runCheck({tree.path(folder + QStringLiteral("/x.sfv"))});
    ASSERT_EQ(out.exitCode, 0);

    // tree.path() ends in a slash, so the folder can follow directly. It is put in unescaped,
    // which holds as long as the temporary folder's own path has no backslash or control
    // character.
    const QString shownPath =
        tree.path() + QString::fromUtf8(c.shownFolder) + u'/' + QString::fromUtf8(c.shownFile);
    const QString shownFile = QString::fromUtf8(c.shownFile);
    const QStringList log = out.linesStartingWith(QStringLiteral("LOG"));
    // contains() on a list compares whole elements, so the text field and the path field must both
    // be right. The "Checking File" row and the result row below are built separately and both
    // have to be escaped.
    EXPECT_TRUE(log.contains(QStringLiteral("LOG\tadd\t12\t(1/1) Checking File ") + shownFile
                             + QStringLiteral(" ...\t") + shownPath));
    EXPECT_TRUE(log.contains(QStringLiteral("LOG\treplace\t3\t- OK - (1/1) ") + shownFile
                             + QStringLiteral(" (CRC 352441C2)\t") + shownPath));
    for (const QString& line : log)
        EXPECT_EQ(line.split(u'\t').size(), 5) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, ZandelCheckFieldTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZandelCheckTest, SettingsComeFromTheIniFileAndTheOverrides)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "corrupt");
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\n");
    tree.write(QStringLiteral("b.bin"), "abc");
    tree.write(QStringLiteral("y.md5"), "900150983cd24fb0d6963f7d28e17f72 *b.bin\n");
    // The settings lie in a tree of their own, so that the checked folder holds nothing but the
    // files of the test.
    TestTree settings;
    // The value 1 gives a bad file the additional ending ".bad", and Enabled=0 takes .md5 files
    // out of the run.
    settings.write(QStringLiteral("zandel.ini"), "[Options]\nrgHandlingBadFiles=1\n[.md5]\nEnabled=0\n");

    const RunOutput out = runCheck({QStringLiteral("--ini"), settings.path(QStringLiteral("zandel.ini")), tree.path()});
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_TRUE(tree.exists(QStringLiteral("a.bin.bad")));
    // With its type switched off, y.md5 shows up in no log line, neither in the text nor as a
    // path.
    EXPECT_FALSE(out.hasLog(QStringLiteral("y.md5")));

    // Both overrides contradict the ini file that is given with them, so the results below show
    // that --set wins over the file.
    const RunOutput overridden =
        runCheck({QStringLiteral("--ini"), settings.path(QStringLiteral("zandel.ini")), QStringLiteral("--set"),
                  QStringLiteral(".md5/Enabled=1"), QStringLiteral("--set"), QStringLiteral("Options/rgHandlingBadFiles=0"),
                  tree.path()});
    // a.bin went by its ".bad" name in the first run, so it is missing now.
    EXPECT_EQ(overridden.exitCode, 2);
    EXPECT_TRUE(overridden.hasLog(QStringLiteral("File a.bin Could Not Be Found!")));
    // The "(1/1)" shows that files are numbered within their own checksum file: a.bin, listed in
    // x.sfv, is not counted here.
    EXPECT_TRUE(overridden.hasLog(QStringLiteral("- OK - (1/1) b.bin (MD5 ")));
}

TEST(ZandelCheckTest, SettingsFileThatIsAFifoIsRefusedWithoutWaiting)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    const QString fifo = tree.path(QStringLiteral("zandel.ini"));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. A program that simply opened it would hang until runCheck() gives up after two
    // minutes and returns -1 instead of 64.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(runCheck({QStringLiteral("--ini"), fifo, tree.path(QStringLiteral("a.bin"))}).exitCode, 64);
}

TEST(ZandelCheckTest, WrongUsageIsRefused)
{
    // Each call breaks one rule: no path, an ini file that does not exist, an override without
    // slash and equals sign, and an unknown option. The "/" is a path that exists, so it can't be
    // the cause. It also means the refusal must come before any scan, or the run would walk the
    // whole file system.
    EXPECT_EQ(runCheck({}).exitCode, 64);
    EXPECT_EQ(runCheck({QStringLiteral("--ini"), QStringLiteral("/nonexistent/zandel.ini"), QStringLiteral("/")}).exitCode,
              64);
    EXPECT_EQ(runCheck({QStringLiteral("--set"), QStringLiteral("nokey"), QStringLiteral("/")}).exitCode, 64);
    EXPECT_EQ(runCheck({QStringLiteral("--frobnicate"), QStringLiteral("/")}).exitCode, 64);
}

TEST(ZandelCheckTest, RelativePathsAreTakenFromTheCurrentFolder)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\n");
    const RunOutput out = runCheck({QStringLiteral("x.sfv")}, tree.path());
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.hasLog(QStringLiteral("- OK - (1/1) a.bin")));
}

// A listed path that leads out of the checksum file's folder is checked and
// reported, but never renamed.
TEST(ZandelCheckTest, BadFileOutsideTheTreeIsNeverRenamed)
{
    TestTree tree;
    tree.write(QStringLiteral("outside.bin"), "corrupt");
    // The list lies in release/, so "../outside.bin" is the file one level above the folder that
    // is checked.
    tree.write(QStringLiteral("release/x.sfv"), "../outside.bin 352441C2\n");
    // With this value a bad file inside the folder would be renamed to end in ".bad", as the
    // settings test shows. The file staying as it is must therefore come from its place outside.
    const RunOutput out = runCheck({QStringLiteral("--set"), QStringLiteral("Options/rgHandlingBadFiles=1"),
                                    tree.path(QStringLiteral("release"))});
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_EQ(tree.read(QStringLiteral("outside.bin")), QByteArray("corrupt"));
    EXPECT_FALSE(tree.exists(QStringLiteral("outside.bin.bad")));
    EXPECT_TRUE(out.hasLog(QStringLiteral("Left Corrupt File As It Is, Since It Lies Outside The Folder Of Its Checksum File: ")));
}

// A list names A.bin and a.bin; a.bin is gone. A.bin is verified under its
// own entry and is never taken for a.bin's, whatever the bad-file setting.
TEST(ZandelCheckTest, AFileListedUnderItsOwnNameNeverStandsInForAnother)
{
    for (const char* mode : {"1", "2", "3"}) {
        // New trees for every mode, so that a file moved or thrown away under one setting can't
        // change the result of the next.
        TestTree home;
        TestTree r1;
        r1.write(QStringLiteral("A.bin"), "upper\n");
        // The two digests belong to different contents. If A.bin were also taken for the entry of
        // a.bin, it would fail against the digest of "lower\n", and the bad-file setting would
        // then rename, move or delete a good file.
        r1.write(QStringLiteral("list.md5"), (md5Of("upper\n") + QStringLiteral("  A.bin\n") + md5Of("lower\n")
                                              + QStringLiteral("  a.bin\n"))
                                                 .toUtf8());
        const RunOutput out = runCheck({QStringLiteral("--set"), QStringLiteral("Options/rgHandlingBadFiles=") + QLatin1String(mode),
                                        QStringLiteral(".")},
                                       r1.path(), home.path());
        // The status comes from the missing a.bin alone; A.bin itself is good.
        EXPECT_EQ(out.exitCode, 2) << "mode " << mode;
        // The log writes digests in capital letters, so the expected one is converted before it is
        // searched.
        EXPECT_TRUE(out.hasLog(QStringLiteral("A.bin (MD5 ") + md5Of("upper\n").toUpper())) << "mode " << mode;
        EXPECT_TRUE(out.hasLog(QStringLiteral("File a.bin Could Not Be Found!"))) << "mode " << mode;
        EXPECT_EQ(r1.read(QStringLiteral("A.bin")), QByteArray("upper\n")) << "mode " << mode;
        EXPECT_FALSE(r1.exists(QStringLiteral("A.bin.bad"))) << "mode " << mode;
        // A folder Trash/files below the test's own home would mean that something was thrown
        // away. Without home set, this would say nothing about where the run put it.
        EXPECT_FALSE(home.exists(QStringLiteral(".local/share/Trash/files"))) << "mode " << mode;
    }
}

// tree/sub links to ../outside, whose SFV file has a wrong CRC, whose hash
// list has a comment, and which holds a file the auto-delete list matches.
TEST(ZandelCheckTest, NothingOutsideTheCheckedFolderIsTouched)
{
    TestTree home;
    TestTree root;
    root.write(QStringLiteral("tree/f.bin"), "abc");
    root.write(QStringLiteral("tree/good.sfv"), "f.bin 352441C2\n");
    root.write(QStringLiteral("outside/bad.bin"), "corrupt");
    root.write(QStringLiteral("outside/b.bin"), "abc");
    root.write(QStringLiteral("outside/x.sfv"), "; comment\nbad.bin 352441C2\n");
    root.write(QStringLiteral("outside/x.md5"), "# comment\n900150983cd24fb0d6963f7d28e17f72 *b.bin\n");
    root.write(QStringLiteral("outside/junk.tmp"), "x");
    // The target of a relative link is resolved from the folder that holds the link. "../outside"
    // in tree/ therefore means the folder beside tree/.
    ASSERT_TRUE(root.symlink(QStringLiteral("../outside"), QStringLiteral("tree/sub")));
    // Taken before the run and compared afterwards as a whole, so a renamed, deleted, added or
    // rewritten file makes the two maps differ.
    const QMap<QString, QByteArray> before = root.snapshot(QStringLiteral("outside"));

    // Switches on every action that could change the linked folder: renaming bad.bin, stripping
    // the comments of both lists, and deleting junk.tmp through the pattern "*.tmp". Items gives
    // the number of patterns and Item0 holds the first.
    const RunOutput out = runCheck({QStringLiteral("--set"), QStringLiteral("Options/rgHandlingBadFiles=1"),
                                    QStringLiteral("--set"), QStringLiteral("Options/cbStripComments=1"),
                                    QStringLiteral("--set"), QStringLiteral("Options/cbEnableAutoDeleteList=1"),
                                    QStringLiteral("--set"), QStringLiteral("AutoDeleteList/Items=1"),
                                    QStringLiteral("--set"), QStringLiteral("AutoDeleteList/Item0=*.tmp"),
                                    root.path(QStringLiteral("tree"))},
                                   QString(), home.path());
    // The skipped link counts as a warning, hence 1. Following it would have found bad.bin with a
    // wrong CRC and added the 2 of an error.
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_TRUE(out.hasLog(QStringLiteral("Skipped Folder Link, Since It Leads Outside The Checked Folder: ")
                           + root.path(QStringLiteral("tree/sub/"))));
    EXPECT_TRUE(out.hasLog(QStringLiteral("- OK - (1/1) f.bin")));
    EXPECT_EQ(root.snapshot(QStringLiteral("outside")), before);
    EXPECT_FALSE(home.exists(QStringLiteral(".local/share/Trash/files")));
}

// Trees whose checksum files the usual Linux tools wrote.
struct PeerCase {
    const char* name;
    const char* program;
    QStringList arguments;
    // The ending of this name tells the checker which kind of list it is, so it has to fit the
    // program and its arguments.
    const char* checksumFile;
};

void PrintTo(const PeerCase& c, std::ostream* os)
{
    *os << c.name;
}

// md5sum marks names with an asterisk when run with -b and with a blank otherwise, so both forms
// of the line are read.
const PeerCase kPeers[] = {
    {"Md5sum", "md5sum", {}, "sums.md5"},
    {"Md5sumBinary", "md5sum", {QStringLiteral("-b")}, "sums.md5"},
    {"Sha256sum", "sha256sum", {}, "sums.sha256"},
    {"Sha1sum", "sha1sum", {}, "sums.sha1"},
    {"Sha512sum", "sha512sum", {}, "sums.sha512"},
    {"RhashSfv", "rhash", {QStringLiteral("--sfv")}, "sums.sfv"},
    {"RhashMd5", "rhash", {QStringLiteral("--md5")}, "sums.md5"},
    {"RhashSha256", "rhash", {QStringLiteral("--sha256")}, "sums.sha256"},
};

class PeerToolTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerToolTest, ChecksTheirChecksumFiles)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(GetParam().program));
    // The tools come from the machine the tests run on. One that is not installed skips its rows
    // instead of failing them.
    if (program.isEmpty())
        GTEST_SKIP() << GetParam().program << " is not installed";
    TestTree tree;
    const QStringList names{QStringLiteral("plain.bin"), QStringLiteral("with blank.txt"), QStringLiteral("sub/deep.dat"),
                            QStringLiteral("Upper.BIN")};
    // Gives the files different sizes and contents: 1000 times "a", 2000 times "b", 3000 times "c"
    // and 4000 times "d". Taking one file for another would thus show as a wrong checksum.
    for (int i = 0; i < names.size(); ++i)
        tree.write(names[i], QByteArray(1000 * (i + 1), static_cast<char>('a' + i)));
    QProcess tool;
    tool.setWorkingDirectory(tree.path());
    // The tool's output goes straight into the tree as the checksum file. That file does not list
    // itself, because the tool is given the four names and not the folder.
    tool.setStandardOutputFile(tree.path(QString::fromLatin1(GetParam().checksumFile)));
    tool.start(program, GetParam().arguments + names);
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0);

    const RunOutput good = runCheck({tree.path()});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_TRUE(good.hasLog(QStringLiteral("- OK - Result (Total): 4 GOOD file(s), 0 BAD file(s), 0 MISSING file(s)")));

    // Overwrites one of the four files after the list was made, so exactly one entry turns bad. It
    // is the one with a blank in its name, which shows that the whole name was read from the list.
    tree.write(QStringLiteral("with blank.txt"), "changed");
    const RunOutput bad = runCheck({tree.path()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.hasLog(QStringLiteral("Result (Total): 3 GOOD file(s), 1 BAD file(s), 0 MISSING file(s)")));
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerToolTest, ::testing::ValuesIn(kPeers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ZandelCheckTest, LogFollowsTheStoredLanguage)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\n");
    const RunOutput german = runCheck({QStringLiteral("--set"), QStringLiteral("Options/Language=1"), tree.path()});
    ASSERT_EQ(german.exitCode, 0);
    // Joined into one text, so that a search can include the tabs on both sides. "Fertig!" between
    // tabs must then be the complete text field and not part of a longer message.
    const QString log = german.linesStartingWith(QStringLiteral("LOG")).join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("\tFertig!\t"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\tZ\u00e4hle Dateien: 1 Pr\u00fcfsummendatei(en) gefunden.\t")))
        << log.toStdString();

    // Asks for language 0 outright instead of leaving the option out, so the result does not
    // depend on which language is the default.
    const RunOutput english = runCheck({QStringLiteral("--set"), QStringLiteral("Options/Language=0"), tree.path()});
    EXPECT_TRUE(english.linesStartingWith(QStringLiteral("LOG")).join(u'\n').contains(QStringLiteral("\tFinished!\t")));
}

// The words inside the result and file lines follow the stored language as
// the fixed lines do: each shows the German file's text, or the English one
// where that file has none.
TEST(ZandelCheckTest, ResultLineWordsFollowTheStoredLanguage)
{
    const LanguageFileState german =
        examineLanguageFile(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR), 1, true, enginetexts::english);
    // Without a usable language file every expected word below would fall back to English, and the
    // test would say nothing about German.
    ASSERT_TRUE(german.compatible) << german.problem.toStdString();
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    // One good and one missing file, so that the log has a result line for each: the first carries
    // the units and times, the second the text about a file that could not be found.
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\nb.bin 00000000\n");
    const RunOutput run = runCheck({QStringLiteral("--set"), QStringLiteral("Options/Language=1"), tree.path()});
    const QString log = run.linesStartingWith(QStringLiteral("LOG")).join(u'\n');
    for (const char* name : {"sLogFinished", "sCalculatedIn", "sUnitByte", "sUnitMilliseconds", "sUnitKbyteTotal"}) {
        const QString key = QString::fromLatin1(name);
        // The second argument is evaluated even when the German file has the key, so every name in
        // the loop must be one the English texts have. The expected words are looked up rather
        // than written here, so the test follows changes in the language file.
        const QString expected = german.contents.texts.value(key, *enginetexts::english(key));
        EXPECT_TRUE(log.contains(expected)) << name << ": " << expected.toStdString() << "\n" << log.toStdString();
    }
    const QString missingName = QStringLiteral("sFileCouldNotBeFoundExpectedChecksum");
    const QString missing = german.contents.texts.value(missingName, *enginetexts::english(missingName));
    // arg() with two strings fills both markers in one pass: the lower number gets the file name,
    // the higher the listed checksum.
    EXPECT_TRUE(log.contains(missing.arg(QStringLiteral("b.bin"), QStringLiteral("00000000")))) << log.toStdString();
}

}  // namespace
