// SPDX-License-Identifier: GPL-3.0-or-later
// Creation runs through the engine with the scripted host: the log rows,
// the written files, the walk and the rules of what goes in.
#include "creationtests.h"

#include "checksumwriter.h"
#include "folderlisting.h"
#include "inivalues.h"
#include "unprivilegedrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <functional>
#include <tuple>

namespace {

// The fixture of the writer's known answers: set/A.txt (empty), set/b.txt
// ("abc") and set/sub/c.txt ("123456789").
void writeSet(const TestTree& tree)
{
    tree.write(QStringLiteral("set/A.txt"), "");
    tree.write(QStringLiteral("set/b.txt"), "abc");
    tree.write(QStringLiteral("set/sub/c.txt"), "123456789");
}

TEST(CreationRunTest, OneFolderLogsEveryStepAndClosesWithTheTotals)
{
    TestTree tree;
    writeSet(tree);
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    createFor(h, ecsSFV, {tree.path(QStringLiteral("set"))});

    const std::vector<LogRow> expected = {
        {QStringLiteral("Zandel vT Starting ... Press ESC To Cancel!"), eliInfo},
        {QString(), eliBlank},
        {QStringLiteral("Counted 3 Relevant File(s) ... Starting To Add ..."), eliInfo},
        {QStringLiteral("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."), eliFileOK},
        {QStringLiteral("Added: (2/3) b.txt With Checksum 352441C2, 3 byte(s) calculated in 0 msec(s)."), eliFileOK},
        {QStringLiteral("Added: (3/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s)."),
         eliFileOK},
        {QStringLiteral("Result: 3 File(s), 0 kbyte(s) calculated in 0 msec(s)."), eliFolderGood},
        {QStringLiteral("SFV Successfully Created: set.sfv."), eliFolderGood},
        {QString(), eliBlank},
        {QStringLiteral("Result (Total): 3 file(s), created 1 checksum file(s), 0 kbyte(s) calculated in 0 msec(s) "
                        "[0.0 MByte(s)/s]."),
         eliInfo},
        {QStringLiteral("Finished!"), eliInfo},
    };
    EXPECT_EQ(h.rows(), expected);

    const QString target = tree.path(QStringLiteral("set/set.sfv"));
    EXPECT_EQ(h.log.row(7).path, target);
    EXPECT_EQ(LastCheckedFile, target);
    const tFREntry& e = h.entry(0);
    EXPECT_EQ(e.sSFVFilename, target);
    EXPECT_EQ(e.iFiles, 3);
    EXPECT_EQ(e.iGesamt, 3);
    EXPECT_EQ(e.iOKFiles, 3);
    EXPECT_EQ(e.iBytesGood, 12);
    EXPECT_TRUE(e.ChecksumContent.toStringList().endsWith(QStringLiteral("sub/c.txt CBF43926")));
    EXPECT_EQ(RunResults.iaFileLen, 1);

    ASSERT_EQ(h.summary.rowCount(), 1);
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colFilepath), tree.path(QStringLiteral("set/")));
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colFilename), QStringLiteral("set.sfv"));
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colGood), QStringLiteral("3"));
    EXPECT_EQ(h.summary.row(0).StateIndex, eliFolderGood);
    EXPECT_EQ(h.badMissing.rowCount(), 0);

    // No dialog was needed, and a creation never flashes the taskbar button.
    EXPECT_TRUE(h.host.callsStartingWith(QStringLiteral("save")).isEmpty());
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("alert")));
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("running")),
              (QStringList{QStringLiteral("running 1"), QStringLiteral("running 0")}));
    EXPECT_FALSE(h.engine.Running());
    EXPECT_EQ(prCurrent, eprNone);
}

TEST(CreationOptionsTest, ComeFromTheirSettingsKeys)
{
    const CheckOptions defaults = CheckOptions::fromIni(IniValues());
    EXPECT_FALSE(defaults.cbDontAdd0ByteFiles);
    EXPECT_FALSE(defaults.cbDontAddHiddenFilesFolders);
    EXPECT_FALSE(defaults.cbAddComments);
    EXPECT_TRUE(defaults.cbAddMadeBy);
    EXPECT_TRUE(defaults.AutoFileName);
    EXPECT_TRUE(defaults.cbAlwaysPromptForFilename);
    EXPECT_FALSE(defaults.bCloseAfterOKCreation);
    EXPECT_EQ(defaults.DialogIndex[ecsHaval], 1);

    const CheckOptions o = CheckOptions::fromIni(IniValues::fromText(
        "[Options]\ncbDontAdd0ByteFiles=1\nDontAddHiddenFilesFolders=1\ncbAddComments=1\nAddMadeBy=0\n"
        "AutoFileName=0\nAlwaysPromptForFilename=0\nCloseAfterOKCreation=1\n[.md5]\nDialogIndex=2\n"));
    EXPECT_TRUE(o.cbDontAdd0ByteFiles);
    EXPECT_TRUE(o.cbDontAddHiddenFilesFolders);
    EXPECT_TRUE(o.cbAddComments);
    EXPECT_FALSE(o.cbAddMadeBy);
    EXPECT_FALSE(o.AutoFileName);
    EXPECT_FALSE(o.cbAlwaysPromptForFilename);
    EXPECT_TRUE(o.bCloseAfterOKCreation);
    EXPECT_EQ(o.DialogIndex[ecsMD5], 2);
    EXPECT_EQ(o.DialogIndex[ecsSFV], 1);
}

