// SPDX-License-Identifier: GPL-3.0-or-later
#include "droprules.h"

#include "checksumtypes.h"

#include <QHash>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Prints the marks beside the path, so a failed comparison of plans shows which of them is wrong.
static void PrintTo(const DropCheckCall& c, std::ostream* os)
{
    *os << "{item " << c.itemIndex << " \"" << c.path.toStdString() << "\" folder " << c.isFolder << " first "
        << c.bFirstLoop << " last " << c.bLastLoop << " clearBMF " << c.bClearBMF << " announce " << c.announceStart
        << "}";
}

static void PrintTo(const PendingSummaryRow& r, std::ostream* os)
{
    *os << "{item " << r.itemIndex << " row " << r.row << " \"" << r.sSFV.toStdString() << "\"}";
}

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Names are looked up exactly as given, and "/t/dir/" is not in the tree. The closing slash on the
// expected folder paths is therefore added by the rules under test.
PathKind fakeProbe(const QString& path)
{
    static const QHash<QString, PathKind> tree = {
        {u("/t/dir"), PathKind::Folder},
        {u("/t/dir2"), PathKind::Folder},
        {u("/t/with blank"), PathKind::Folder},
        {u("/t/a.sfv"), PathKind::File},
        {u("/t/b.md5"), PathKind::File},
        {u("/t/c \"d\".sha1"), PathKind::File},
        {u("/t/dir/x.sfv"), PathKind::File},
    };
    return tree.value(path, PathKind::Nothing);
}

// A call as the check run needs it; the first and last marks are set per row.
DropCheckCall call(int item, const char* path, bool folder, bool first, bool last)
{
    DropCheckCall c;
    c.itemIndex = item;
    c.path = u(path);
    c.isFolder = folder;
    c.bFirstLoop = first;
    c.bLastLoop = last;
    // The first call carries bClearBMF, and also announceStart if it is a file; a folder in first
    // place does not announce.
    c.bClearBMF = first;
    c.announceStart = first && !folder;
    return c;
}

// ---- Log and bad-and-missing pages ----

struct DropCase {
    const char* name;
    QStringList items;
    Qt::KeyboardModifiers modifiers;
    // The folder to create a checksum file for. In the table a drop leads to this or to checks,
    // not to both.
    const char* sfvFolder;
    QList<DropCheckCall> checks;
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

// itemIndex counts in the list as dropped, but the marks go to items that exist: for {missing,
// a.sfv, dir, gone} the calls are items 1 and 2, with first on 1 and last on 2. A single item
// carries both. Ctrl creates a checksum file only when it is the sole modifier and the drop is one
// existing folder. Shift or Alt with it, or a second item beside the folder, even a missing one,
// turns the drop into an ordinary check.
const DropCase kDropCases[] = {
    {"ThreeFilesOneRun", {u("/t/a.sfv"), u("/t/b.md5"), u("/t/c \"d\".sha1")}, Qt::NoModifier, "",
     {call(0, "/t/a.sfv", false, true, false), call(1, "/t/b.md5", false, false, false),
      call(2, "/t/c \"d\".sha1", false, false, true)}},
    {"MissingFirstAndLastItemsLeaveTheMarksToExistingOnes",
     {u("/t/missing"), u("/t/a.sfv"), u("/t/dir"), u("/t/gone")}, Qt::NoModifier, "",
     {call(1, "/t/a.sfv", false, true, false), call(2, "/t/dir/", true, false, true)}},
    {"FolderFirstAnnouncesNothing", {u("/t/dir"), u("/t/a.sfv")}, Qt::NoModifier, "",
     {call(0, "/t/dir/", true, true, false), call(1, "/t/a.sfv", false, false, true)}},
    {"OneFolderIsFirstAndLast", {u("/t/with blank")}, Qt::NoModifier, "",
     {call(0, "/t/with blank/", true, true, true)}},
    {"NothingExistsNothingRuns", {u("/t/missing"), u("/t/gone")}, Qt::NoModifier, "", {}},
    {"CtrlOnAFolderCreatesAnSfvFile", {u("/t/dir")}, Qt::ControlModifier, "/t/dir", {}},
    {"CtrlShiftOnAFolderChecksIt", {u("/t/dir")}, Qt::ControlModifier | Qt::ShiftModifier, "",
     {call(0, "/t/dir/", true, true, true)}},
    {"CtrlAltOnAFolderChecksIt", {u("/t/dir")}, Qt::ControlModifier | Qt::AltModifier, "",
     {call(0, "/t/dir/", true, true, true)}},
    {"CtrlOnTwoFoldersChecksThem", {u("/t/dir"), u("/t/dir2")}, Qt::ControlModifier, "",
     {call(0, "/t/dir/", true, true, false), call(1, "/t/dir2/", true, false, true)}},
    {"CtrlOnAFolderAndAMissingItemChecks", {u("/t/dir"), u("/t/missing")}, Qt::ControlModifier, "",
     {call(0, "/t/dir/", true, true, true)}},
    {"CtrlOnAFileChecksIt", {u("/t/a.sfv")}, Qt::ControlModifier, "", {call(0, "/t/a.sfv", false, true, true)}},
    {"CtrlOnAMissingFolderDoesNothing", {u("/t/missing")}, Qt::ControlModifier, "", {}},
};

class DropOnTheLog : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropOnTheLog, TurnsItemsIntoOneRun)
{
    // The plan is only data, so the rules can be tried without a window or real files.
    const DropPlan plan = planDrop(GetParam().items, GetParam().modifiers, fakeProbe);
    EXPECT_EQ(plan.sfvFolder, u(GetParam().sfvFolder));
    EXPECT_EQ(plan.checks, GetParam().checks);
}

