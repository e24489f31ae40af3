// SPDX-License-Identifier: GPL-3.0-or-later
// Saved result lists: the round trip of every kind of caption, the refusal
// of hostile list files, the side file's confinement to each row's tree,
// and saves that fail without harming the older file.
#include "engineharness.h"
#include "nativepath.h"
#include "savedlists.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// One row to save and load again: caption becomes the row's folder and subItem its first column,
// the checksum file name. Together they decide whether the loaded row gets a result key.
struct RoundTripCase {
    const char* name;
    QString caption;
    QString subItem;
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter in
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case puts one awkward thing into both strings: the separator, the quote character, line-end
// characters inside a name, or bytes that are not UTF-8. The last go through pathFromNative,
// because a QStringLiteral could not carry a lone 0xFF byte.
const RoundTripCase kRoundTrips[] = {
    {"Plain", QStringLiteral("/data/rel/"), QStringLiteral("rel.sfv")},
    {"Blank", QStringLiteral("/data/My Data/"), QStringLiteral("my data.sfv")},
    {"Bar", QStringLiteral("/data/a|b/"), QStringLiteral("a|b.md5")},
    {"Quote", QStringLiteral("/data/say \"hi\"/"), QStringLiteral("\"q\".sfv")},
    {"EmptyField", QStringLiteral("/data/rel/"), QString()},
    {"NotUtf8", pathFromNative("/data/caf\xff/"), pathFromNative("x\xfe.sfv")},
    {"CarriageReturn", QStringLiteral("/data/odd\rname/"), QStringLiteral("a\r\nb.sfv")},
    {"LeadingBlankAndTab", QStringLiteral(" /lead/"), QStringLiteral("\ttab.sfv")},
};

class ListRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Saves a summary list and then a bad/missing list, loads each into a fresh model and compares the
// fields. Both models go through the same pair of functions, so a change to the quoting has to
// hold for both.
TEST_P(ListRoundTripTest, SummaryAndBadMissingRowsComeBackAsSaved)
{
    const RoundTripCase& c = GetParam();
    TestTree tree;
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = c.caption;
    row.StateIndex = eliFolderGood;
    // Column 0 is the third field of a saved line, after the caption and the state.
    row.SubItems[0] = c.subItem;
    row.SubItems[3] = QStringLiteral("7");
    // Filling the last column while most columns between are empty shows that empty fields keep
    // their place; if they were dropped, this value would come back in a lower column.
    row.SubItems[14] = c.caption;  // the last column
    summary.appendRow(row);
    SummaryRow second;
    second.Caption = QStringLiteral("/second/");
    // A negative state has to survive as well; the reader must not take the minus sign for a
    // malformed integer.
    second.StateIndex = -1;
    summary.appendRow(second);
    const QString zdl = tree.path(QStringLiteral("list.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, summary, tFR{}, &error)) << error.toStdString();

    SummaryModel loaded(formats);
    tFR results;
    // The results start out with three entries so that the check for zero below proves the load
    // emptied them, not that they were empty all along.
    results.iaFileLen = 3;
    results.Content.resize(3);
    EXPECT_EQ(LoadListviewItems(zdl, loaded, results, &error), 2) << error.toStdString();
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.row(0).Caption, row.Caption);
    EXPECT_EQ(loaded.row(0).StateIndex, row.StateIndex);
    EXPECT_EQ(loaded.row(0).SubItems, row.SubItems);
    // Only an absolute caption is the folder of a checksum file of this platform.
    const bool paired = !c.subItem.isEmpty() && c.caption.startsWith(u'/');
    // The key is folder plus checksum file, so "Plain" gives "/data/rel/rel.sfv". "EmptyField" has
    // no checksum file and the caption of "LeadingBlankAndTab" starts with a blank instead of a
    // slash, so both must come back with an empty key.
    EXPECT_EQ(loaded.row(0).ResultKey, paired ? c.caption + c.subItem : QString());
    EXPECT_EQ(loaded.row(1).StateIndex, -1);
    EXPECT_EQ(results.iaFileLen, 0);

    BadMissingModel badMissing;
    BadMissingRow bad;
    // Here the caption is a whole file path, so the special characters of both strings meet in one
    // field.
    bad.Caption = c.caption + c.subItem;
    bad.StateIndex = eliFileBad;
    bad.SubItems[3] = c.caption;
    badMissing.appendRow(bad);
    const QString vqx = tree.path(QStringLiteral("list.vqx"));
    ASSERT_TRUE(SaveListviewItems(vqx, badMissing, &error));
    BadMissingModel back;
    EXPECT_EQ(LoadListviewItems(vqx, back, results, &error), 1);
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.row(0).Caption, bad.Caption);
    EXPECT_EQ(back.row(0).SubItems, bad.SubItems);
}

// The case name becomes part of the test name, so it must be unique within the table and made of
// characters GoogleTest accepts there, letters and digits being the plain choice.
INSTANTIATE_TEST_SUITE_P(Cases, ListRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFormatTest, QuotesOnlyWhatNeedsItAndReadsEveryLineEnd)
{
    // A blank or a quote forces quoting, and a quote inside is doubled, so q" is written as "q""".
    // An empty field is written as nothing between two bars, not as a pair of quotes.
    EXPECT_EQ(joinListFields({QStringLiteral("/a/"), QStringLiteral("5"), QString(), QStringLiteral("x y"),
                              QStringLiteral("q\"")}),
              QStringLiteral("/a/|5||\"x y\"|\"q\"\"\""));
    // Lines of the original platform: "\" captions, CR line ends, a final "|".
    const auto lines = splitListText(QStringLiteral("C:\\a\\|5|x.sfv|\r/b/|-1|y.sfv||\n"), 17);
    ASSERT_TRUE(lines);
    // The first line ends at a lone CR and the second at a lone LF, and the LF at the very end
    // opens no third line.
    ASSERT_EQ(lines->size(), 2);
    // A bar at the end of a line opens one more, empty field: three bars give four fields. The
    // backslash before the bar is plain text and does not escape it.
    EXPECT_EQ(lines->at(0),
              (QStringList{QStringLiteral("C:\\a\\"), QStringLiteral("5"), QStringLiteral("x.sfv"), QString()}));
    // Four bars, two of them at the end, give five fields.
    EXPECT_EQ(lines->at(1).size(), 5);
}

// The content of a list file and what loading it must give. Zero rows alone does not tell a
// refused file from an empty one, so accepted says separately whether the error text must stay
// empty.
struct RejectCase {
    const char* name;
    QByteArray content;
    bool accepted;
    int rows;
};

void PrintTo(const RejectCase& c, std::ostream* os)
{
    *os << c.name;
}

// The bytes of a literal, NUL characters included.
template <std::size_t N>
QByteArray raw(const char (&text)[N])
{
    // N counts the terminator the compiler adds, so one byte is taken off. The length is passed
    // explicitly because the constructor would otherwise stop at the first NUL and cut the very
    // bytes these cases are about.
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}

// Three fixed fields and f0 to f196 make 200 fields, far more than a row has columns.
QByteArray manyFields()
{
    QByteArray line("/r/|5|r.sfv");
    for (int k = 0; k < 197; ++k)
        line += "|f" + QByteArray::number(k);
    return line + "\r\n";
}

// A single bad line refuses the whole file, so "GoodLineThenBadLine" expects no rows rather than
// one. The two UTF-16 cases belong together: both are full of zero bytes, but only the one with a
// NUL character after decoding is refused. The digit 4 is written \x34 there because \0 followed
// by 4 would be read as one octal escape.
const RejectCase kRejects[] = {
    {"OneField", "/r/\r\n", false, 0},
    {"TwoFields", "/r/|5\r\n", false, 0},
    {"StateNoInteger", "/r/|five|r.sfv\r\n", false, 0},
    {"StateOutOfRange", "/r/|99|r.sfv\r\n", false, 0},
    {"UnterminatedQuote", "/r/|5|\"r.sfv\r\n/s/|5|s.sfv\r\n", false, 0},
    {"GoodLineThenBadLine", "/r/|5|r.sfv\r\n/s/\r\n", false, 0},
    {"TwoHundredFields", manyFields(), true, 1},
    {"Empty", "", true, 0},
    {"LineTooLong", "/r/|5|" + QByteArray(70000, 'x') + "\r\n", false, 0},
    // A NUL would end the path at every POSIX call: "/victim" would stand
    // for the folder the line names below it.
    {"NulInCaption", raw("/victim\0/harmless_sub/|4|x.sfv|1|1|0|1\r\n"), false, 0},
    {"NulInQuotedCaption", raw("\"/victim\0/har mless/\"|4|x.sfv\r\n"), false, 0},
    {"NulInSubItem", raw("/r/|5|r.sfv\0x\r\n"), false, 0},
    {"NulAfterGoodLine", raw("/r/|5|r.sfv\r\n\0\r\n"), false, 0},
    {"NulInUtf8MarkedList", raw("\xEF\xBB\xBF/v\0/s/|4|x.sfv\r\n"), false, 0},
    {"NulInUtf16List", raw("\xFF\xFE/\0v\0\0\0/\0|\0\x34\0|\0x\0"), false, 0},
    {"Utf16ListWithoutNul", raw("\xFF\xFE/\0v\0/\0|\0\x34\0|\0x\0"), true, 1},
};

class ListRejectTest : public ::testing::TestWithParam<RejectCase> {};

// The model and the results hold old data before the load, and a refused file must clear them just
// as an accepted one does. Nothing of the previous list may remain beside an error.
TEST_P(ListRejectTest, RejectedFileLeavesListAndResultsEmpty)
{
    const RejectCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("in.zdl"), c.content);
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow old;
    old.Caption = QStringLiteral("/old/");
    summary.appendRow(old);
    tFR results;
    results.iaFileLen = 1;
    results.Content.resize(1);
    QString error;
    // The return value is the number of rows loaded, so a refusal returns 0 and must agree with
    // the row count of the model.
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("in.zdl")), summary, results, &error), c.rows);
    EXPECT_EQ(summary.rowCount(), c.rows);
    EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
    EXPECT_EQ(results.iaFileLen, 0);
    EXPECT_TRUE(results.Content.empty());
    // The name is a char pointer, so it is wrapped in a string to compare the text and not the
    // address.
    if (std::string(c.name) == "TwoHundredFields") {
        // Column 0 holds r.sfv, column 1 holds f0, and so column 14 holds f13. The fields after it
        // do not make the line invalid.
        EXPECT_EQ(summary.row(0).SubItems[14], QStringLiteral("f13"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListRejectTest, ::testing::ValuesIn(kRejects),
                         [](const auto& info) { return std::string(info.param.name); });

// Two kinds of file that must be turned away before their content is read: a list above the size
// limit, and a checksum file that is no regular file.
TEST(ListRejectTest, OversizedFileAndFifoAreNeverRead)
{
    TestTree tree;
    {
        QFile big(tree.path(QStringLiteral("big.zdl")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing the content, so the test gets a file 1 MiB
        // above the limit cheaply. The enclosing block closes it before the load.
        ASSERT_TRUE(big.resize(maxSavedListSize + 1024 * 1024));
    }
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("big.zdl")), summary, results, &error), 0);
    EXPECT_FALSE(error.isEmpty());

    // A row whose checksum file is a FIFO, with a side file naming a path in it.
    tree.mkdir(QStringLiteral("r"));
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. A
    // load that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("r/r.sfv"))).c_str(), 0600), 0);
    tree.write(QStringLiteral("fifo.zdl"), (tree.path(QStringLiteral("r/")) + QStringLiteral("|5|r.sfv\r\n")).toUtf8());
    // The side path lies inside the row's folder on purpose, since otherwise the load would have
    // no reason to look at the checksum file at all.
    tree.write(QStringLiteral("fifo.zdl.recheck"), (tree.path(QStringLiteral("r/a.bin")) + QStringLiteral("\r\n")).toUtf8());
    // The row itself is still loaded; only the result entry is left out.
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("fifo.zdl")), summary, results, &error), 1);
    EXPECT_EQ(results.iaFileLen, 0);
}