// The written bytes of a whole creation, from published digests.
struct BytesCase {
    const char* name;
    eChecksumType type;
    const char* target;
    const char* bytes;
};

void PrintTo(const BytesCase& c, std::ostream* os)
{
    *os << c.name;
}

const BytesCase kBytesCases[] = {
    {"Sfv", ecsSFV, "set/set.sfv", "A.txt 00000000\nb.txt 352441C2\nsub/c.txt CBF43926\n"},
    {"Md5", ecsMD5, "set/set.md5",
     "D41D8CD98F00B204E9800998ECF8427E *A.txt\n900150983CD24FB0D6963F7D28E17F72 *b.txt\n"
     "25F9E794323B453885F5181F1B624D0B *sub/c.txt\n"},
    {"Sha1", ecsSHA1, "set/set.sha1",
     "da39a3ee5e6b4b0d3255bfef95601890afd80709 *A.txt\na9993e364706816aba3e25717850c26c9cd0d89d *b.txt\n"
     "f7c3bc1d808e04732adf679965ccc34ca7ae3441 *sub/c.txt\n"},
};

class CreationBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(CreationBytesTest, WritesTheFileByteForByte)
{
    TestTree tree;
    writeSet(tree);
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    createFor(h, GetParam().type, {tree.path(QStringLiteral("set"))});
    EXPECT_EQ(tree.read(QString::fromLatin1(GetParam().target)), QByteArray(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Types, CreationBytesTest, ::testing::ValuesIn(kBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Round trip: what a creation writes, a check reads back with every file
// good, whatever the options; one changed byte makes exactly that file bad.
struct OptionCase {
    const char* name;
    bool comments;
    bool madeBy;
    bool unicode;
    bool lowerCase;
};

const OptionCase kOptionCases[] = {
    {"Plain", false, false, false, false},
    {"HeaderAndComments", true, true, false, false},
    {"UnicodeLowerCase", false, true, true, true},
};

class CreationRoundTripTest : public ::testing::TestWithParam<std::tuple<eChecksumType, OptionCase>> {};

TEST_P(CreationRoundTripTest, CheckReadsEveryFileBackAsGood)
{
    const auto [type, option] = GetParam();
    TestTree tree;
    QByteArray big(70 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + 3) % 253);
    tree.write(QStringLiteral("A.txt"), "");
    tree.write(QStringLiteral("b.txt"), "abc");
    tree.write(QStringLiteral("sub/c d.txt"), "123456789");
    tree.write(QStringLiteral(".hidden"), "h");
    tree.write(QStringLiteral("sub/deeper/e.bin"), big);
    const QString changed = tree.path(QStringLiteral("sub/c d.txt"));

    {
        EngineHarness h;
        h.options.cbAlwaysPromptForFilename = false;
        h.options.cbAddComments = option.comments;
        h.options.cbAddMadeBy = option.madeBy;
        h.options.cbSaveUnicode = option.unicode;
        h.options.cbStripCreateToLowerCase = option.lowerCase;
        createFor(h, type, {tree.path()});
        ASSERT_EQ(h.entry(0).iOKFiles, 5);
        ASSERT_GE(h.findRow(QStringLiteral("Successfully Created")), 0);
    }
    {
        EngineHarness h;
        h.check({tree.path()});
        ASSERT_EQ(RunResults.iaFileLen, 1);
        EXPECT_EQ(h.entry(0).iOKFiles, 5);
        EXPECT_EQ(h.entry(0).iBadFiles, 0);
        EXPECT_EQ(h.entry(0).iMissingFiles, 0);
    }
    tree.write(QStringLiteral("sub/c d.txt"), "123456780");
    {
        EngineHarness h;
        h.check({tree.path()});
        ASSERT_EQ(RunResults.iaFileLen, 1);
        EXPECT_EQ(h.entry(0).iOKFiles, 4);
        EXPECT_EQ(h.entry(0).iBadFiles, 1);
        EXPECT_EQ(h.entry(0).iMissingFiles, 0);
        EXPECT_EQ(h.entry(0).sBadFilenames, QStringList{changed});
    }
}

const eChecksumType kAllTypes[] = {ecsSFV,      ecsMD4,     ecsMD5,     ecsSHA1,    ecsSHA256,
                                   ecsSHA512, ecsTiger192, ecsRipe128, ecsRipe160, ecsHaval};

INSTANTIATE_TEST_SUITE_P(TypesAndOptions, CreationRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(kAllTypes), ::testing::ValuesIn(kOptionCases)),
                         [](const auto& info) {
                             QString extension = aCHTypes[std::get<0>(info.param)].sExtension.mid(1);
                             return extension.toStdString() + std::get<1>(info.param).name;
                         });

// A hash list keeps the walk's order: in each folder the files first, then
// the sub-folders, names ignoring case with the exact order between names
// that differ only in case.
TEST(CreationRunTest, WalksInAStableOrder)
{
    TestTree tree;
    for (const char* name : {"b.txt", "B.txt", "a.txt", "C.txt", "Z/x.txt", "y/w.txt", "y/V.txt", "m.txt/n.txt"})
        tree.write(QString::fromLatin1(name), name);
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    createFor(h, ecsMD5, {tree.path()});

    QStringList names;
    for (const QString& line : h.entry(0).ChecksumContent)
        names << line.mid(line.indexOf(QStringLiteral(" *")) + 2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("b.txt"),
                                  QStringLiteral("C.txt"), QStringLiteral("m.txt/n.txt"), QStringLiteral("y/V.txt"),
                                  QStringLiteral("y/w.txt"), QStringLiteral("Z/x.txt")}));
}