INSTANTIATE_TEST_SUITE_P(Drops, DropOnTheLog, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Summary page ----

struct SummaryDropCase {
    const char* name;
    QStringList items;
    // The rows already in the summary when the items are dropped.
    QList<SummaryRowFacts> rows;
    bool bDontAddDuplicates;
    QList<PendingSummaryRow> expected;
};

void PrintTo(const SummaryDropCase& c, std::ostream* os)
{
    *os << c.name;
}

SummaryRowFacts rowFacts(const char* folder, const char* fileName)
{
    SummaryRowFacts f;
    f.sFolder = u(folder);
    f.sFileName = u(fileName);
    return f;
}

// Expected entries read item, row, path. New rows go after the present ones: with two listed, the
// next are 2 and 3. Items left out take no row number, so {missing, dir, gone, dir2} gives item 1
// row 0 and item 3 row 1. With duplicates refused, a folder is left out if a row has the same
// sFolder, whatever its file name, while a file must match in folder and name: /t/dir/x.sfv is
// added beside a row for /t/dir/ alone.
const SummaryDropCase kSummaryDropCases[] = {
    {"FolderAndFileAppendedAfterThePresentRows", {u("/t/dir"), u("/t/a.sfv")},
     {rowFacts("/x/", "x.sfv"), rowFacts("/y/", "")}, false,
     {{0, 2, u("/t/dir/")}, {1, 3, u("/t/a.sfv")}}},
    {"MissingItemsKeepTheRowsConsecutive", {u("/t/missing"), u("/t/dir"), u("/t/gone"), u("/t/dir2")}, {}, false,
     {{1, 0, u("/t/dir/")}, {3, 1, u("/t/dir2/")}}},
    {"SameFolderTwiceWithDuplicatesAllowed", {u("/t/dir"), u("/t/dir")}, {}, false,
     {{0, 0, u("/t/dir/")}, {1, 1, u("/t/dir/")}}},
    {"SameFolderTwiceGivesOneRow", {u("/t/dir"), u("/t/dir")}, {}, true, {{0, 0, u("/t/dir/")}}},
    {"FolderAlreadyListedIsLeftOut", {u("/t/dir")}, {rowFacts("/t/dir/", "")}, true, {}},
    {"FolderListedByAChecksumFileRowIsLeftOut", {u("/t/dir")}, {rowFacts("/t/dir/", "x.sfv")}, true, {}},
    {"FileAlreadyListedIsLeftOut", {u("/t/dir/x.sfv")}, {rowFacts("/t/dir/", "x.sfv")}, true, {}},
    {"FileInAListedFolderIsAdded", {u("/t/dir/x.sfv")}, {rowFacts("/t/dir/", "")}, true,
     {{0, 1, u("/t/dir/x.sfv")}}},
    {"SameFileTwiceGivesOneRow", {u("/t/a.sfv"), u("/t/a.sfv")}, {}, true, {{0, 0, u("/t/a.sfv")}}},
    {"LeftOutDuplicatesKeepTheRowsConsecutive", {u("/t/dir"), u("/t/dir2")}, {rowFacts("/t/dir/", "")}, true,
     {{1, 1, u("/t/dir2/")}}},
};

class DropOnTheSummary : public ::testing::TestWithParam<SummaryDropCase> {};

TEST_P(DropOnTheSummary, AddsPendingRows)
{
    const SummaryDropCase& c = GetParam();
    EXPECT_EQ(planSummaryDrop(c.items, c.rows, c.bDontAddDuplicates, fakeProbe), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Drops, DropOnTheSummary, ::testing::ValuesIn(kSummaryDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Settings page ----

struct ItemTextCase {
    const char* name;
    const char* item;
    // 1 asks for the extension and 2 for the name; the other values tried, 0 and 7, give the full
    // path.
    int tag;
    const char* expected;
};

void PrintTo(const ItemTextCase& c, std::ostream* os)
{
    *os << c.name;
}

// The extension starts at the last dot of the name and includes it. Dots in folders do not count,
// so /a/b.d/name has none; a leading dot does, so .hidden is wholly extension.
const ItemTextCase kItemTextCases[] = {
    {"ExtensionFromTheLastDot", "/a/b/name.tar.gz", 1, ".gz"},
    {"NoExtension", "/a/b.d/name", 1, ""},
    {"DotFileIsAllExtension", "/a/.hidden", 1, ".hidden"},
    {"TrailingDotIsTheExtension", "/a/name.", 1, "."},
    {"Name", "/a/b/name.tar.gz", 2, "name.tar.gz"},
    {"FolderName", "/a/some dir", 2, "some dir"},
    {"FullPathForTagZero", "/a/b/name.sfv", 0, "/a/b/name.sfv"},
    {"FullPathForOtherTags", "/a/b/name.sfv", 7, "/a/b/name.sfv"},
};

class DropOnASettingsBox : public ::testing::TestWithParam<ItemTextCase> {};

TEST_P(DropOnASettingsBox, GivesTheTextTheBoxAsksFor)
{
    EXPECT_EQ(droppedItemText(u(GetParam().item), GetParam().tag), u(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Items, DropOnASettingsBox, ::testing::ValuesIn(kItemTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropOnTheAutoDeleteList, RefusesChecksumFilesOnly)
{
    // The extensions come from a table shared by the whole process, so it is set to its defaults
    // first.
    resetChecksumTypeTable();
    // Upper and lower case count alike.
    EXPECT_TRUE(refusedByAutoDeleteList(u("/x/a.SFV")));
    EXPECT_TRUE(refusedByAutoDeleteList(u("/x/a.crc")));
    EXPECT_TRUE(refusedByAutoDeleteList(u("/x/a.haval256")));
    EXPECT_FALSE(refusedByAutoDeleteList(u("/x/a.txt")));
    // Only an extension of the item itself counts: neither a folder called x.sfv nor a name sfv
    // without a dot leads to a refusal.
    EXPECT_FALSE(refusedByAutoDeleteList(u("/x.sfv/readme")));
    EXPECT_FALSE(refusedByAutoDeleteList(u("/x/sfv")));
}

// ---- Dropped URLs ----

TEST(DroppedPaths, TakesLocalFilesByTheirBytes)
{
    // Six addresses give four paths. %20 becomes a blank, and %FF, not valid UTF-8, becomes 0xDC00
    // plus the byte, 0xDCFF. The https address and the file on otherhost are left out, while
    // localhost counts as this machine.
    const QList<QUrl> urls{
        QUrl(u("file:///t/a%20b")),
        QUrl(u("file:///t/%FFname")),
        QUrl::fromLocalFile(u("/t/été \"q\"")),
        QUrl(u("https://example.org/x")),
        QUrl(u("file://otherhost/share/x")),
        QUrl(u("file://localhost/t/local")),
    };
    const QStringList expected{u("/t/a b"), u("/t/") + QChar(char16_t(0xDCFF)) + u("name"), u("/t/été \"q\""),
                               u("/t/local")};
    EXPECT_EQ(droppedPaths(urls), expected);
}

}  // namespace
