// SPDX-License-Identifier: GPL-3.0-or-later
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include "checkaccounting.h"
#include "folderlisting.h"
#include "nativepath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

// The checksum files a run took up, relative to the tree, in order.
QStringList checkedFiles(const TestTree& tree)
{
    // RunResults is global, so this shows the latest check alone, and iaFileLen says how many
    // entries of Content count. The expected names have no leading slash, so tree.path() must end
    // in one: cutting its length from <root>/sub1/x.sfv leaves sub1/x.sfv.
    QStringList files;
    for (int i = 0; i < RunResults.iaFileLen; ++i)
        files << RunResults.Content[static_cast<std::size_t>(i)].sSFVFilename.mid(tree.path().size());
    return files;
}

// Writes a checksum file that verifies, with the file it lists beside it. For "sub1/x.sfv" the
// folder is "sub1/"; for "a.sfv" lastIndexOf gives -1, so left(0) leaves nothing and f.bin goes
// into the root. Several calls for one folder write the same f.bin again with the same content, so
// the earlier lists stay good.
void writeGoodSfv(const TestTree& tree, const QString& rel)
{
    const QString folder = rel.left(rel.lastIndexOf(u'/') + 1);
    tree.write(folder + QStringLiteral("f.bin"), "abc");
    tree.write(rel, "f.bin 352441C2\n");
}

TEST(FolderWalkTest, VisitsTypesInTableOrderAndEntriesSortedByName)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("b.sfv"));
    writeGoodSfv(tree, QStringLiteral("a.sfv"));
    tree.write(QStringLiteral("z.md5"), "900150983cd24fb0d6963f7d28e17f72 *f.bin\n");
    writeGoodSfv(tree, QStringLiteral("sub2/x.sfv"));
    writeGoodSfv(tree, QStringLiteral("sub1/x.sfv"));
    EngineHarness h;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), (QStringList{QStringLiteral("a.sfv"), QStringLiteral("b.sfv"), QStringLiteral("z.md5"),
                                               QStringLiteral("sub1/x.sfv"), QStringLiteral("sub2/x.sfv")}));
}

// The content of all three lists is good, so only the name decides. SFV is the type's main
// extension and matches in capitals; crc is an additional one, so b.crc is taken up and c.CRC is
// not.
TEST(FolderWalkTest, MainExtensionsIgnoreCaseAdditionalOnesMatchExactly)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("a.SFV"));
    writeGoodSfv(tree, QStringLiteral("b.crc"));
    writeGoodSfv(tree, QStringLiteral("c.CRC"));
    EngineHarness h;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), (QStringList{QStringLiteral("a.SFV"), QStringLiteral("b.crc")}));
}

TEST(FolderWalkTest, ADisabledTypesAdditionalExtensionsAreStillSearched)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("a.sfv"));
    writeGoodSfv(tree, QStringLiteral("b.crc"));
    EngineHarness h;
    // Disabling the type takes away its main extension only: a.sfv drops out of the run while
    // b.crc stays in.
    aCHTypes[ecsSFV].bEnabled = false;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), QStringList{QStringLiteral("b.crc")});
}

// Runs the same tree twice, each time with a harness of its own. A hidden folder hides what lies
// in it: .hidden/x.sfv goes with the option although x.sfv itself has no leading dot.
TEST(FolderWalkTest, HiddenFilesAndFoldersFollowTheOption)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral(".hidden/x.sfv"));
    writeGoodSfv(tree, QStringLiteral("shown/.y.sfv"));
    writeGoodSfv(tree, QStringLiteral("shown/z.sfv"));
    {
        EngineHarness h;
        h.check({tree.path()});
        EXPECT_EQ(checkedFiles(tree), (QStringList{QStringLiteral(".hidden/x.sfv"), QStringLiteral("shown/.y.sfv"),
                                                   QStringLiteral("shown/z.sfv")}));
    }
    {
        EngineHarness h;
        h.options.cbDontCheckHiddenFilesFolders = true;
        h.check({tree.path()});
        EXPECT_EQ(checkedFiles(tree), QStringList{QStringLiteral("shown/z.sfv")});
        // The run turns the option into this global search attribute, which is checked here beside
        // its effect on the files found.
        EXPECT_EQ(FileSearchAttr, fileSearchWithoutHidden);
    }
}