// The order of names with symbols between the letter cases, shared
// beginnings and non-ASCII letters (a Kelvin sign folds to "k") is Qt's
// case folding, then the exact order.
TEST(CreationRunTest, WalksMixedNamesInFoldedOrder)
{
    const QStringList names{QStringLiteral("ab.txt"),  QStringLiteral("aB.txt"), QStringLiteral("AB.txt"),
                            QStringLiteral("a.txt"),   QStringLiteral("a_.txt"), QStringLiteral("a[.txt"),
                            QStringLiteral("a"),       QStringLiteral("A"),      QStringLiteral("\u00e4.txt"),
                            QStringLiteral("\u00c4.txt"), QStringLiteral("a\u00e4"), QStringLiteral("\u212a.txt"),
                            QStringLiteral("k.txt"),   QStringLiteral("K.txt"),  QStringLiteral("\u00e9"),
                            QStringLiteral("E.txt"),   QStringLiteral("z"),      QStringLiteral("~")};
    TestTree tree;
    for (const QString& name : names)
        tree.write(name, "x");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    createFor(h, ecsMD5, {tree.path()});

    QStringList written;
    for (const QString& line : h.entry(0).ChecksumContent)
        written << line.mid(line.indexOf(QStringLiteral(" *")) + 2);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    EXPECT_EQ(written, expected);
}

// Entries that are no regular file, links that lead nowhere or back up the
// tree, and folders that cannot be read are reported once and left out of
// both passes.
struct SpecialCase {
    const char* name;
    bool needsNonRoot;
    QString (*make)(const TestTree& tree);  // returns the warning's text, empty when it could not be made
};

void PrintTo(const SpecialCase& c, std::ostream* os)
{
    *os << c.name;
}

const SpecialCase kSpecialCases[] = {
    {"Fifo", false,
     [](const TestTree& tree) {
         const QString path = tree.path(QStringLiteral("pipe"));
         if (::mkfifo(nativePath(path).c_str(), 0644) != 0)
             return QString();
         return QStringLiteral("Warning: Skipped %1, Since It Is No Regular File (A FIFO, Socket Or Device)!").arg(path);
     }},
    {"DanglingLink", false,
     [](const TestTree& tree) {
         if (!tree.symlink(tree.path(QStringLiteral("nowhere")), QStringLiteral("dangling.txt")))
             return QString();
         return QStringLiteral("Warning: Skipped %1, Since It Does Not Exist!").arg(tree.path(QStringLiteral("dangling.txt")));
     }},
    {"LinkLoop", false,
     [](const TestTree& tree) {
         tree.mkdir(QStringLiteral("sub"));
         if (!tree.symlink(QStringLiteral(".."), QStringLiteral("sub/up")))
             return QString();
         return QStringLiteral("Warning: Skipped Folder %1, Since Its Link Leads Back To A Folder Already Walked!")
             .arg(tree.path(QStringLiteral("sub/up/")));
     }},
    {"UnreadableFolder", true,
     [](const TestTree& tree) {
         tree.write(QStringLiteral("locked/inner.txt"), "x");
         if (::chmod(nativePath(tree.path(QStringLiteral("locked"))).c_str(), 0) != 0)
             return QString();
         return QStringLiteral("Warning: Folder %1 Could Not Be Read (Permission denied)!")
             .arg(tree.path(QStringLiteral("locked/")));
     }},
};

class CreationSpecialEntryTest : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(CreationSpecialEntryTest, IsReportedOnceAndLeftOut)
{
    if (GetParam().needsNonRoot)
        RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "abc");
    tree.write(QStringLiteral("sub/b.txt"), "def");
    const QString warning = GetParam().make(tree);
    ASSERT_FALSE(warning.isEmpty()) << "could not make the entry";

    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    createFor(h, ecsSFV, {tree.path()});
    ::chmod(nativePath(tree.path(QStringLiteral("locked"))).c_str(), 0755);

    int found = 0;
    for (const LogRow& row : h.rows())
        found += row.text == warning && row.image == eliWarning;
    EXPECT_EQ(found, 1);
    // It follows the count, which it does not take part in.
    EXPECT_EQ(h.findRow(warning), h.findRow(QStringLiteral("Counted 2 Relevant File(s)")) + 1);
    EXPECT_EQ(h.entry(0).iFiles, 2);
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_EQ(h.entry(0).iBadFiles, 0);
    EXPECT_TRUE(h.engine.tsWarnings.contains(warning));
    EXPECT_EQ(prCurrent, eprWarning);
    const QString target = LastCheckedFile;
    EXPECT_EQ(entryLines(readNative(target), u';'),
              (QStringList{QStringLiteral("a.txt 352441C2"), QStringLiteral("sub/b.txt ") + crc32Of("def")}));
}