// The side file: a path comes back only to the row whose checksum file
// lists exactly that path, inside the row's own tree.
TEST(RecheckSideFileTest, PathsComeBackOnlyToTheRowThatListsThem)
{
    // The files one/a.rar and two/data.rar are never created: what counts is that the checksum
    // file lists them, not that they exist.
    TestTree tree;
    tree.write(QStringLiteral("one/one.sfv"), wrongLine(ecsSFV, QStringLiteral("a.rar")));
    tree.write(QStringLiteral("two/two.sfv"), wrongLine(ecsSFV, QStringLiteral("data.rar")));
    // This file shares its name with the one listed in one.sfv, so a comparison by file name alone
    // would wrongly accept it.
    tree.write(QStringLiteral("outside/a.rar"), "x");
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    for (const char* name : {"one", "two"}) {
        SummaryRow row;
        row.Caption = tree.path(QString::fromLatin1(name) + u'/');
        row.StateIndex = eliFolderBad;
        row.SubItems[0] = QString::fromLatin1(name) + QStringLiteral(".sfv");
        summary.appendRow(row);
    }
    const QString zdl = tree.path(QStringLiteral("l.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, summary, tFR{}, &error));
    // Written by hand: a path outside every tree, one that climbs out, and
    // the two listed ones.
    tree.write(QStringLiteral("l.zdl.recheck"),
               (tree.path(QStringLiteral("outside/a.rar")) + QStringLiteral("\r\n") + tree.path(QStringLiteral("one/../outside/a.rar"))
                + QStringLiteral("\n") + tree.path(QStringLiteral("one/a.rar")) + QStringLiteral("\r")
                + tree.path(QStringLiteral("two/data.rar")) + QStringLiteral("\r\n"))
                   .toUtf8());
    tFR results;
    // Side paths that fit no row are dropped without failing the load. The path with ".." starts
    // with the folder of row 0, so a plain prefix comparison would have let it through. The side
    // lines end in CR LF, LF and CR, and all three must be understood.
    ASSERT_EQ(LoadListviewItems(zdl, summary, results, &error), 2) << error.toStdString();
    ASSERT_EQ(results.iaFileLen, 2);
    EXPECT_EQ(results.Content[0].sSFVFilename, tree.path(QStringLiteral("one/one.sfv")));
    EXPECT_EQ(results.Content[0].sMissingFilenames, QStringList{tree.path(QStringLiteral("one/a.rar"))});
    // The check count is 1 for an entry rebuilt from the side file, with one path given back.
    EXPECT_EQ(results.Content[0].iChecks, 1);
    EXPECT_EQ(results.Content[1].sMissingFilenames, QStringList{tree.path(QStringLiteral("two/data.rar"))});
    EXPECT_EQ(summary.resultEntryIndex(1, results), 1);
}

// Runs a real check over one good and one bad folder, saves with its results and then saves again
// without any, to follow the side file from its creation to its removal.
TEST(RecheckSideFileTest, SavePairsByChecksumFileAndRemovesAStaleSideFile)
{
    TestTree tree;
    tree.write(QStringLiteral("good/good.bin"), "ok");
    tree.write(QStringLiteral("good/good.sfv"), checksumLine(ecsSFV, QStringLiteral("good.bin"), "ok"));
    tree.write(QStringLiteral("bad/a.bin"), "bad");
    // Both kinds of failure are needed: a.bin exists with another checksum, while gone.bin does
    // not exist at all.
    tree.write(QStringLiteral("bad/bad.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")) + wrongLine(ecsSFV, QStringLiteral("gone.bin")));
    EngineHarness h;
    h.check({tree.path(QStringLiteral("good")), tree.path(QStringLiteral("bad"))});
    ASSERT_EQ(h.summary.rowCount(), 2);
    // Rows in the other order than the entries: pairing never goes by position.
    const SummaryRow first = h.summary.row(0);
    // The row was copied by value above, so it can be appended again after its removal. The bad
    // folder is now row 0 and the good one row 1.
    h.summary.removeRows(0, 1);
    h.summary.appendRow(first);

    const QString zdl = tree.path(QStringLiteral("s.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, h.summary, RunResults, &error));
    // Only failed files are written, one per line and each ended by LF; the good folder adds no
    // line.
    EXPECT_EQ(tree.read(QStringLiteral("s.zdl.recheck")),
              (tree.path(QStringLiteral("bad/a.bin")) + QStringLiteral("\n") + tree.path(QStringLiteral("bad/gone.bin"))
               + QStringLiteral("\n"))
                  .toUtf8());

    // No failures now: the old side file must not come back with the next load.
    tFR none;
    // Both files exist by now, and a save refuses to touch them without consent, so the list of
    // files it would replace is handed back as the agreement.
    ASSERT_TRUE(SaveListviewItems(zdl, h.summary, none, &error, filesReplacedBySave(zdl)));
    EXPECT_FALSE(tree.exists(QStringLiteral("s.zdl.recheck")));
    tFR loaded;
    // Loading succeeds without a side file: the rows come back and the results stay empty.
    EXPECT_EQ(LoadListviewItems(zdl, h.summary, loaded, &error), 2);
    EXPECT_EQ(loaded.iaFileLen, 0);
}

TEST(RecheckSideFileTest, ASideLineWithNulRejectsTheLoad)
{
    TestTree tree;
    tree.write(QStringLiteral("r/r.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    tree.write(QStringLiteral("l.zdl"), (tree.path(QStringLiteral("r/")) + QStringLiteral("|13|r.sfv|1|1|0|1\r\n")).toUtf8());
    // Up to the NUL the line is exactly a path that r.sfv lists. A reader that stopped there would
    // accept it, so the NUL has to be noticed before any matching.
    tree.write(QStringLiteral("l.zdl.recheck"), tree.path(QStringLiteral("r/a.bin")).toUtf8() + raw("\0/x\r\n"));
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    // The list file is valid by itself; the bad side line alone brings the count to 0.
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("l.zdl")), summary, results, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("NUL"))) << error.toStdString();
    EXPECT_EQ(results.iaFileLen, 0);
}

// A side file that cannot be read rejects the whole load: no row is
// loaded, so none was refused either.
TEST(RecheckSideFileTest, ARejectedLoadRefusesNoRow)
{
    TestTree tree;
    // A relative caption would count as a refused row if the load went through, which is what
    // makes the expected count of 0 below meaningful.
    tree.write(QStringLiteral("l.zdl"), QByteArray("elsewhere/|4|x.sfv|1|1|0|1\r\n"));
    tree.write(QStringLiteral("l.zdl.recheck"), raw("\0/x\r\n"));
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    // Starting at -1 shows that the load sets the count even when it fails.
    int refused = -1;
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("l.zdl")), summary, results, &error, &refused), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(refused, 0);
}