TEST(FolderWalkTest, LinkedFoldersNeverLoop)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("a/x.sfv"));
    // The link's target is resolved from the folder the link lies in, so a/up leads to the tree's
    // root. A walk that followed it blindly would go on through a/up/a/up without end.
    ASSERT_TRUE(tree.symlink(QStringLiteral(".."), QStringLiteral("a/up")));
    // A second way into a, by an absolute target this time. It must not add b/x.sfv to the run.
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("a")), QStringLiteral("b")));
    EngineHarness h;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), QStringList{QStringLiteral("a/x.sfv")});
    EXPECT_FALSE(h.engine.Running());
}

// A folder reached both under its real name and through a link inside the
// checked folder is walked once, under its real name, wherever the link
// sorts; through the link only when the walk leaves the real name out.
struct FolderNameCase {
    const char* name;
    const char* checksumFile;  // relative to the tree root
    const char* link;          // where the link lies
    const char* linkTarget;    // as the link holds it
    // Goes into cbDontCheckHiddenFilesFolders; only the last case sets it.
    bool withoutHidden;
    const char* checked;       // the checksum file as the run names it
};

// GoogleTest finds this overload through the namespace of the type, so it must stay in the same
// one. Without it a failure would print the bytes of the struct.
void PrintTo(const FolderNameCase& c, std::ostream* os)
{
    *os << c.name;
}

// The link names are chosen for their place in the sort order: lnk comes before real, zlnk after
// it, and a/ is walked before b/. In the case of the parent, a walk entering a/lnk would meet the
// folder first as a/lnk/real. The name of each case becomes part of a test name, so it must be
// unique and hold only letters, digits and underscores.
const FolderNameCase kFolderNames[] = {
    {"LinkSortingBeforeItsFolder", "real/r.sfv", "lnk", "real", false, "real/r.sfv"},
    {"LinkSortingAfterItsFolder", "real/r.sfv", "zlnk", "real", false, "real/r.sfv"},
    {"LinkInAFolderWalkedEarlier", "b/real/r.sfv", "a/lnk", "../b/real", false, "b/real/r.sfv"},
    {"LinkToAParentOfTheFolder", "b/real/r.sfv", "a/lnk", "../b", false, "b/real/r.sfv"},
    {"LinkToAFolderLeftOutAsHidden", ".real/r.sfv", "lnk", ".real", true, "lnk/r.sfv"},
};