INSTANTIATE_TEST_SUITE_P(Entries, CreationSpecialEntryTest, ::testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name the checksum file cannot hold is not written: an error row with the
// reason, a "Failed" row and the bad count; the other files go in.
struct RefusalCase {
    const char* name;
    eChecksumType type;
    QByteArray fileName;  // raw bytes
    const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const RefusalCase kRefusalCases[] = {
    {"Backslash", ecsSFV, "a\\b.txt", "a checksum file reads as a folder delimiter"},
    {"SfvSemicolon", ecsSFV, ";lead.txt", "an SFV name cannot begin with one of"},
    {"SfvBlank", ecsSFV, " lead.txt", "an SFV name cannot begin with one of"},
    {"SfvQuote", ecsSFV, "\"q.txt", "an SFV name cannot begin with one of"},
    {"HashListBlankStar", ecsMD5, "a *b.txt", "separates digest and name"},
    {"LineBreak", ecsSHA256, "line\nbreak.txt", "line break"},
    {"NotUtf8", ecsSHA1, "\xff\xfe.txt", "not valid UTF-8"},
};

class CreationRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CreationRefusalTest, NameIsRefusedWithTheReason)
{
    TestTree tree;
    tree.write(QStringLiteral("ok.txt"), "abc");
    const QString refusedPath = pathFromNative(nativePath(tree.path()) + GetParam().fileName.toStdString());
    ASSERT_TRUE(writeNative(refusedPath, "data"));

    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    createFor(h, GetParam().type, {tree.path()});

    const QString refusedName = refusedPath.mid(tree.path().size());
    const QString prefix = QStringLiteral("Error Adding The Following File: %1! (").arg(refusedName);
    const int row = h.findRow(prefix);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(h.rowText(row).startsWith(prefix));
    EXPECT_TRUE(h.rowText(row).contains(QString::fromLatin1(GetParam().reason))) << h.rowText(row).toStdString();
    EXPECT_EQ(h.log.row(row).image, eliFileBad);
    EXPECT_EQ(h.log.row(row).path, refusedPath);

    ASSERT_EQ(h.badMissing.rowCount(), 1);
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colFilepath), refusedPath);
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colKind), QStringLiteral("Failed"));
    EXPECT_EQ(h.entry(0).iBadFiles, 1);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iGesamt, 2);
    EXPECT_EQ(h.entry(0).ChecksumContent.size(), 1);
    EXPECT_TRUE(h.entry(0).ChecksumContent.first().contains(QStringLiteral("ok.txt")));
    // The failure is the file's, not the run's: the checksum file is saved.
    EXPECT_GE(h.findRow(QStringLiteral("Successfully Created")), 0);
    EXPECT_EQ(h.summary.row(0).StateIndex, eliFolderBad);
}