// A row's folder and checksum file, and whether the two may be joined into a result key.
struct PairingCase {
    const char* name;
    QString caption;  // relative to the tree unless it is absolute
    QString checksumFile;
    bool paired;
};

void PrintTo(const PairingCase& c, std::ostream* os)
{
    *os << c.name;
}

// A row names its folder and its checksum file apart: only when the
// checksum file lies directly in the folder does the row stand for it.
// Otherwise the row is kept, marked, and paired with no result entry, so
// that neither a recheck nor a folder command ever takes its folder.
const PairingCase kPairings[] = {
    {"PlainName", QStringLiteral("r/"), QStringLiteral("r.sfv"), true},
    {"NameClimbsOut", QStringLiteral("r/"), QStringLiteral("../up.sfv"), false},
    {"NameInASubfolder", QStringLiteral("r/"), QStringLiteral("sub/r.sfv"), false},
    {"NameIsDotDot", QStringLiteral("r/"), QStringLiteral(".."), false},
    {"CaptionClimbs", QStringLiteral("r/sub/../"), QStringLiteral("r.sfv"), false},
    {"CaptionWithDot", QStringLiteral("r/./"), QStringLiteral("r.sfv"), false},
    {"RelativeCaption", QStringLiteral("@relative/r/"), QStringLiteral("r.sfv"), false},
};