class FolderNameTest : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(FolderNameTest, WalksAFolderOnceUnderItsRealName)
{
    const FolderNameCase& c = GetParam();
    TestTree tree;
    writeGoodSfv(tree, QString::fromLatin1(c.checksumFile));
    const QString link = QString::fromLatin1(c.link);
    // A link can only be made in a folder that exists. For "a/lnk" this makes a/; for a link in
    // the root nothing is left before the name.
    tree.mkdir(link.left(link.lastIndexOf(u'/') + 1));
    ASSERT_TRUE(tree.symlink(QString::fromLatin1(c.linkTarget), link));
    EngineHarness h;
    h.options.cbDontCheckHiddenFilesFolders = c.withoutHidden;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), QStringList{QString::fromLatin1(c.checked)});
    // A second visit through the link would count f.bin again and give 2.
    EXPECT_EQ(TotalGood, 1);
    // A link passed over because its folder is walked under the real name is no reason for a
    // warning, unlike one that leads outside.
    EXPECT_TRUE(h.engine.tsWarnings.isEmpty()) << h.engine.tsWarnings.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, FolderNameTest, ::testing::ValuesIn(kFolderNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder link inside the checked folder: where it leads decides whether
// the walk enters it; what the user asked to check is taken by its real
// path, so a link given itself is checked where it leads.
struct LinkedFolderCase {
    const char* name;
    const char* linkTarget;  // relative to the tree root
    const char* requested;   // relative to the tree root
    // True: the run must change the target's content and report no skipped link. False: the target
    // must stay byte for byte as it was, and the link must be reported.
    bool targetActedOn;  // the folder the link leads to
};

void PrintTo(const LinkedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first and third cases build the same tree and differ only in the path requested: asking for
// top leaves the link's target alone, asking for top/sub itself acts on it.
const LinkedFolderCase kLinkedFolders[] = {
    {"LeadingOutsideIsSkipped", "outside", "top", false},
    {"LeadingOutsideThroughAnInnerFolder", "outside", "top/inner", false},
    {"RequestedItselfIsCheckedWhereItLeads", "outside", "top/sub", true},
    {"LeadingInsideIsWalked", "top/real", "top", true},
};

class LinkedFolderTest : public ::testing::TestWithParam<LinkedFolderCase> {};

// top/sub (or top/inner/sub) links to a folder whose SFV file has a wrong
// CRC, whose hash list has a comment to strip, and which holds a file the
// auto-delete list matches.
TEST_P(LinkedFolderTest, ActsOnlyInsideTheRequestedFolder)
{
    const LinkedFolderCase& c = GetParam();
    // Both modes take bad.bin away from its name when the folder is acted on. A run changes the
    // files, so each mode gets a new tree and a new trash.
    for (const int mode : {1, 2}) {
        // Declared before the harness, so it is destroyed after it and the trash location outlasts
        // the engine.
        ScopedTrashHome trashHome;
        TestTree tree;
        // Part of the check only when top is requested; the cases asking for top/inner or top/sub
        // run without it.
        writeGoodSfv(tree, QStringLiteral("top/good.sfv"));
        tree.mkdir(QStringLiteral("top/inner"));
        const QString target = QString::fromLatin1(c.linkTarget);
        // The list below gives bad.bin the CRC of "abc", which this content does not have. b.bin
        // does hold "abc", so x.md5 is good and only its comment gives the run something to
        // change.
        tree.write(target + QStringLiteral("/bad.bin"), "corrupt");
        tree.write(target + QStringLiteral("/b.bin"), "abc");
        tree.write(target + QStringLiteral("/x.sfv"), "; comment\nbad.bin 352441C2\n");
        tree.write(target + QStringLiteral("/x.md5"), "# comment\n900150983cd24fb0d6963f7d28e17f72 *b.bin\n");
        tree.write(target + QStringLiteral("/junk.tmp"), "x");
        // The link must lie inside the requested folder, or be the request itself. For top/inner
        // it goes one level deeper; for top and top/sub it is top/sub.
        const QString linkAt = QString::fromLatin1(c.requested) == QStringLiteral("top/inner") ? QStringLiteral("top/inner/sub")
                                                                                              : QStringLiteral("top/sub");
        ASSERT_TRUE(tree.symlink(tree.path(target), linkAt));
        // Taken once all files are written and before the run starts, so any difference later is
        // the work of the run.
        const QMap<QString, QByteArray> before = tree.snapshot(target);

        EngineHarness h;
        h.options.rgHandlingBadFiles = mode;
        h.options.cbStripComments = true;
        h.options.cbEnableAutoDeleteList = true;
        h.options.lbAutodeleteFiles = {QStringLiteral("*.tmp")};
        h.check({tree.path(QString::fromLatin1(c.requested))});

        // The message names the link by its place in the checked folder, with a slash at the end,
        // and not by the folder it leads to. findRow gives -1 when no row matches.
        const int skipped = h.findRow(QStringLiteral("Skipped Folder Link, Since It Leads Outside The Checked Folder: ")
                                      + tree.path(linkAt) + u'/');
        if (c.targetActedOn) {
            EXPECT_EQ(skipped, -1) << "mode " << mode;
            // Stripped comments, the bad file and the auto-delete match each change the snapshot;
            // the two checks after it pin down the last two.
            EXPECT_NE(tree.snapshot(target), before) << "mode " << mode;
            EXPECT_FALSE(tree.exists(target + QStringLiteral("/junk.tmp"))) << "mode " << mode;
            EXPECT_FALSE(tree.exists(target + QStringLiteral("/bad.bin"))) << "mode " << mode;
            continue;
        }
        // An assertion that ends the test, because the value is used as a row index next.
        ASSERT_GE(skipped, 0) << "mode " << mode;
        EXPECT_EQ(h.log.row(skipped).image, eliWarning);
        EXPECT_EQ(prCurrent, eprWarning);
        EXPECT_EQ(tree.snapshot(target), before) << "mode " << mode;
        // A checksum file reached through the link would carry the link's name, as in
        // top/sub/x.sfv.
        for (const QString& checked : checkedFiles(tree))
            EXPECT_FALSE(checked.contains(QStringLiteral("sub/"))) << checked.toStdString();
        // Trashed files are kept in this sub-folder, so its absence shows that nothing was moved
        // to the trash.
        EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files"))) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedFolderTest, ::testing::ValuesIn(kLinkedFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FolderWalkTest, TrashFoldersAreNeverEntered)
{
    TestTree tree;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // qgetenv gives an empty array both for an unset variable and for an empty one. This flag
    // tells them apart, so that the end of the test can restore either state.
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // Makes share/Trash the user's own trash folder for this run, so it must be set before the
    // check. .Trash-1000 and .Trash are the names trash folders have at the top of other volumes.
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.path(QStringLiteral("share"))));
    writeGoodSfv(tree, QStringLiteral("share/Trash/files/old/x.sfv"));
    writeGoodSfv(tree, QStringLiteral(".Trash-1000/files/y.sfv"));
    writeGoodSfv(tree, QStringLiteral("disk/.Trash/z.sfv"));
    writeGoodSfv(tree, QStringLiteral("kept/k.sfv"));
    // The option to leave out hidden files is not set, so the two folders with a leading dot are
    // passed over for being trash and not for being hidden.
    EngineHarness h;
    h.check({tree.path()});
    EXPECT_EQ(checkedFiles(tree), QStringList{QStringLiteral("kept/k.sfv")});
    // The variable belongs to the whole process and would reach later tests. The expectation above
    // does not leave the test when it fails, so this is still carried out.
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

// A folder dropped on a summary list that already has rows is still walked
// into its sub-folders.
TEST(FolderWalkTest, DroppedFolderIsWalkedWhenTheSummaryHasRows)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("top/sub/x.sfv"));
    EngineHarness h;
    // Puts a row into the summary before the run. It belongs to a folder unrelated to the tree, so
    // it can only matter by being there.
    h.writer.AddToMemoSFV(ewiWarning, QStringLiteral("/elsewhere/"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, eliPending,
                          QStringLiteral("No"), false);
    ASSERT_EQ(h.summary.rowCount(), 1);
    h.check({tree.path(QStringLiteral("top"))});
    EXPECT_EQ(checkedFiles(tree), QStringList{QStringLiteral("top/sub/x.sfv")});
}

TEST(FolderWalkTest, FoldersWithoutChecksumFilesGetAPendingRowWhenAsked)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("x.sfv"));
    // A folder counts as one without checksum files even when it holds other files. The root has
    // x.sfv, so it gets no such row.
    tree.write(QStringLiteral("empty/readme.txt"), "x");
    EngineHarness h;
    h.options.cbAddEmptyDirsToSFVSummary = true;
    h.check({tree.path()});
    // The counting pass adds the folder's row before the checking pass adds
    // the checksum file's.
    ASSERT_EQ(h.summary.rowCount(), 2);
    EXPECT_EQ(h.summary.cellText(0, SummaryModel::colFilepath), tree.path(QStringLiteral("empty/")));
    EXPECT_EQ(h.summary.row(0).StateIndex, eliPending);
    EXPECT_EQ(h.summary.cellText(1, SummaryModel::colFilename), QStringLiteral("x.sfv"));
    // Rows are made in both passes of the walk only once.
    EXPECT_EQ(EmptyFolderList, QStringList{tree.path(QStringLiteral("empty/"))});
}