INSTANTIATE_TEST_SUITE_P(Names, CreationRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The selection rules: what the walk leaves out, and the single file given
// as an item, which goes in whatever they say.
TEST(CreationRunTest, SelectionRulesLeaveFilesOutOfTheWalkOnly)
{
    TestTree tree;
    tree.write(QStringLiteral("dir/a.txt"), "abc");
    tree.write(QStringLiteral("dir/empty.txt"), "");
    tree.write(QStringLiteral("dir/.hidden.txt"), "h");
    tree.write(QStringLiteral("dir/.hiddendir/x.txt"), "x");
    tree.write(QStringLiteral("dir/info.nfo"), "n");
    tree.write(QStringLiteral("dir/sample/s.txt"), "s");
    tree.write(QStringLiteral("dir/sample/deep/u.txt"), "u");
    tree.write(QStringLiteral("dir/sub/LIST.sfv"), "old");  // the target's name, in a sub-folder
    tree.write(QStringLiteral("single/.zero.nfo"), "");

    EngineHarness h;
    h.options.cbAddMadeBy = false;
    h.options.cbDontAdd0ByteFiles = true;
    h.options.cbDontAddHiddenFilesFolders = true;
    aCHTypes[ecsSFV].slSkiplist = {QStringLiteral(".nfo"), QStringLiteral("/sample/")};
    h.host.saveAnswers = {tree.path(QStringLiteral("list.sfv"))};
    createFor(h, ecsSFV, {tree.path(QStringLiteral("dir")), tree.path(QStringLiteral("single/.zero.nfo"))});

    EXPECT_EQ(entryLines(tree.read(QStringLiteral("list.sfv")), u';'),
              (QStringList{QStringLiteral("dir/a.txt 352441C2"),
                           QStringLiteral("dir/sample/deep/u.txt ") + crc32Of("u"),
                           QStringLiteral("single/.zero.nfo 00000000")}));
    // The zero-byte file was counted, then passed over with a warning.
    const int zero = h.findRow(QStringLiteral("Skipping 0 Byte File: empty.txt"));
    ASSERT_GE(zero, 0);
    EXPECT_EQ(h.log.row(zero).image, eliWarning);
    EXPECT_EQ(h.entry(0).iFiles, 4);
    EXPECT_EQ(h.entry(0).iGesamt, 3);
    EXPECT_EQ(h.entry(0).iOKFiles, 3);
    EXPECT_EQ(FileSearchAttr, fileSearchWithoutHidden);
}

TEST(CreationRunTest, SkipRecordsTheFileAsFailedAndTheNextIsHashedWhole)
{
    TestTree tree;
    const QByteArray big = bigTestContent();
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("b.bin"), big);
    tree.write(QStringLiteral("c.bin"), "def");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    h.options.bCloseAfterOKCreation = true;
    h.host.answers = {mrYes};
    bool asked = false;
    h.host.onPump = [&](int) {
        if (!asked && h.engine.checksumWriter().CurrentFileName() == QStringLiteral("b.bin") && h.engine.prozFile > 0) {
            asked = true;
            h.engine.tbSkipClick();
        }
    };
    createFor(h, ecsSFV, {tree.path()});

    // The question names the file as the new checksum file will.
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("ask")),
              QStringList{QStringLiteral("ask standard Skip current file (b.bin)?")});
    const int row = h.findRow(QStringLiteral("Error Adding The Following File: b.bin!"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliFileBad);
    ASSERT_EQ(h.badMissing.rowCount(), 1);
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colFilepath), tree.path(QStringLiteral("b.bin")));
    EXPECT_EQ(h.badMissing.cellText(0, BadMissingModel::colKind), QStringLiteral("Failed"));
    EXPECT_EQ(h.entry(0).iBadFiles, 1);
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
    EXPECT_FALSE(h.engine.bSkipFile);
    EXPECT_EQ(entryLines(readNative(LastCheckedFile), u';'),
              (QStringList{QStringLiteral("a.bin 352441C2"), QStringLiteral("c.bin ") + crc32Of("def")}));
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 2 file(s), created 1 checksum file(s)")), 0);
    // A file that did not go in keeps the program open.
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("close")));
}

TEST(CreationRunTest, CancelDuringTheAddingPassWritesNothing)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), bigTestContent());
    tree.write(QStringLiteral("b.bin"), "abc");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.bCloseAfterOKCreation = true;
    h.host.onPump = [&](int) {
        if (h.engine.prozFile > 0)
            h.engine.Cancel1Click();
    };
    createFor(h, ecsMD5, {tree.path()});

    EXPECT_FALSE(QFile::exists(LastCheckedFile));
    EXPECT_EQ(h.findRow(QStringLiteral("Result (Total)")), -1);
    EXPECT_EQ(h.findRow(QStringLiteral("Result: ")), -1);
    EXPECT_EQ(h.findRow(QStringLiteral("b.bin")), -1);
    EXPECT_GE(h.findRow(QStringLiteral("Cancelled!")), 0);
    EXPECT_FALSE(h.host.calls.contains(QStringLiteral("close")));
    EXPECT_FALSE(h.engine.Running());
    EXPECT_FALSE(h.engine.bAbort);
}

// Closing the program after a creation: only when its last checksum file
// was saved and no file of the request failed.
struct AutoCloseCase {
    const char* name;
    void (*setUp)(const TestTree& tree, EngineHarness& h);
    bool closes;
};

void PrintTo(const AutoCloseCase& c, std::ostream* os)
{
    *os << c.name;
}

const AutoCloseCase kAutoCloseCases[] = {
    {"AllAdded", [](const TestTree&, EngineHarness&) {}, true},
    {"OneFileRefused",
     [](const TestTree& tree, EngineHarness&) { tree.write(QStringLiteral("a\\b.txt"), "x"); }, false},
    {"NothingRelevant",
     [](const TestTree& tree, EngineHarness&) {
         QFile::remove(tree.path(QStringLiteral("a.txt")));
         QFile::remove(tree.path(QStringLiteral("b.txt")));
     },
     false},
    {"LastFileDeclined",
     [](const TestTree& tree, EngineHarness& h) {
         tree.write(QStringLiteral("out.sfv"), "old");
         h.host.saveAnswers = {tree.path(QStringLiteral("out.sfv"))};
         h.host.answers = {mrNo};
     },
     false},
    {"SaveFailed",
     [](const TestTree& tree, EngineHarness& h) {
         h.host.saveAnswers = {tree.path(QStringLiteral("missing/out.sfv"))};
     },
     false},
};

class CreationAutoCloseTest : public ::testing::TestWithParam<AutoCloseCase> {};