class RowPairingTest : public ::testing::TestWithParam<PairingCase> {};

// A refused row differs from a rejected load: it is still loaded and counted in the return value,
// but it gets no key and no result entry.
TEST_P(RowPairingTest, OnlyARowInTheFolderOfItsChecksumFileIsPaired)
{
    const PairingCase& c = GetParam();
    TestTree tree;
    // The checksum files reached by "../up.sfv" and "sub/r.sfv" exist and list files that the side
    // file names. Those rows are therefore refused for the form of the name, not because nothing
    // was found.
    tree.write(QStringLiteral("r/r.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    tree.write(QStringLiteral("up.sfv"), wrongLine(ecsSFV, QStringLiteral("r/a.bin")));
    tree.write(QStringLiteral("r/sub/r.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    // A leading "@" marks a caption to be written as a relative path, without the "@"; the others
    // are placed below the tree.
    const QString caption = c.caption.startsWith(u'@') ? c.caption.mid(1) : tree.path(c.caption);
    tree.write(QStringLiteral("l.zdl"), (caption + u'|' + QString::number(eliFolderBad) + u'|' + c.checksumFile
                                         + QStringLiteral("|1|1|0|1|1\r\n"))
                                            .toUtf8());
    // Both paths are given in every case, so "PlainName" also shows that r/sub/a.bin, which
    // r/r.sfv does not list, adds no second entry.
    tree.write(QStringLiteral("l.zdl.recheck"), (tree.path(QStringLiteral("r/a.bin")) + QStringLiteral("\r\n")
                                                 + tree.path(QStringLiteral("r/sub/a.bin")) + QStringLiteral("\r\n"))
                                                    .toUtf8());
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    int refused = -1;
    ASSERT_EQ(LoadListviewItems(tree.path(QStringLiteral("l.zdl")), summary, results, &error, &refused), 1)
        << error.toStdString();
    EXPECT_EQ(summary.row(0).ResultKey.isEmpty(), !c.paired);
    // Image index 1 is the mark of a refused row, and -1 means no mark.
    EXPECT_EQ(summary.row(0).ImageIndex, c.paired ? -1 : 1);
    EXPECT_EQ(refused, c.paired ? 0 : 1);
    EXPECT_EQ(results.iaFileLen, c.paired ? 1 : 0);
    EXPECT_EQ(summary.resultEntryIndex(0, results), c.paired ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowPairingTest, ::testing::ValuesIn(kPairings),
                         [](const auto& info) { return std::string(info.param.name); });

// The number of times the file at path is opened while act runs.
template <class Act>
int opensDuring(const QString& path, Act act)
{
    // Without the non-blocking flag the read loop below would wait forever once the queue is
    // empty.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The value -1 matches neither expected count, so a system without inotify fails the test
    // instead of passing it unnoticed.
    if (fd < 0)
        return -1;
    // The watch has to be in place before act runs, and the file must already exist, because
    // inotify reports nothing that happened earlier.
    const int watch = ::inotify_add_watch(fd, nativePath(path).c_str(), IN_OPEN);
    act();
    int opens = 0;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An empty queue shows up as -1 here, which is the normal way out of the loop.
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++opens;
            // One read can return several events of different lengths: the fixed header is
            // followed by len bytes of name, and both must be skipped to reach the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::inotify_rm_watch(fd, watch);
    ::close(fd);
    return opens;
}

// Each checksum file is read at most once per load, for the first row that
// names it, and only when a side path lies in the row's folder; a list of
// many rows naming one large checksum file loads as fast as one row.
TEST(RecheckSideFileTest, EachChecksumFileIsReadOnceAndOnlyWhenASidePathNeedsIt)
{
    TestTree tree;
    tree.write(QStringLiteral("r/r.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")) + wrongLine(ecsSFV, QStringLiteral("b.bin")));
    tree.write(QStringLiteral("q/q.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    QByteArray list;
    // Twenty rows, with the r folder at the even indexes and the q folder at the odd ones.
    for (int k = 0; k < 10; ++k) {
        list += (tree.path(QStringLiteral("r/")) + QStringLiteral("|13|r.sfv|2|2|0|2\r\n")).toUtf8();
        list += (tree.path(QStringLiteral("q/")) + QStringLiteral("|13|q.sfv|1|1|0|1\r\n")).toUtf8();
    }
    tree.write(QStringLiteral("l.zdl"), list);
    // The side file names b.bin before a.bin, the reverse of the checksum file, so the expected
    // order shows which of the two decides.
    tree.write(QStringLiteral("l.zdl.recheck"), (tree.path(QStringLiteral("r/b.bin")) + QStringLiteral("\r\n")
                                                 + tree.path(QStringLiteral("r/a.bin")) + QStringLiteral("\r\n"))
                                                    .toUtf8());
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    int qOpens = -1;
    // The two calls are nested so that both files are watched during one and the same load; the
    // inner count leaves through qOpens.
    const int rOpens = opensDuring(tree.path(QStringLiteral("r/r.sfv")), [&] {
        qOpens = opensDuring(tree.path(QStringLiteral("q/q.sfv")), [&] {
            EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("l.zdl")), summary, results, &error), 20);
        });
    });
    EXPECT_EQ(rOpens, 1);
    // No side path lies in the q folder, so its checksum file must not be opened, although it
    // lists an a.bin too.
    EXPECT_EQ(qOpens, 0);
    // One entry for the checksum file, its paths in side-file order.
    ASSERT_EQ(results.iaFileLen, 1);
    EXPECT_EQ(results.Content[0].sMissingFilenames,
              (QStringList{tree.path(QStringLiteral("r/b.bin")), tree.path(QStringLiteral("r/a.bin"))}));
    EXPECT_EQ(summary.resultEntryIndex(0, results), 0);
    // Rows 0 and 2 name the same checksum file and share entry 0, so entries must not be assumed
    // to match rows one to one.
    EXPECT_EQ(summary.resultEntryIndex(2, results), 0);
}

// The files present before the save, whether the results bring new side lines, the files agreed
// to, and whether the save may go ahead.
struct SaveConsentCase {
    const char* name;
    bool listThere;
    bool sideThere;
    bool newSideLines;
    bool agreeList;
    bool agreeSide;
    bool saved;
};

void PrintTo(const SaveConsentCase& c, std::ostream* os)
{
    *os << c.name;
}

// A save replaces or removes the list and its side file only when the user
// agreed to replace each of them; otherwise nothing is written at all.
const SaveConsentCase kSaveConsents[] = {
    {"NothingThere", false, false, true, false, false, true},
    {"ListReplacedSideRemoved", true, true, false, true, true, true},
    {"ListAndSideReplaced", true, true, true, true, true, true},
    {"SideNotAgreedStays", true, true, false, true, false, false},
    {"LoneSideNotAgreedStays", false, true, false, false, false, false},
    {"LoneSideAgreedIsRemoved", false, true, false, false, true, true},
    {"ListNotAgreedStays", true, false, true, false, false, false},
};

class SaveConsentTest : public ::testing::TestWithParam<SaveConsentCase> {};

// Removing a side file needs consent just as replacing it does. In "SideNotAgreedStays" the list
// was agreed to, but the old side file would have to go, so the list is not written either.
// Consent must therefore be settled for both files before the first one changes.
TEST_P(SaveConsentTest, OnlyFilesTheUserAgreedToReplaceAreReplaced)
{
    const SaveConsentCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("bad/a.bin"), "bad");
    tree.write(QStringLiteral("bad/bad.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    EngineHarness h;
    h.check({tree.path(QStringLiteral("bad"))});
    const QString zdl = tree.path(QStringLiteral("s.zdl"));
    const QString side = recheckFileOf(zdl);
    if (c.listThere)
        tree.write(QStringLiteral("s.zdl"), "old list");
    if (c.sideThere)
        tree.write(QStringLiteral("s.zdl.recheck"), "old side");
    QStringList expectedNamed;
    if (c.listThere)
        expectedNamed << zdl;
    if (c.sideThere)
        expectedNamed << side;
    // Only files that exist are named, the list first and its side file second, whatever results
    // are about to be saved.
    EXPECT_EQ(filesReplacedBySave(zdl), expectedNamed);
    QStringList agreed;
    if (c.agreeList)
        agreed << zdl;
    if (c.agreeSide)
        agreed << side;
    QString error;
    // The same rows are saved in every case; only the results change, and with them the need for a
    // side file.
    EXPECT_EQ(SaveListviewItems(zdl, h.summary, c.newSideLines ? RunResults : tFR{}, &error, agreed), c.saved)
        << error.toStdString();
    if (!c.saved) {
        EXPECT_FALSE(error.isEmpty());
        // Where no list was there before, a refused save must not leave a new one, hence the
        // expected empty content.
        EXPECT_EQ(tree.read(QStringLiteral("s.zdl")), c.listThere ? QByteArray("old list") : QByteArray());
        EXPECT_EQ(tree.read(QStringLiteral("s.zdl.recheck")), c.sideThere ? QByteArray("old side") : QByteArray());
        return;
    }
    // The new list starts with the row's caption. This holds as long as the path of the tree needs
    // no quoting, since a quoted caption would begin with a quote character.
    EXPECT_TRUE(tree.read(QStringLiteral("s.zdl")).startsWith(tree.path(QStringLiteral("bad/")).toUtf8()));
    EXPECT_EQ(tree.exists(QStringLiteral("s.zdl.recheck")), c.newSideLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveConsentTest, ::testing::ValuesIn(kSaveConsents),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that fails leaves the earlier list as it was, and says why.
TEST(FailedSaveTest, ListNamedByAFolderFails)
{
    TestTree tree;
    tree.mkdir(QStringLiteral("taken.zdl"));
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QStringLiteral("/r/");
    summary.appendRow(row);
    QString error;
    // The name is passed as agreed, so the failure comes from the folder in the way and not from
    // missing consent.
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("taken.zdl")), summary, tFR{}, &error,
                                   {tree.path(QStringLiteral("taken.zdl"))}));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(tree.isDir(QStringLiteral("taken.zdl")));
}

TEST(FailedSaveTest, ReadOnlyFolderKeepsTheOldList)
{
    // Root is not bound by the permission bits, so as root the save would succeed and the test
    // would prove nothing.
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    tree.write(QStringLiteral("ro/old.zdl"), "/old/|5|old.sfv\r\n");
    // Done after the old list is written. Without write permission on the folder no entry can be
    // created, renamed or removed in it; the mode is put back at the end so that the tree can be
    // deleted.
    ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("ro"))).c_str(), 0555), 0);
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QStringLiteral("/new/");
    summary.appendRow(row);
    QString error;
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("ro/old.zdl")), summary, tFR{}, &error,
                                   {tree.path(QStringLiteral("ro/old.zdl"))}));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("ro/old.zdl")), QByteArray("/old/|5|old.sfv\r\n"));
    ::chmod(nativePath(tree.path(QStringLiteral("ro"))).c_str(), 0755);
}