TEST(FolderWalkTest, DroppingTwoChecksumFilesCountsBothOnce)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("one/x.sfv"));
    writeGoodSfv(tree, QStringLiteral("two/y.sfv"));
    EngineHarness h;
    // The path in the middle does not exist. It neither stops the run nor shows in the totals: the
    // file after it is still checked, and the MISSING count, which is for listed files, stays 0.
    h.check({tree.path(QStringLiteral("one/x.sfv")), tree.path(QStringLiteral("missing.sfv")),
             tree.path(QStringLiteral("two/y.sfv"))});
    const int total = h.findRow(QStringLiteral("Result (Total)"));
    ASSERT_GE(total, 0);
    EXPECT_TRUE(h.rowText(total).startsWith(
        QStringLiteral(" Result (Total): 2 GOOD file(s), 0 BAD file(s), 0 MISSING file(s), 0 SKIPPED File(s), checked 2 "
                       "checksum file(s)")));
    // Exactly one row follows the total.
    EXPECT_EQ(h.findRow(QStringLiteral("Result (Total)")), h.log.rowCount() - 2);
    // The host is told of one start and one end, so the three paths make up a single run and not
    // one each.
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("running")),
              (QStringList{QStringLiteral("running 1"), QStringLiteral("running 0")}));
}

TEST(FolderWalkTest, AFileOfNoEnabledTypeFindsNothingToDo)
{
    TestTree tree;
    tree.write(QStringLiteral("notes.txt"), "x");
    EngineHarness h;
    // A file named directly still has to match an enabled type. The run then ends in the normal
    // way, with a message and an empty result list.
    h.check({tree.path(QStringLiteral("notes.txt"))});
    EXPECT_GE(h.findRow(QStringLiteral("No Files Found, Seems There's Nothing To Do!")), 0);
    EXPECT_EQ(RunResults.iaFileLen, 0);
    EXPECT_FALSE(h.engine.Running());
}