TEST_P(CreationAutoCloseTest, ClosesOnlyAfterAWholeSave)
{
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "abc");
    tree.write(QStringLiteral("b.txt"), "def");
    EngineHarness h;
    h.options.bCloseAfterOKCreation = true;
    h.host.saveAnswers = {tree.path(QStringLiteral("out.sfv"))};
    GetParam().setUp(tree, h);
    createFor(h, ecsSFV, {tree.path()});

    EXPECT_EQ(h.host.calls.contains(QStringLiteral("close")), GetParam().closes);
    const int pressEsc = h.findRow(QStringLiteral("Press ESC To Cancel This ..."));
    EXPECT_EQ(pressEsc >= 0, GetParam().closes);
    if (GetParam().closes) {
        EXPECT_EQ(h.rowText(pressEsc - 1),
                  QStringLiteral("Finished!Application Will Be Terminated In A Few Seconds, Since Autoclose after "
                                 "checksum-creation reports: OK Is Enabled!"));
    }
    EXPECT_GE(h.findRow(QStringLiteral("Finished!")), 0);
    EXPECT_FALSE(h.engine.Running());
}

INSTANTIATE_TEST_SUITE_P(Cases, CreationAutoCloseTest, ::testing::ValuesIn(kAutoCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreationRunTest, FailedSaveIsAnErrorAndCountsNoChecksumFile)
{
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "abc");
    tree.mkdir(QStringLiteral("taken.sha1"));  // a folder where the file should go
    EngineHarness h;
    h.host.saveAnswers = {tree.path(QStringLiteral("taken.sha1"))};
    h.host.answers = {mrYes};
    createFor(h, ecsSHA1, {tree.path()});

    const int row = h.findRow(QStringLiteral("Error, Saving Of SHA1 Aborted - The File Might Be Write Protected ..."));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliError);
    EXPECT_EQ(h.findRow(QStringLiteral("Successfully Created")), -1);
    EXPECT_EQ(h.summary.row(0).StateIndex, eliError);
    EXPECT_EQ(h.entry(0).iErr, ewiError);
    EXPECT_EQ(h.engine.tsErrors, QStringList{QStringLiteral("Not a regular file")});
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 0 file(s), created 0 checksum file(s)")), 0);
    EXPECT_TRUE(tree.isDir(QStringLiteral("taken.sha1")));
    EXPECT_EQ(prCurrent, eprError);
}

// The target lies above the creation root: the entries name the path down
// to the files, and the log says the file path was changed.
TEST(CreationRunTest, TargetAboveTheRootListsThePathDown)
{
    TestTree tree;
    tree.write(QStringLiteral("movies/x/a.txt"), "abc");
    EngineHarness h;
    h.options.cbAddMadeBy = false;
    h.host.saveAnswers = {tree.path(QStringLiteral("set.md5"))};
    createFor(h, ecsMD5, {tree.path(QStringLiteral("movies/x"))});

    EXPECT_EQ(tree.read(QStringLiteral("set.md5")), QByteArray("900150983CD24FB0D6963F7D28E17F72 *movies/x/a.txt\n"));
    const int warning = h.findRow(changedFilepathWarningText());
    ASSERT_GE(warning, 0);
    EXPECT_EQ(h.log.row(warning).image, eliWarning);
    EXPECT_EQ(h.rowText(warning + 1), QStringLiteral("MD5 Successfully Created: set.md5."));
    // The log names the file as it lies below the creation root.
    EXPECT_GE(h.findRow(QStringLiteral("Added: (1/1) a.txt With Checksum")), 0);
    EXPECT_EQ(prCurrent, eprWarning);
}

TEST(CreationRunTest, MissingItemIsAWarning)
{
    TestTree tree;
    tree.write(QStringLiteral("a.txt"), "abc");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    const QString missing = tree.path(QStringLiteral("gone.txt"));
    createFor(h, ecsSFV, {tree.path(), missing});

    const QString text = QStringLiteral("Warning: Skipped %1, Since It Does Not Exist!").arg(missing);
    const int row = h.findRow(text);
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_TRUE(h.engine.tsWarnings.contains(text));
}

// The add-files dialog's files: the creation root is the folder they lie
// in, which names the checksum file; accepting the proposed name as it is
// is no changed path.
struct ChosenFilesCase {
    const char* name;
    std::vector<const char*> files;  // written in pick/, chosen in this order
    const char* target;              // the proposed name, in pick/
};

void PrintTo(const ChosenFilesCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChosenFilesCase kChosenFilesCases[] = {
    {"NfoNamesTheFile", {"a.txt", "b.txt", "release.nfo"}, "release.sfv"},
    {"FolderNamesTheFile", {"a.txt", "b.txt"}, "pick.sfv"},
};

class CreationChosenFilesTest : public ::testing::TestWithParam<ChosenFilesCase> {};

TEST_P(CreationChosenFilesTest, RootIsTheFolderOfTheFirstFile)
{
    TestTree tree;
    EngineHarness h;
    QStringList items;
    for (const char* file : GetParam().files) {
        tree.write(QStringLiteral("pick/") + QString::fromLatin1(file), "abc");
        items.append(tree.path(QStringLiteral("pick/") + QString::fromLatin1(file)));
    }
    h.options.AutoFileName = true;
    h.options.cbAlwaysPromptForFilename = true;
    const QString target = tree.path(QStringLiteral("pick/") + QString::fromLatin1(GetParam().target));
    h.host.saveAnswers = {target};
    h.engine.setOptions(h.options);
    h.engine.createChecksumFileForItems(ecsSFV, items, CheckEngine::CreationRoot::FolderOfFirstItem);

    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("save ")), QStringList{QStringLiteral("save ") + target});
    EXPECT_TRUE(tree.exists(QStringLiteral("pick/") + QString::fromLatin1(GetParam().target)));
    EXPECT_EQ(h.engine.sStartDir, tree.path(QStringLiteral("pick/")));
    EXPECT_EQ(h.findRow(QStringLiteral("Warning: You've Changed The Default Filepath")), -1);
    EXPECT_FALSE(h.engine.tsWarnings.join(u'\n').contains(QStringLiteral("Changed The Default Filepath")));
}