TEST(FailedSaveTest, FullFileSystemKeepsTheOldList)
{
    TestTree tree;
    tree.mkdir(QStringLiteral("small"));
    const std::string mountPoint = nativePath(tree.path(QStringLiteral("small")));
    // Mounting needs a privilege that ordinary test runs lack, so the test is skipped there
    // instead of failing.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
    // Written after the mount, because a file put there earlier would be hidden beneath it.
    tree.write(QStringLiteral("small/old.zdl"), "/old/|5|old.sfv\r\n");
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QString(4000, u'n') + u'/';
    // A hundred captions of 4001 characters make over 400,000 bytes, far beyond the 64 KiB of the
    // file system, so the write must run out of space. The old list surviving that means it was
    // not overwritten in place.
    for (int k = 0; k < 100; ++k)
        summary.appendRow(row);
    QString error;
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("small/old.zdl")), summary, tFR{}, &error,
                                   {tree.path(QStringLiteral("small/old.zdl"))}));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("small/old.zdl")), QByteArray("/old/|5|old.sfv\r\n"));
    ::umount(mountPoint.c_str());
}

}  // namespace

// An extension that two rows list as additional extensions belongs to the
// later row; a main extension wins at once.
TEST(SavedListTypeTest, LaterAdditionalExtensionWins)
{
    // The type table is shared by the whole program, so it is reset before the test and again
    // after it. The checks between are EXPECT, not ASSERT, so a failing one does not skip the
    // second reset.
    resetChecksumTypeTable();
    aCHTypes[ecsMD5].AddExt = {QStringLiteral(".sum")};
    aCHTypes[ecsSHA1].AddExt = {QStringLiteral(".sum")};
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.sum")), std::optional<eChecksumType>(ecsSHA1));
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.sfv")), std::optional<eChecksumType>(ecsSFV));
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.none")), std::nullopt);
    resetChecksumTypeTable();
}