// A checksum file that cannot be read (here a FIFO, which is never waited
// on) is an error of the run.
TEST(FolderWalkTest, UnreadableChecksumFileMakesTheTotalsAnError)
{
    TestTree tree;
    writeGoodSfv(tree, QStringLiteral("x.sfv"));
    // An ordinary open for reading would block on a FIFO that has no writer, so the test reaching
    // its end is part of what it shows.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("y.md5"))).constData(), 0600), 0);
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x.sfv")), tree.path(QStringLiteral("y.md5"))});
    const int error = h.findRow(QStringLiteral("Error, the requested file "));
    ASSERT_GE(error, 0);
    EXPECT_EQ(h.log.row(error).image, eliError);
    const int total = h.findRow(QStringLiteral("Result (Total)"));
    ASSERT_GE(total, 0);
    // The good file still counts although the other list failed. The marker stands where a run
    // without errors has a single space before "Result".
    EXPECT_TRUE(h.rowText(total).startsWith(QStringLiteral("- ERROR - Result (Total): 1 GOOD"))) << h.rowText(total).toStdString();
    EXPECT_EQ(h.log.row(total).image, eliError);
    EXPECT_EQ(prCurrent, eprError);
}

// The bytes ff and fe occur in no valid UTF-8 text, so a plain decoding would replace them and the
// file could not be opened again by its listed name.
TEST(FolderListingTest, KeepsNamesThatAreNotUtf8)
{
    TestTree tree;
    const std::string name = std::string("bad\xff\xfe") + ".sfv";
    // Built and opened as raw bytes, so that the name on disk does not depend on the conversion
    // under test.
    const std::string full = nativePath(tree.path()) + name;
    FILE* f = std::fopen(full.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::optional<std::vector<FolderEntry>> entries = listFolder(tree.path(), true);
    ASSERT_TRUE(entries.has_value());
    // front() below is undefined on an empty vector, hence an assertion that stops the test.
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(nativePath(entries->front().name), name);
    EXPECT_TRUE(entries->front().isRegularFile);
    // Names that are valid UTF-8 must survive the way there and back too, and decode to the
    // ordinary character, so that they compare equal to normal text.
    EXPECT_EQ(nativePath(pathFromNative("caf\xc3\xa9")), std::string("caf\xc3\xa9"));
    EXPECT_EQ(pathFromNative("caf\xc3\xa9"), QStringLiteral("café"));
}

// One entry a listing should give: its kinds, and for a regular file (or a
// link to one) its size.
struct ListedEntry {
    const char* name;
    bool isFolder;
    bool isRegularFile;
    bool isSymlink;
    // Compared at full detail only. It is 0 for folders and the FIFO.
    std::int64_t size;
};

// A folder with one entry of every kind a walk meets: a file, a folder, a
// FIFO, links to a file and to a folder, a dangling link and a hidden file.
void makeEveryKind(const TestTree& tree)
{
    tree.write(QStringLiteral("list/a.bin"), "abc");
    tree.write(QStringLiteral("list/.hidden"), "hi");
    tree.mkdir(QStringLiteral("list/folder"));
    // A failed ASSERT leaves this helper but not the test that called it. Such macros also need a
    // function returning void.
    ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("list/fifo"))).c_str(), 0600), 0);
    ASSERT_TRUE(tree.symlink(QStringLiteral("a.bin"), QStringLiteral("list/link-to-file")));
    ASSERT_TRUE(tree.symlink(QStringLiteral("folder"), QStringLiteral("list/link-to-folder")));
    // The target is never made, so following the link fails and the listing leaves the entry out:
    // it is missing from the expected entries below.
    ASSERT_TRUE(tree.symlink(QStringLiteral("gone"), QStringLiteral("list/dangling")));
}

class FolderListingDetailTest : public ::testing::TestWithParam<std::tuple<FolderEntryDetail, bool>> {};