INSTANTIATE_TEST_SUITE_P(Files, CreationChosenFilesTest, ::testing::ValuesIn(kChosenFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreationRunTest, CommandLineKeepsItsFirstItemAsTheRoot)
{
    TestTree tree;
    tree.write(QStringLiteral("pick/a.txt"), "abc");
    tree.write(QStringLiteral("pick/b.txt"), "def");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    createFor(h, ecsSFV, {tree.path(QStringLiteral("pick/a.txt")), tree.path(QStringLiteral("pick/b.txt"))});
    EXPECT_EQ(h.engine.sStartDir, tree.path(QStringLiteral("pick/a.txt")));
    EXPECT_TRUE(tree.exists(QStringLiteral("pick/a.sfv")));
}

// Pause after the current file holds between two files of a folder.
TEST(CreationRunTest, PauseAfterTheCurrentFileHoldsBeforeTheNextFile)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), bigTestContent());
    tree.write(QStringLiteral("b.bin"), "abc");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    bool requested = false;
    int heldAt = -1;
    h.host.onPump = [&](int) {
        if (!requested && h.engine.prozFile > 0) {
            requested = true;
            h.engine.miPauseaftercurrentfileClick();
        } else if (h.engine.Paused() && heldAt < 0) {
            heldAt = h.log.rowCount();
            EXPECT_GE(h.findRow(QStringLiteral("Added: (1/2) a.bin")), 0);
            EXPECT_EQ(h.findRow(QStringLiteral("b.bin")), -1);
            h.engine.mmiPauseClick();  // continue
        }
    };
    h.host.onRunaway = [&] {
        ADD_FAILURE() << "the run kept waiting";
        h.engine.PauseRequest = 0;
    };
    createFor(h, ecsSFV, {tree.path()});

    EXPECT_GE(heldAt, 0);
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("paused")),
              (QStringList{QStringLiteral("paused 1"), QStringLiteral("paused 0")}));
    EXPECT_EQ(h.entry(0).iOKFiles, 2);
}

// The running state is tested before anything of a new request happens,
// its dialogs included.
TEST(CreationRunTest, NothingStartsInsideARunningCheck)
{
    TestTree tree;
    tree.write(QStringLiteral("a.bin"), "abc");
    tree.write(QStringLiteral("x.sfv"), "a.bin 352441C2\n");
    tree.write(QStringLiteral("other/b.bin"), "def");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = true;
    bool tried = false;
    h.host.onPump = [&](int) {
        if (tried || !h.engine.Running())
            return;
        tried = true;
        h.engine.tsCreateList = {tree.path(QStringLiteral("other"))};
        h.engine.sStartDir = tree.path(QStringLiteral("other/"));
        h.engine.CreateCheckSumFile(true, true, 5, ecsMD5);
        h.engine.createChecksumFileForItems(ecsMD5, {tree.path(QStringLiteral("other"))});
        h.engine.ReCreateChecksumFiles(ecsMD5);
    };
    h.check({tree.path(QStringLiteral("x.sfv"))});

    EXPECT_TRUE(tried);
    EXPECT_TRUE(h.host.callsStartingWith(QStringLiteral("save")).isEmpty());
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_GE(h.findRow(QStringLiteral("Finished!")), 0);
    EXPECT_EQ(h.findRow(QStringLiteral("Counting Relevant Files")), -1);
    EXPECT_FALSE(h.engine.Running());
}

}  // namespace

