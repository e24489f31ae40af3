// SPDX-License-Identifier: GPL-3.0-or-later
#include "autodelete.h"
#include "checksumtypes.h"
#include "filemask.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "scopedtrashhome.h"
#include "selectionrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// ---- Entry validation ----

struct EntryCase {
    // The flags say which kind of skip entry the text is. No case sets both, and both false means
    // the text is neither kind.
    const char* name;
    QString text;
    bool extensionEntry;
    bool folderEntry;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkipEntryValidationTest : public ::testing::TestWithParam<EntryCase> {};

// Both functions answer the opposite of what one might expect: they return true when the text is
// not of their kind. For ".nfo" fCheckExt gives false and fCheckExtFolder gives true.
TEST_P(SkipEntryValidationTest, ClassifiesEntry)
{
    const EntryCase& c = GetParam();
    EXPECT_EQ(fCheckExt(c.text), !c.extensionEntry);
    EXPECT_EQ(fCheckExtFolder(c.text), !c.folderEntry);
}

// An empty field is not marked although it is neither kind. "abc" is marked, while "" and
// "/sample/" are not.
TEST_P(SkipEntryValidationTest, EditorMarksTextThatIsNeitherKindExceptEmpty)
{
    const EntryCase& c = GetParam();
    EXPECT_EQ(skipEntryTextIsInvalid(c.text), !c.text.isEmpty() && !c.extensionEntry && !c.folderEntry);
}

// Unlike the marking in the editor, the refusal also covers empty text: the empty case has both
// flags false and so expects the message. An empty refusal means the entry is accepted.
TEST_P(SkipEntryValidationTest, RefusesTextThatIsNeitherKind)
{
    const EntryCase& c = GetParam();
    const QString refusal = skipEntryRefusal(c.text);
    if (c.extensionEntry || c.folderEntry)
        EXPECT_TRUE(refusal.isEmpty());
    else
        EXPECT_EQ(refusal, QStringLiteral("Please enter valid extensions (.ext) or folders (/folders/)!"));
}

// The cases sit at the borders of each rule: an extension needs a character after its dot and
// takes no wildcard, and a folder needs a slash at both ends. A lone "/" passes because its one
// character is both the first and the last.
const EntryCase kEntryCases[] = {
    {"Extension", QStringLiteral(".nfo"), true, false},
    {"ShortestExtension", QStringLiteral(".a"), true, false},
    {"UpperCaseExtension", QStringLiteral(".TXT"), true, false},
    {"DotAlone", QStringLiteral("."), false, false},
    {"NoDot", QStringLiteral("TXT"), false, false},
    {"Wildcard", QStringLiteral("*.txt"), false, false},
    {"StarAfterDot", QStringLiteral(".t*t"), false, false},
    {"Folder", QStringLiteral("/sample/"), false, true},
    {"LoneSlash", QStringLiteral("/"), false, true},
    {"FolderWithoutClosingSlash", QStringLiteral("/abc"), false, false},
    {"FolderWithoutOpeningSlash", QStringLiteral("abc/"), false, false},
    {"PlainWord", QStringLiteral("abc"), false, false},
    {"Empty", QString(), false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkipEntryValidationTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both kinds of entry are lower-cased before they are stored, and the return value tells whether
// the list grew. ".NFO" meets the entry that was there from the start, ".txt" the one that was
// just added as ".TXT".
TEST(AddTypedEntry, StoresLowerCaseOnceIgnoringCase)
{
    QStringList items{QStringLiteral(".nfo")};
    EXPECT_TRUE(addTypedEntry(items, QStringLiteral(".TXT")));
    EXPECT_TRUE(addTypedEntry(items, QStringLiteral("/Sample/")));
    EXPECT_FALSE(addTypedEntry(items, QStringLiteral(".NFO")));
    EXPECT_FALSE(addTypedEntry(items, QStringLiteral(".txt")));
    EXPECT_EQ(items, (QStringList{QStringLiteral(".nfo"), QStringLiteral(".txt"), QStringLiteral("/sample/")}));
}

// ---- Skip-list matching ----

TEST(FileExtensionOf, TakesTheLastDotOfTheName)
{
    struct Case {
        QString name;
        QString expected;
    };
    // Only a dot after the last slash counts, so the dot in "dir.x" gives "file" no extension. A
    // leading or closing dot counts like any other, and the case of the result is kept, which
    // leaves case-insensitive comparison to the callers.
    const Case cases[] = {
        {QStringLiteral("a.b.c"), QStringLiteral(".c")},
        {QStringLiteral("README"), QString()},
        {QStringLiteral(".bashrc"), QStringLiteral(".bashrc")},
        {QStringLiteral("file."), QStringLiteral(".")},
        {QStringLiteral("/data/dir.x/file"), QString()},
        {QStringLiteral("/data/dir.x/file.Nfo"), QStringLiteral(".Nfo")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileExtensionOf(c.name), c.expected) << c.name.toStdString();
}

// The file name and its folder are passed apart, because extension entries are held against the
// one and folder entries against the other.
struct SkipCase {
    const char* name;
    QString fileName;
    QString folder;
    bool enabled;
    bool excluded;
};

void PrintTo(const SkipCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkipListExcludesTest : public ::testing::TestWithParam<SkipCase> {};

// All cases use the same list, so a result depends only on the switch, the name and the folder.
// The list mixes both kinds of entry and both letter cases.
TEST_P(SkipListExcludesTest, DecidesWhetherCreationLeavesFileOut)
{
    const SkipCase& c = GetParam();
    tCHType type;
    type.bEnableSkipList = c.enabled;
    // ".JPG" as a paste leaves it: entries pasted keep their case.
    type.slSkiplist = QStringList{QStringLiteral(".sfv"), QStringLiteral(".nfo"), QStringLiteral(".JPG"),
                                  QStringLiteral("/sample/")};
    EXPECT_EQ(SkipListExcludes(type, c.fileName, c.folder), c.excluded);
}

// A folder entry is compared with the innermost folder alone: "/data/Release/Sample" is excluded
// with or without its closing slash, but "/data/Release/Sample/Sub/" and "/sample/Release/" are
// not. In the last case both name and folder would match, so only the switch keeps the file in.
const SkipCase kSkipCases[] = {
    {"ExtensionEntry", QStringLiteral("release.nfo"), QStringLiteral("/data/Release/"), true, true},
    {"ExtensionIgnoringCase", QStringLiteral("RELEASE.NFO"), QStringLiteral("/data/Release/"), true, true},
    {"PastedUpperCaseEntry", QStringLiteral("cover.jpg"), QStringLiteral("/data/Release/"), true, true},
    {"OnlyTheLastExtensionCounts", QStringLiteral("release.nfo.txt"), QStringLiteral("/data/Release/"), true, false},
    {"NameWithoutDot", QStringLiteral("nfo"), QStringLiteral("/data/Release/"), true, false},
    {"FileDirectlyInSkippedFolder", QStringLiteral("clip.mkv"), QStringLiteral("/data/Release/Sample/"), true, true},
    {"FolderWithoutTrailingSlash", QStringLiteral("clip.mkv"), QStringLiteral("/data/Release/Sample"), true, true},
    {"FileInSubfolderOfSkippedFolder", QStringLiteral("clip.mkv"), QStringLiteral("/data/Release/Sample/Sub/"),
     true, false},
    {"FolderNameOnlyAsPartOfPath", QStringLiteral("clip.mkv"), QStringLiteral("/sample/Release/"), true, false},
    {"ListSwitchedOff", QStringLiteral("release.nfo"), QStringLiteral("/data/Sample/"), false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkipListExcludesTest, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "sample" has no dot and hence no extension, so it must not be found through the entry
// "/sample/". The entry ".SFV" still covers "x.sfv".
TEST(SkipListHoldsExtension, IgnoresFolderEntriesAndCase)
{
    const QStringList list{QStringLiteral(".SFV"), QStringLiteral("/sample/")};
    EXPECT_TRUE(skipListHoldsExtension(list, QStringLiteral("x.sfv")));
    EXPECT_FALSE(skipListHoldsExtension(list, QStringLiteral("sample")));
    EXPECT_FALSE(skipListHoldsExtension(list, QStringLiteral("readme.txt")));
}

// ---- Skip-list exchange through the clipboard ----

TEST(SkipListClipboard, CopyEndsEveryEntryWithCrLf)
{
    // The last entry gets a line end as well, so two entries give two. An empty list gives empty
    // text rather than a lone line end.
    EXPECT_EQ(skipListClipboardText({QStringLiteral(".nfo"), QStringLiteral("/sample/")}),
              QStringLiteral(".nfo\r\n/sample/\r\n"));
    EXPECT_TRUE(skipListClipboardText({}).isEmpty());
}

// All four lines are turned down: ".nfo" is present, ".NFO" is the same entry in other letters,
// "/sample/" is a folder and "x" has no dot. The return value counts added entries, hence 0.
TEST(SkipListClipboard, PasteAddsOnlyNewExtensionEntries)
{
    QStringList list{QStringLiteral(".nfo")};
    EXPECT_EQ(pasteIntoSkipList(list, QStringLiteral(".nfo\r\n.NFO\r\n/sample/\r\nx")), 0);
    EXPECT_EQ(list, QStringList{QStringLiteral(".nfo")});
}

// Pasting stores entries as they come, unlike typing, which lower-cases them: ".Nfo" keeps its
// capital and ".jpg " its blank. The folder entry is left behind, so three of four arrive.
TEST(SkipListClipboard, CopyThenPasteIntoAnotherTypeTakesExtensionEntriesUnchanged)
{
    const QStringList source{QStringLiteral(".sfv"), QStringLiteral(".Nfo"), QStringLiteral("/sample/"),
                             QStringLiteral(".jpg ")};
    QStringList target{QStringLiteral(".md5")};
    EXPECT_EQ(pasteIntoSkipList(target, skipListClipboardText(source)), 3);
    EXPECT_EQ(target, (QStringList{QStringLiteral(".md5"), QStringLiteral(".sfv"), QStringLiteral(".Nfo"),
                                   QStringLiteral(".jpg ")}));
}

// CR, LF and CRLF all end a line. The text splits into .a, .b, .c, an empty line, .A and .d. The
// empty line is dropped and .A repeats .a, which leaves four.
TEST(SkipListClipboard, PasteSplitsAtEveryLineEndAndAddsRepeatsOnce)
{
    QStringList list;
    EXPECT_EQ(pasteIntoSkipList(list, QStringLiteral(".a\r.b\n.c\r\n\r\n.A\n.d")), 4);
    EXPECT_EQ(list, (QStringList{QStringLiteral(".a"), QStringLiteral(".b"), QStringLiteral(".c"),
                                 QStringLiteral(".d")}));
}

TEST(SkipListClipboard, PasteBoundsOutsideText)
{
    QStringList list;
    // The dot plus the maximum number of x makes the line one character too long. Only that line
    // is dropped, and the one after it is still read.
    const QString longLine = u'.' + QString(skipListPasteMaxLineChars, u'x');
    EXPECT_EQ(pasteIntoSkipList(list, longLine + QStringLiteral("\n.ok")), 1);
    EXPECT_EQ(list, QStringList{QStringLiteral(".ok")});

    // An entry that starts beyond the looked-at part is not taken.
    QString huge(skipListPasteMaxChars, u'\n');
    // The filler takes up the whole permitted length, so this entry starts at the first position
    // beyond the limit. The line ends before it add nothing themselves, which makes the expected
    // result exactly 0.
    huge += QStringLiteral(".late");
    list.clear();
    EXPECT_EQ(pasteIntoSkipList(list, huge), 0);
    EXPECT_TRUE(list.isEmpty());
}

// ---- Additional extensions ----

class AdditionalExtensionsTest : public ::testing::Test {
protected:
    // The type table is shared by the whole process. Resetting it before and after each test keeps
    // these tests from seeing changes made elsewhere and from leaving their own behind.
    void SetUp() override { resetChecksumTypeTable(); }
    void TearDown() override { resetChecksumTypeTable(); }

    // Builds the settings as they look when nothing has been changed. A type without a default
    // gets an empty list, not a list with one empty string, since that string would itself be a
    // value to judge.
    static std::array<QStringList, checksumTypeCount> storedDefaults()
    {
        std::array<QStringList, checksumTypeCount> stored;
        for (std::size_t i = 0; i < checksumTypeCount; ++i) {
            if (!aDefaultAddExt[i].isEmpty())
                stored[i] = QStringList{aDefaultAddExt[i]};
        }
        return stored;
    }
};

// ".md5" is the main extension of another type and is dropped. The two values after it keep their
// order, and SHA-1, whose setting was not changed, keeps ".sha".
TEST_F(AdditionalExtensionsTest, ReadingKeepsValidValuesInOrder)
{
    std::array<QStringList, checksumTypeCount> stored = storedDefaults();
    stored[ecsSFV] = QStringList{QStringLiteral(".md5"), QStringLiteral(".chk"), QStringLiteral(".abc")};
    SetAdditionalExtensions(stored);
    EXPECT_EQ(aCHTypes[ecsSFV].AddExt, (QStringList{QStringLiteral(".chk"), QStringLiteral(".abc")}));
    EXPECT_EQ(aCHTypes[ecsSHA1].AddExt, QStringList{QStringLiteral(".sha")});
}

// Eight values go in for MD5 and one comes out. The last expectation makes sure that the attempt
// to claim ".crc" has not cost SFV its own value.
TEST_F(AdditionalExtensionsTest, ReadingDropsValuesThatWouldMisreadFiles)
{
    std::array<QStringList, checksumTypeCount> stored = storedDefaults();
    stored[ecsMD5] = QStringList{
        QString(),                 // every file without an extension
        QStringLiteral("md"),      // no dot
        QStringLiteral(".*"),      // a wildcard
        QStringLiteral(".MD5"),    // its own extension: every .md5 file twice
        QStringLiteral(".SHA256"), // another type's extension
        QStringLiteral(".crc"),    // another type's additional extension
        QStringLiteral(".Hash"),   // kept, lower-cased
        QStringLiteral(".hash"),   // a repeat
    };
    SetAdditionalExtensions(stored);
    EXPECT_EQ(aCHTypes[ecsMD5].AddExt, QStringList{QStringLiteral(".hash")});
    EXPECT_EQ(aCHTypes[ecsSFV].AddExt, QStringList{QStringLiteral(".crc")});
}

TEST_F(AdditionalExtensionsTest, ReadingDoesNotDependOnTheTableBeforeIt)
{
    // SHA-1 gave up its default ".sha" and MD5 took it: the initial table
    // still lists ".sha" for SHA-1, which must not cost MD5 its value.
    std::array<QStringList, checksumTypeCount> stored = storedDefaults();
    // An emptied list is a setting in its own right: SHA-1 must end up with none and must not fall
    // back to its default.
    stored[ecsSHA1].clear();
    stored[ecsMD5] = QStringList{QStringLiteral(".sha")};
    SetAdditionalExtensions(stored);
    EXPECT_EQ(aCHTypes[ecsMD5].AddExt, QStringList{QStringLiteral(".sha")});
    EXPECT_TRUE(aCHTypes[ecsSHA1].AddExt.isEmpty());
}

// ".crc" is a default of SFV and is claimed here by SHA-1 as well. SHA-1 loses only the disputed
// value and keeps ".sha", so a conflict does not void the rest of its list.
TEST_F(AdditionalExtensionsTest, EarlierTypeKeepsAnExtensionTwoTypesClaim)
{
    std::array<QStringList, checksumTypeCount> stored = storedDefaults();
    stored[ecsSHA1].append(QStringLiteral(".crc"));
    SetAdditionalExtensions(stored);
    EXPECT_EQ(aCHTypes[ecsSFV].AddExt, QStringList{QStringLiteral(".crc")});
    EXPECT_EQ(aCHTypes[ecsSHA1].AddExt, QStringList{QStringLiteral(".sha")});
}

// The message shows the extension in lower case however it was typed, as ".SFV" becomes ".sfv",
// and calls the SFV type "CRC". An empty result means the extension may be used.
TEST_F(AdditionalExtensionsTest, EditorRefusalNamesTheTypeAndExtension)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    const QString used = QStringLiteral("Do not use an extension, which is already used for other checksumtypes (e.g. %1 with %2)!");
    const Case cases[] = {
        {"MainExtensionOfSfvForMd5", QStringLiteral(".SFV"), used.arg(QStringLiteral("CRC"), QStringLiteral(".sfv"))},
        {"AdditionalExtensionOfSfv", QStringLiteral(".crc"), used.arg(QStringLiteral("CRC"), QStringLiteral(".crc"))},
        {"AdditionalExtensionOfSha1", QStringLiteral(".SHA"), used.arg(QStringLiteral("SHA1"), QStringLiteral(".sha"))},
        {"NotAnExtension", QStringLiteral("crc"), QStringLiteral("Please enter valid extensions (.ext) or folders (/folders/)!")},
        {"FolderEntryIsNoExtension", QStringLiteral("/x/"), QStringLiteral("Please enter valid extensions (.ext) or folders (/folders/)!")},
        {"NewExtension", QStringLiteral(".chk"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(additionalExtensionRefusal(c.text), c.expected) << c.name;
}

// ---- Auto-delete patterns and the hidden-file option ----

TEST_F(AdditionalExtensionsTest, AutoDeletePatternNamingChecksumFilesIsRefused)
{
    // Adds an extension that is not a default, so that refusing "old.HASH" shows that the check
    // reads the current table and not a fixed list.
    aCHTypes[ecsMD5].AddExt = QStringList{QStringLiteral(".hash")};
    struct Case {
        QString pattern;
        bool accepted;
    };
    // What counts is the last extension of the pattern: "*.sfv.bak" is accepted although it
    // contains ".sfv", while "*.SFV" is refused in any letter case. A single letter and an empty
    // pattern are refused too.
    const Case cases[] = {
        {QStringLiteral("*.txt"), true},      {QStringLiteral("thumbs.db"), true},
        {QStringLiteral("x"), false},         {QStringLiteral("*.SFV"), false},
        {QStringLiteral("*.crc"), false},     {QStringLiteral("old.HASH"), false},
        {QStringLiteral("*.sfv.bak"), true},  {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoDeletePatternAccepted(c.pattern), c.accepted) << c.pattern.toStdString();
}

// Switching the option on hides files: 509 is 511 without the bit worth 2, and a hidden file is
// then no longer seen while a folder still is. Switching it off brings the bit back. The last call
// leaves the shared mask at 511.
TEST(HiddenFilesOption, SetsTheSearchMask)
{
    applyHiddenFilesOption(true);
    EXPECT_EQ(FileSearchAttr, 509);
    EXPECT_FALSE(fileSearchSees(FileSearchAttr, true, false));
    EXPECT_TRUE(fileSearchSees(FileSearchAttr, false, true));
    applyHiddenFilesOption(false);
    EXPECT_EQ(FileSearchAttr, 511);
    EXPECT_TRUE(fileSearchSees(FileSearchAttr, true, true));
    // Without the folder attribute a search sees files only.
    EXPECT_FALSE(fileSearchSees(511 - 16, false, true));
    EXPECT_TRUE(fileSearchSees(511 - 16, false, false));
}

// ---- File masks ----

struct MaskCase {
    const char* name;
    QString fileName;
    QString mask;
    bool matches;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

// The mask has to cover the whole name and letter case is ignored, as in "README.TXT" against
// "*.txt".
TEST_P(FileMaskTest, MatchesLikeTheFileSearch)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(fileNameMatchesMask(c.fileName, c.mask), c.matches);
}

// Two rules differ from a plain wildcard match: "*.*" also takes names without a dot, and
// "readme.*" takes the bare "readme" but not "readme2". Brackets stand for themselves. The mask
// with six stars against 200 times "a" must fail within reasonable time, although its stars can be
// placed in a great many ways.
const MaskCase kMaskCases[] = {
    {"StarExtension", QStringLiteral("readme.txt"), QStringLiteral("*.txt"), true},
    {"IgnoresCase", QStringLiteral("README.TXT"), QStringLiteral("*.txt"), true},
    {"ExactNameIgnoringCase", QStringLiteral("Thumbs.db"), QStringLiteral("thumbs.db"), true},
    {"ExtensionMustEndTheName", QStringLiteral("readme.txt.bak"), QStringLiteral("*.txt"), false},
    {"QuestionMarkIsOneCharacter", QStringLiteral("a.b"), QStringLiteral("?.b"), true},
    {"QuestionMarkIsNotTwo", QStringLiteral("ab.b"), QStringLiteral("?.b"), false},
    {"QuestionMarkIsNotNone", QStringLiteral(".b"), QStringLiteral("?.b"), false},
    {"StarDotStarTakesNamesWithoutDot", QStringLiteral("README"), QStringLiteral("*.*"), true},
    {"NameDotStarTakesTheBareName", QStringLiteral("readme"), QStringLiteral("readme.*"), true},
    {"NameDotStarNeedsTheName", QStringLiteral("readme2"), QStringLiteral("readme.*"), false},
    {"BracketsAreLiteral", QStringLiteral("[a].txt"), QStringLiteral("[a].txt"), true},
    {"BracketsAreNoClass", QStringLiteral("a.txt"), QStringLiteral("[a].txt"), false},
    {"StarsInTheMiddle", QStringLiteral("cd1-track07.tmp"), QStringLiteral("cd*track*.tmp"), true},
    {"BacktrackingFails", QString(200, u'a'), QStringLiteral("*a*a*a*a*a*b"), false},
    {"SlashInMaskMatchesNothing", QStringLiteral("x.txt"), QStringLiteral("../*.txt"), false},
    {"EmptyMask", QStringLiteral("x"), QString(), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileMaskTest, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- AutoDeleteFiles ----

struct LogRow {
    // Just the parts of a progress row the tests look at; the two other text columns are dropped
    // on writing.
    QString caption;
    QString path;
    int image;
};

// The progress log as the engine sees it: new rows, appends, replacements.
class RecordingRows : public ResultRowWriter {
public:
    // A call does one of three things to the log: it adds a row, replaces the last one, or appends
    // to the last caption. Appending "b" to a row "a" gives "ab", but path and image are taken
    // from the new call even then.
    void AddToMemo(const QString& sComment, const QString& sPath, const QString&, const QString&, bool bAddLine,
                   bool bClearLine, int iErr) override
    {
        // The first row is added even when the caller asks to append or replace, because there is
        // no last row to change yet.
        if (bAddLine || rows.empty()) {
            rows.push_back(LogRow{sComment, sPath, iErr});
        } else if (bClearLine) {
            rows.back() = LogRow{sComment, sPath, iErr};
        } else {
            // Counts this branch alone, so a test can tell an appended message from a replaced row
            // when both end with the same caption.
            ++appends;
            rows.back().caption += sComment;
            rows.back().path = sPath;
            rows.back().image = iErr;
        }
    }
    // The summary side does nothing here. The methods exist because the interface demands them,
    // and the tests look at the progress log only.
    void AddToMemoSFV(eWarnInfo, const QString&, int, int, int, int, int, int, int, int, qint64, qint64, qint64,
                      qint64, int, const QString&, bool) override
    {
    }
    void AddOrUpdateSubItems(int, int, const QVariant&) override {}
    void AddToMemoBMF(const QString&, const QString&, const QString&, const QString&, eBMFResult) override {}
    int logRowCount() const override { return static_cast<int>(rows.size()); }
    // An empty log and a blank last row give the same answer. Code that must tell them apart has
    // to ask for the row count as well.
    QString lastLogCaption() const override { return rows.empty() ? QString() : rows.back().caption; }
    // Removing from an empty log does nothing; pop_back on an empty vector would be undefined.
    void removeLastLogRow() override
    {
        if (!rows.empty())
            rows.pop_back();
    }
    void clearProgressLog() override { rows.clear(); }
    // The answers describe an empty summary consistently: no rows, and -1 when a checksum file is
    // looked up.
    int summaryRowCount() const override { return 0; }
    SummaryRowFacts summaryRow(int) const override { return {}; }
    int summaryRowOfChecksumFile(const QString&) const override { return -1; }
    void setSummaryStateImage(int, int) override {}
    void setSummaryTotalTime(int, qint64) override {}
    void setSummaryWarningMarker(int, int) override {}
    void clearBadMissing() override {}

    // Blank rows are included as empty strings, so the expected lists also pin where a blank row
    // stands.
    QStringList captions() const
    {
        QStringList out;
        for (const LogRow& row : rows)
            out.append(row.caption);
        return out;
    }

    std::vector<LogRow> rows;
    int appends = 0;
};

// Keeps outcomes and warnings in the order they arrive. A test fills the listed names beforehand
// to decide which files count as part of a checksum list.
class RecordingSink : public AutoDeleteSink {
public:
    void SetprCurrent(eProgressResult prNew) override { outcomes.push_back(prNew); }
    void addToWarnings(const QString& text) override { warnings.append(text); }
    // The name may stand anywhere in a listed text and letter case does not matter, so a bare file
    // name is also found within a listed path. With no listed names nothing is found, which is the
    // state most tests use.
    bool FileNameInChecksumEntries(const QString& s) const override
    {
        for (const QString& listed : listedNames) {
            if (listed.contains(s, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    QStringList listedNames;
    std::vector<eProgressResult> outcomes;
    QStringList warnings;
};

// The form of arg with two strings fills both places in one pass, so a file name that itself
// contains "%2" would not be filled in again.
QString deletedText(const QString& name, const QString& pattern)
{
    return QStringLiteral("The File %1 Matched The Autodelete Criteria %2, And Therefore Got Deleted!").arg(name, pattern);
}

// Files are really created and really moved to the trash. Every test starts with the list switched
// on and the single pattern "*.txt", and changes the options before its run where it needs others.
class AutoDeleteFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both places must exist before anything else happens, because the tests delete files in
        // one and look for them in the other.
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_dir.isValid());
        resetChecksumTypeTable();
        // The mask is a global that other tests change, so it is set here and put back in
        // TearDown.
        FileSearchAttr = fileSearchAllEntries;
        m_options.cbEnableAutoDeleteList = true;
        m_options.lbAutodeleteFiles = QStringList{QStringLiteral("*.txt")};
    }
    void TearDown() override
    {
        resetChecksumTypeTable();
        FileSearchAttr = fileSearchAllEntries;
    }

    // Creates the folder if necessary and returns it with a closing slash, so that file names can
    // be appended directly. Without an argument it stands for the temporary folder itself.
    QString folder(const QString& relative = QString()) const
    {
        const QString path = relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
        QDir().mkpath(path);
        return path + u'/';
    }
    // Creates missing parent folders first, since opening a file does not. EXPECT is used because
    // ASSERT needs a function that returns nothing. The file is closed, and its data written, when
    // the object goes out of scope.
    QString makeFile(const QString& relative) const
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }
    static bool exists(const QString& path)
    {
        // lstat looks at the link itself and does not follow it. A link therefore counts as
        // present even when its target is gone, and a deleted link is noticed although its target
        // remains.
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    }

    // Runs the list once over the folder as its own tree.
    int run(const QString& path, bool creation, const QString& root = QString())
    {
        // A fresh list is built for each run, so changed options take effect and nothing is
        // carried over from the run before. Tests that need one list across several folders build
        // it themselves.
        AutoDeleteList list(m_options, m_rows, m_sink);
        int deleted = 0;
        // The root is the tree that files must lie in. Without one the folder is its own root,
        // which only the test with the linked folder overrides.
        list.AutoDeleteFiles(path, root.isEmpty() ? path : root, deleted, creation);
        return deleted;
    }

    ScopedTrashHome m_home;
    QTemporaryDir m_dir;
    AutoDeleteOptions m_options;
    RecordingRows m_rows;
    RecordingSink m_sink;
};

// Two files match "*.txt" in spite of the capitals in "Notes.TXT". The listed readme.txt stays and
// raises a warning, the other one goes to the trash. data.bin does not match and leaves no row.
TEST_F(AutoDeleteFilesTest, CheckDeletesUnlistedMatchAndKeepsListedOne)
{
    const QString readme = makeFile(QStringLiteral("readme.txt"));
    const QString notes = makeFile(QStringLiteral("Notes.TXT"));
    const QString data = makeFile(QStringLiteral("data.bin"));
    m_sink.listedNames = QStringList{QStringLiteral("readme.txt"), QStringLiteral("data.bin")};
    const QString dir = folder();

    EXPECT_EQ(run(dir, false), 1);

    EXPECT_TRUE(exists(readme));
    EXPECT_TRUE(exists(data));
    EXPECT_FALSE(exists(notes));
    EXPECT_TRUE(exists(m_home.trashedFile(QStringLiteral("Notes.TXT"))));
    const QString kept = QStringLiteral("The File readme.txt Matched The Autodelete Criteria *.txt, But Is Included In "
                                        "Checksum File And Will Be Skipped!");
    // Exactly two rows: in a check no blank row follows the messages, unlike in a creation.
    ASSERT_EQ(m_rows.rows.size(), 2u);
    EXPECT_EQ(m_rows.rows[0].caption, deletedText(QStringLiteral("Notes.TXT"), QStringLiteral("*.txt")));
    EXPECT_EQ(m_rows.rows[0].image, eliNote);
    EXPECT_EQ(m_rows.rows[0].path, dir + QStringLiteral("Notes.TXT"));
    EXPECT_EQ(m_rows.rows[1].caption, kept);
    EXPECT_EQ(m_rows.rows[1].image, eliWarning);
    // Only the file that was kept counts as a warning. The deletion is logged as a note and
    // reaches neither the warnings nor the outcomes.
    EXPECT_EQ(m_sink.warnings, QStringList{kept});
    EXPECT_EQ(m_sink.outcomes, std::vector<eProgressResult>{eprWarning});
}

// a.txt would match and be deleted if a run went ahead, so each of the four calls is stopped by
// its own condition alone. The checks at the end cover all of them: the file is there and no row
// was written, not even a blank one.
TEST_F(AutoDeleteFilesTest, DoesNothingWhenSwitchedOffEmptyOrFolderMissing)
{
    const QString file = makeFile(QStringLiteral("a.txt"));
    const QString dir = folder();

    m_options.cbEnableAutoDeleteList = false;
    EXPECT_EQ(run(dir, true), 0);
    m_options.cbEnableAutoDeleteList = true;
    m_options.lbAutodeleteFiles.clear();
    EXPECT_EQ(run(dir, true), 0);
    m_options.lbAutodeleteFiles = QStringList{QStringLiteral("*.txt")};
    EXPECT_EQ(run(dir + QStringLiteral("missing/"), true), 0);
    // A file given as the folder.
    EXPECT_EQ(run(file, true), 0);

    EXPECT_TRUE(exists(file));
    EXPECT_TRUE(m_rows.rows.empty());
    EXPECT_TRUE(m_sink.outcomes.empty());
}

TEST_F(AutoDeleteFilesTest, CreationCollectsMessagesAboveTheCountingLine)
{
    makeFile(QStringLiteral("one/a.txt"));
    makeFile(QStringLiteral("one/b.txt"));
    makeFile(QStringLiteral("two/c.txt"));
    // One list and one counter serve both folders, as in a creation that walks a tree. The counter
    // is added to and not reset, so it ends at 2 + 1 = 3.
    AutoDeleteList list(m_options, m_rows, m_sink);
    int deleted = 0;
    m_rows.AddToMemo(QStringLiteral("Counting Relevant Files First ..."), QString(), QString(), QString(), true,
                     false, eliInfo);

    const QString one = folder(QStringLiteral("one"));
    list.AutoDeleteFiles(one, one, deleted, true);
    // The messages go below the line that stood last, and a blank row closes the block. That blank
    // row is the place the next counting line may overwrite.
    EXPECT_EQ(m_rows.captions(),
              (QStringList{QStringLiteral("Counting Relevant Files First ..."),
                           deletedText(QStringLiteral("a.txt"), QStringLiteral("*.txt")),
                           deletedText(QStringLiteral("b.txt"), QStringLiteral("*.txt")), QString()}));
    EXPECT_EQ(m_rows.rows.back().image, eliBlank);

    // The counting line takes over the blank row.
    const QString counting = QStringLiteral("Counting Relevant Files First ... Already Found 1 File(s) ...");
    // Adds no line and clears the last one, so the text replaces the blank row and the two
    // messages above it stay.
    m_rows.AddToMemo(counting, QString(), QString(), QString(), false, true, eliInfo);
    const QString two = folder(QStringLiteral("two"));
    list.AutoDeleteFiles(two, two, deleted, true);

    EXPECT_EQ(deleted, 3);
    // The message for c.txt has taken the place of the second counting line, and a new blank row
    // follows. Had it been added below instead, the list would hold one row more.
    EXPECT_EQ(m_rows.captions(),
              (QStringList{QStringLiteral("Counting Relevant Files First ..."),
                           deletedText(QStringLiteral("a.txt"), QStringLiteral("*.txt")),
                           deletedText(QStringLiteral("b.txt"), QStringLiteral("*.txt")),
                           deletedText(QStringLiteral("c.txt"), QStringLiteral("*.txt")), QString()}));
    EXPECT_TRUE(m_sink.outcomes.empty());
}

TEST_F(AutoDeleteFilesTest, EntryPassedOverSilentlyLeavesThePendingRow)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.sfv"));
    // The first pattern deletes a.txt and writes a message. The second matches only b.sfv, a
    // checksum file, which is kept without any row.
    m_options.lbAutodeleteFiles = QStringList{QStringLiteral("a.*"), QStringLiteral("b.*")};
    const QString dir = folder();

    run(dir, true);

    // The blank row stays last, so a counting line cannot overwrite the message.
    EXPECT_EQ(m_rows.captions(), (QStringList{deletedText(QStringLiteral("a.txt"), QStringLiteral("a.*")), QString()}));
    EXPECT_TRUE(exists(dir + QStringLiteral("b.sfv")));
}

// Deletion needs both conditions, a creation and the option. The pattern "old.*" does not name a
// checksum extension itself, so the file has to be recognised by its own ending, here in upper
// case.
TEST_F(AutoDeleteFilesTest, ChecksumFilesGoOnlyInCreationsThatAllowIt)
{
    struct Case {
        const char* name;
        bool creation;
        bool allow;
        bool deleted;
    };
    const Case cases[] = {
        {"CheckNeverDeletes", false, true, false},
        {"CreationByDefaultKeeps", true, false, false},
        {"CreationAllowedDeletes", true, true, true},
    };
    for (const Case& c : cases) {
        // Written anew in each round, so no case depends on what the one before has left.
        const QString file = makeFile(QStringLiteral("old.MD5"));
        m_options.lbAutodeleteFiles = QStringList{QStringLiteral("old.*")};
        m_options.bAutoDeleteChecksumFiles = c.allow;
        EXPECT_EQ(run(folder(), c.creation), c.deleted ? 1 : 0) << c.name;
        EXPECT_EQ(exists(file), !c.deleted) << c.name;
        // The trashed file and its info record are removed together, so the name is free again in
        // the trash. In the rounds that keep the file there is nothing to remove, and the calls
        // merely return false.
        QFile::remove(m_home.trashedFile(QStringLiteral("old.MD5")));
        QFile::remove(m_home.trashInfo(QStringLiteral("old.MD5")));
    }
}

TEST_F(AutoDeleteFilesTest, FoldersLinksAndPipesAreNeverDeleted)
{
    const QString dir = folder();
    // Called for its effect only: it makes a folder whose name matches the pattern. The file
    // inside shows later that the content was not touched either.
    folder(QStringLiteral("old.txt"));
    makeFile(QStringLiteral("old.txt/inside.bin"));
    const QString target = makeFile(QStringLiteral("target.bin"));
    ASSERT_TRUE(QFile::link(target, dir + QStringLiteral("link.txt")));
    // mkfifo needs the name in the encoding of the file system and returns 0 on success. Without
    // the pipe the test would lack one of its three kinds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("pipe.txt")).constData(), 0600), 0);

    EXPECT_EQ(run(dir, true), 0);

    for (const char* name : {"old.txt/inside.bin", "link.txt", "pipe.txt", "target.bin"})
        EXPECT_TRUE(exists(dir + QLatin1String(name))) << name;
    QStringList refusals;
    for (const LogRow& row : m_rows.rows) {
        // A creation also writes blank rows, which carry another image, so they are left out
        // before the messages are compared.
        if (!row.caption.isEmpty()) {
            EXPECT_EQ(row.image, eliWarning);
            refusals.append(row.caption);
        }
    }
    const QString notRegular = QStringLiteral("The File %1 Matched The Autodelete Criteria *.txt, But Is Not A "
                                              "Regular File And Will Be Skipped!");
    // The order is that of the file names: link.txt, old.txt, pipe.txt. The warnings must hold the
    // same texts in the same order.
    EXPECT_EQ(refusals, (QStringList{notRegular.arg(QStringLiteral("link.txt")),
                                     notRegular.arg(QStringLiteral("old.txt")),
                                     notRegular.arg(QStringLiteral("pipe.txt"))}));
    EXPECT_EQ(m_sink.warnings, refusals);
}

// The path begins with the root as text, but "linked" leads to a folder beside it. The decision
// therefore has to rest on where the path really ends, not on how it is spelled.
TEST_F(AutoDeleteFilesTest, FolderReachedThroughLinkOutsideTheTreeIsRefused)
{
    const QString outsideFile = makeFile(QStringLiteral("outside/victim.txt"));
    const QString root = folder(QStringLiteral("tree"));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside")), root + QStringLiteral("linked")));

    const QString linked = root + QStringLiteral("linked/");
    EXPECT_EQ(run(linked, false, root), 0);

    EXPECT_TRUE(exists(outsideFile));
    ASSERT_EQ(m_rows.rows.size(), 1u);
    EXPECT_EQ(m_rows.rows[0].caption,
              QStringLiteral("The File victim.txt Matched The Autodelete Criteria *.txt, But Lies Outside The "
                             "Checked Folder Tree And Will Be Skipped!"));
    // The row shows the path through the link, as the search reached it, and not the real place of
    // the file.
    EXPECT_EQ(m_rows.rows[0].path, linked + QStringLiteral("victim.txt"));
    EXPECT_EQ(m_sink.outcomes, std::vector<eProgressResult>{eprWarning});
}

// The leading dot makes the file hidden. Under the first mask the search does not see it, so there
// is not even a message. The same file and pattern lead to a deletion once the mask includes
// hidden files.
TEST_F(AutoDeleteFilesTest, HiddenFilesFollowTheSearchMask)
{
    const QString hidden = makeFile(QStringLiteral(".hidden.txt"));
    const QString dir = folder();

    FileSearchAttr = fileSearchWithoutHidden;
    EXPECT_EQ(run(dir, false), 0);
    EXPECT_TRUE(exists(hidden));
    EXPECT_TRUE(m_rows.rows.empty());

    FileSearchAttr = fileSearchAllEntries;
    EXPECT_EQ(run(dir, false), 1);
    EXPECT_FALSE(exists(hidden));
}

TEST_F(AutoDeleteFilesTest, RefusedDeletionIsLoggedAsErrorWithWarning)
{
    // A file where the trash folder belongs: nothing can be moved there.
    QDir().mkpath(m_home.dataHome());
    // The blocker is closed before the run and only its presence matters: a folder cannot be made
    // where a file of that name stands.
    QFile blocker(m_home.trash());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = makeFile(QStringLiteral("a.txt"));

    EXPECT_EQ(run(folder(), true), 0);

    EXPECT_TRUE(exists(file));
    const QString failed =
        QStringLiteral("The File a.txt Matched The Autodelete Criteria *.txt, But Couldn't Be Deleted!");
    // The message and the blank row that closes a creation. The row has the error image, yet the
    // outcome reported for the run is only a warning, and the return value stays 0 because nothing
    // was deleted.
    ASSERT_EQ(m_rows.rows.size(), 2u);
    EXPECT_EQ(m_rows.rows[0].caption, failed);
    EXPECT_EQ(m_rows.rows[0].image, eliError);
    EXPECT_EQ(m_rows.rows[1].image, eliBlank);
    EXPECT_EQ(m_sink.warnings, QStringList{failed});
    EXPECT_EQ(m_sink.outcomes, std::vector<eProgressResult>{eprWarning});
}

TEST_F(AutoDeleteFilesTest, MessageFillsAnEmptyLastRow)
{
    makeFile(QStringLiteral("a.txt"));
    // A blank row as last line, added before the run. The message has to fill it and not leave a
    // gap above itself.
    m_rows.AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);

    run(folder(), false);

    ASSERT_EQ(m_rows.rows.size(), 1u);
    // Tells filling by appending from replacing the row: the empty caption plus the message gives
    // the same text either way.
    EXPECT_EQ(m_rows.appends, 1);
    EXPECT_EQ(m_rows.rows[0].caption, deletedText(QStringLiteral("a.txt"), QStringLiteral("*.txt")));
}

TEST_F(AutoDeleteFilesTest, LongNameIsNamedInFull)
{
    // 120 letters and the ending make a name of 124 characters, long enough to show that the
    // message does not shorten it and still within the usual limit of 255 bytes.
    const QString name = QString(120, u'n') + QStringLiteral(".txt");
    makeFile(name);
    run(folder(), false);
    ASSERT_EQ(m_rows.rows.size(), 1u);
    EXPECT_EQ(m_rows.rows[0].caption, deletedText(name, QStringLiteral("*.txt")));
}

}  // namespace