TEST_P(FolderListingDetailTest, GivesEveryKindAndFollowsLinks)
{
    const auto [detail, withHidden] = GetParam();
    TestTree tree;
    makeEveryKind(tree);
    const QString folder = tree.path(QStringLiteral("list/"));
    // In the order the listing must give, by name, with the dot sorting before the letters. A link
    // takes kind and size from its target and is still marked as a link: link-to-file has the 3
    // bytes of a.bin.
    std::vector<ListedEntry> expected{{".hidden", false, true, false, 2},
                                      {"a.bin", false, true, false, 3},
                                      {"fifo", false, false, false, 0},
                                      {"folder", true, false, false, 0},
                                      {"link-to-file", false, true, true, 3},
                                      {"link-to-folder", true, false, true, 0}};
    // Relies on .hidden being the first expected entry, the only one with a leading dot.
    if (!withHidden)
        expected.erase(expected.begin());

    const std::optional<std::vector<FolderEntry>> entries = listFolder(folder, withHidden, detail);
    ASSERT_TRUE(entries.has_value());
    // The loop indexes both lists by the same number, so their lengths must agree first.
    ASSERT_EQ(entries->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FolderEntry& entry = (*entries)[i];
        const ListedEntry& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(entry.name, QString::fromLatin1(want.name));
        EXPECT_EQ(entry.isFolder, want.isFolder);
        EXPECT_EQ(entry.isRegularFile, want.isRegularFile);
        EXPECT_EQ(entry.isSymlink, want.isSymlink);
        if (detail == FolderEntryDetail::Full) {
            struct stat st {};
            // stat follows links, as the listing does, so link-to-folder must carry the device and
            // inode of folder itself. The size is compared with the table instead, since the
            // system may report a size for a folder where the listing gives 0.
            ASSERT_EQ(::stat(nativePath(folder + entry.name).c_str(), &st), 0);
            EXPECT_EQ(entry.size, want.size);
            EXPECT_EQ(entry.device, static_cast<std::uint64_t>(st.st_dev));
            EXPECT_EQ(entry.inode, static_cast<std::uint64_t>(st.st_ino));
        } else {
            // At the cheaper detail these fields stay zero, so code that compares files by device
            // and inode has to ask for Full.
            EXPECT_EQ(entry.size, 0);
            EXPECT_EQ(entry.device, 0u);
            EXPECT_EQ(entry.inode, 0u);
        }
    }
}

// Gives each of the four combinations a distinct test name, such as KindWithHidden or
// FullWithoutHidden.
std::string detailName(const ::testing::TestParamInfo<std::tuple<FolderEntryDetail, bool>>& info)
{
    return std::string(std::get<0>(info.param) == FolderEntryDetail::Kind ? "Kind" : "Full")
           + (std::get<1>(info.param) ? "WithHidden" : "WithoutHidden");
}

INSTANTIATE_TEST_SUITE_P(Details, FolderListingDetailTest,
                         ::testing::Combine(::testing::Values(FolderEntryDetail::Kind, FolderEntryDetail::Full),
                                            ::testing::Bool()),
                         detailName);

// A folder that cannot be read gives no listing; one that can be read but
// not searched gives an empty one, as no entry in it can be looked up.
// Both details agree.
TEST(FolderListingTest, FoldersThatCannotBeReadOrSearchedGiveTheSameListingAtEveryDetail)
{
    // Root may read and search folders whatever their mode, so the permissions set below would
    // have no effect for it.
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    makeEveryKind(tree);
    const std::string native = nativePath(tree.path(QStringLiteral("list")));
    struct Case {
        const char* name;
        mode_t mode;
        bool listed;
    };
    // The modes give rights to the owner alone: 0300 is write and search without read, 0400 is
    // read without search. In the second case the names can be read but looking up each one fails,
    // so the listing exists and is empty.
    for (const Case& c : {Case{"unreadable", 0300, false}, Case{"unsearchable", 0400, true},
                          Case{"nothing allowed", 0, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(native.c_str(), c.mode), 0);
        for (const FolderEntryDetail detail : {FolderEntryDetail::Kind, FolderEntryDetail::Full}) {
            const std::optional<std::vector<FolderEntry>> entries =
                listFolder(tree.path(QStringLiteral("list/")), true, detail);
            ASSERT_EQ(entries.has_value(), c.listed);
            if (entries) {
                EXPECT_TRUE(entries->empty());
            }
        }
    }
    // Without these rights an unprivileged user could not remove the entries of the folder.
    ASSERT_EQ(::chmod(native.c_str(), 0700), 0);
    // A folder that does not exist is reported like an unreadable one, with no listing, and so
    // differs from an empty folder.
    EXPECT_FALSE(listFolder(tree.path(QStringLiteral("missing/")), true, FolderEntryDetail::Kind).has_value());
}

}  // namespace