namespace {

// A change to set/ (see writeSet) made after the counting pass has listed
// the files, or at the turn of b.txt, and the rows the creation shows for
// it: the adding pass walks the tree anew and takes what it finds then.
struct ChangeCase {
    const char* name;
    bool atItsTurn;  // at the turn of b.txt, else between the two passes
    std::function<void(const TestTree&)> change;
    std::vector<LogRow> added;  // the rows between "Counted" and "Result"
    const char* result;
    const char* written;
};

void PrintTo(const ChangeCase& row, std::ostream* os)
{
    *os << row.name;
}

LogRow addedRow(const char* text)
{
    return {QString::fromUtf8(text), eliFileOK};
}

const ChangeCase kChangeCases[] = {
    {"VanishedBetweenThePasses", false,
     [](const TestTree& tree) { QFile::remove(tree.path(QStringLiteral("set/b.txt"))); },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (2/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 2 File(s), 0 kbyte(s) calculated in 0 msec(s).", "A.txt 00000000\nsub/c.txt CBF43926\n"},
    {"GrownBetweenThePasses", false, [](const TestTree& tree) { tree.write(QStringLiteral("set/b.txt"), "abcdef"); },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (2/3) b.txt With Checksum 4B8E39EF, 6 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (3/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 3 File(s), 0 kbyte(s) calculated in 0 msec(s).",
     "A.txt 00000000\nb.txt 4B8E39EF\nsub/c.txt CBF43926\n"},
    {"AppearedBetweenThePasses", false, [](const TestTree& tree) { tree.write(QStringLiteral("set/a2.txt"), "x"); },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (2/3) a2.txt With Checksum 8CDC1683, 1 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (3/3) b.txt With Checksum 352441C2, 3 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (4/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 4 File(s), 0 kbyte(s) calculated in 0 msec(s).",
     "A.txt 00000000\na2.txt 8CDC1683\nb.txt 352441C2\nsub/c.txt CBF43926\n"},
    {"TurnedIntoAFolderBetweenThePasses", false,
     [](const TestTree& tree) {
         QFile::remove(tree.path(QStringLiteral("set/b.txt")));
         tree.write(QStringLiteral("set/b.txt/x.txt"), "x");
     },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (2/3) b.txt/x.txt With Checksum 8CDC1683, 1 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (3/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 3 File(s), 0 kbyte(s) calculated in 0 msec(s).",
     "A.txt 00000000\nb.txt/x.txt 8CDC1683\nsub/c.txt CBF43926\n"},
    {"VanishedAtItsTurn", true, [](const TestTree& tree) { QFile::remove(tree.path(QStringLiteral("set/b.txt"))); },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      {QStringLiteral("Error Adding The Following File: b.txt! (No such file or directory)"), eliFileBad},
      addedRow("Added: (2/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 2 File(s), 0 kbyte(s) calculated in 0 msec(s).", "A.txt 00000000\nsub/c.txt CBF43926\n"},
    // The size shown is the one found at the file's turn, of the content
    // hashed.
    {"GrownAtItsTurn", true, [](const TestTree& tree) { tree.write(QStringLiteral("set/b.txt"), "abcdef"); },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (2/3) b.txt With Checksum 4B8E39EF, 6 byte(s) calculated in 0 msec(s)."),
      addedRow("Added: (3/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 3 File(s), 0 kbyte(s) calculated in 0 msec(s).",
     "A.txt 00000000\nb.txt 4B8E39EF\nsub/c.txt CBF43926\n"},
    // The folder was listed as a file: it fails as one, and is not walked.
    {"TurnedIntoAFolderAtItsTurn", true,
     [](const TestTree& tree) {
         QFile::remove(tree.path(QStringLiteral("set/b.txt")));
         tree.write(QStringLiteral("set/b.txt/x.txt"), "x");
     },
     {addedRow("Added: (1/3) A.txt With Checksum 00000000, 0 byte(s) calculated in 0 msec(s)."),
      {QStringLiteral("Error Adding The Following File: b.txt! (Is a directory)"), eliFileBad},
      addedRow("Added: (2/3) sub/c.txt With Checksum CBF43926, 9 byte(s) calculated in 0 msec(s).")},
     "Result: 2 File(s), 0 kbyte(s) calculated in 0 msec(s).", "A.txt 00000000\nsub/c.txt CBF43926\n"},
};

class CreationChangeTest : public ::testing::TestWithParam<std::tuple<ChangeCase, bool>> {};

TEST_P(CreationChangeTest, ShowsWhatTheAddingPassFinds)
{
    const auto& [row, withWorkers] = GetParam();
    TestTree tree;
    writeSet(tree);
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    if (withWorkers) {
        DigestPool::Limits limits;
        limits.workers = 2;
        limits.settledNanoseconds = 0;
        h.engine.useDigestPool(limits);
    } else {
        h.engine.useDigestPool(std::nullopt);
    }
    bool changed = false;
    if (row.atItsTurn) {
        h.engine.setBeforeTurnHook([&](const QString& path) {
            if (!changed && path.endsWith(QStringLiteral("/b.txt"))) {
                // What a worker has read of it is done with first.
                if (DigestPool* pool = h.engine.digestPoolInUse())
                    pool->waitUntilIdle();
                changed = true;
                row.change(tree);
            }
        });
    } else {
        h.host.onPump = [&](int) {
            if (!changed && h.findRow(QStringLiteral("Counted 3 Relevant File(s)")) >= 0) {
                changed = true;
                row.change(tree);
            }
        };
    }
    createFor(h, ecsSFV, {tree.path(QStringLiteral("set"))});
    ASSERT_TRUE(changed);

    const std::vector<LogRow> rows = h.rows();
    const int counted = h.findRow(QStringLiteral("Counted 3 Relevant File(s)"));
    const int result = h.findRow(QStringLiteral("Result: "));
    ASSERT_GE(counted, 0);
    ASSERT_GT(result, counted);
    EXPECT_EQ(std::vector<LogRow>(rows.begin() + counted + 1, rows.begin() + result), row.added);
    EXPECT_EQ(h.rowText(result), QString::fromUtf8(row.result));
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")).toStdString(), row.written);
}

INSTANTIATE_TEST_SUITE_P(Changes, CreationChangeTest,
                         ::testing::Combine(::testing::ValuesIn(kChangeCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "WithWorkers" : "Alone");
                         });

}  // namespace
