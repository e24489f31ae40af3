// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfile.h"

#include "checksumtypes.h"
#include "unprivilegedrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

// Failures show texts, not their bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Decodes up to the terminating NUL, so a literal cannot carry a NUL inside it. That is why the
// NulEndsText case appends QChar(0) separately.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A fresh folder per test; files by relative path.
class TestFolder {
public:
    QString path(const QString& rel = QString()) const { return rel.isEmpty() ? m_dir.path() : m_dir.filePath(rel); }

    // The file is closed, and so flushed, when the local QFile goes out of scope. Code under test
    // can therefore read the full content as soon as this returns.
    void write(const QString& rel, const QByteArray& content) const
    {
        // QFile does not create missing folders, so without this step a name such as bin/zandel
        // could not be opened in a fresh test folder.
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile file(path(rel));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    // A missing file and an empty one both give an empty array. The file is opened without text
    // mode, so CRLF line ends come back as stored, which the byte-for-byte comparisons depend on.
    QByteArray read(const QString& rel) const
    {
        QFile file(path(rel));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Deletes the folder with its content on destruction. Tests declare their TestFolder before
    // the TIniFile that uses it, so the folder is destroyed last.
    QTemporaryDir m_dir;
};

// Every test that touches aCHTypes starts from and leaves the initial table.
class ChecksumTypeTableGuard {
public:
    // aCHTypes is shared by all tests in the process. Resetting on entry guards against what ran
    // earlier, and resetting in the destructor also covers a test that an ASSERT leaves halfway.
    ChecksumTypeTableGuard() { resetChecksumTypeTable(); }
    ~ChecksumTypeTableGuard() { resetChecksumTypeTable(); }
};

const tCHType& typeRow(eChecksumType t)
{
    // The enum value serves directly as the index, so the rows of aCHTypes must stand in the order
    // of eChecksumType.
    return aCHTypes[t];
}

// ---- String lists ----

struct ListCase {
    const char* name;
    QStringList list;
    QString text;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as ListCase. Otherwise a failure would print the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

// The quote character of delimited lists is U+00FF, not the double quote. It is a QString so that
// Q + Q and Q + u(...) join texts. It must stay above the case tables, which use it while they are
// initialised from top to bottom.
const QString Q = QString(QChar(0x00FF));

// Each row serves both directions, so its text has to be exactly what the writer produces for the
// list. Texts that can merely be read belong to IniSplitOnlyTest.
class IniStringListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(IniStringListTest, WritesDelimitedText)
{
    EXPECT_EQ(iniDelimitedText(GetParam().list), GetParam().text);
}

TEST_P(IniStringListTest, ReadsDelimitedText)
{
    EXPECT_EQ(iniSplitDelimitedText(GetParam().text), GetParam().list);
}

TEST_P(IniStringListTest, RoundTripsThroughTheSettingsFile)
{
    TestFolder folder;
    {
        // The writing object lives in its own block. It is gone before a second one opens the
        // file, so the list compared below comes from disk and not from memory.
        TIniFile ini(folder.path(u("zandel.ini")));
        ASSERT_TRUE(WriteIniStringList(ini, u(".sfv"), u("SkipList"), GetParam().list));
    }
    const TIniFile ini(folder.path(u("zandel.ini")));
    // The default differs from each list in the table. An empty stored list that wrongly counted
    // as absent would come back as .never and fail.
    EXPECT_EQ(ReadIniStringList(ini, u(".sfv"), u("SkipList"), u(".never")), GetParam().list);
}

// An entry with a blank, tab, comma or quote character is wrapped in Q, and a Q inside it is
// doubled. Empty entries normally show as nothing between commas: .a, empty, .b gives ".a,,.b". A
// list of one empty entry must be written as QQ, because an empty text already means a list
// without entries.
const ListCase kListCases[] = {
    {"Empty", {}, u("")},
    {"Plain", {u(".sfv"), u(".nfo"), u("/sample/")}, u(".sfv,.nfo,/sample/")},
    {"BlankQuoted", {u(".a b"), u(".nfo")}, Q + u(".a b") + Q + u(",.nfo")},
    {"TabQuoted", {u(".a\tb")}, Q + u(".a\tb") + Q},
    {"CommaQuoted", {u(".a,b")}, Q + u(".a,b") + Q},
    {"QuoteCharDoubled", {u(".a") + Q + u("b")}, Q + u(".a") + Q + Q + u("b") + Q},
    {"OneEmptyEntry", {u("")}, Q + Q},
    {"EmptyInTheMiddle", {u(".a"), u(""), u(".b")}, u(".a,,.b")},
    {"EmptyAtTheEnd", {u(".a"), u("")}, u(".a,")},
    {"EmptyAtTheStart", {u(""), u(".a")}, u(",.a")},
    {"LeadingBlankQuoted", {u(" .a")}, Q + u(" .a") + Q},
    {"DoubleQuoteNeedsNoQuoting", {u("\".a\"")}, u("\".a\"")},
    {"NonAscii", {u(".ä"), u("/日本/")}, u(".ä,/日本/")},
};

// The name becomes part of the test name, so it must be unique within the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Lists, IniStringListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts that no writer produces but people and older files do.
const ListCase kSplitOnlyCases[] = {
    {"BlankSeparates", {u(".a"), u(".b")}, u(".a .b")},
    {"BlanksAroundCommas", {u(".a"), u(".b")}, u("  .a ,  .b  ")},
    {"TextAfterClosingQuote", {u("ab"), u("cd"), u("e")}, Q + u("ab") + Q + u("cd,e")},
    {"UnclosedQuote", {u("a b")}, Q + u("a b")},
    {"LoneComma", {u(""), u("")}, u(",")},
    {"OnlyBlanks", {}, u("   ")},
    {"NulEndsText", {u(".a")}, u(".a") + QChar(0) + u(",.b")},
};

// These texts cannot go through the writer test, since several texts give the same list: ".a .b"
// and "  .a ,  .b  " both yield .a and .b. A closing quote ends its entry even without a comma, so
// Q ab Q cd,e gives ab, cd and e. An unclosed quote runs to the end of the text.
class IniSplitOnlyTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(IniSplitOnlyTest, ReadsDelimitedText)
{
    EXPECT_EQ(iniSplitDelimitedText(GetParam().text), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(Texts, IniSplitOnlyTest, ::testing::ValuesIn(kSplitOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniStringListFileTest, StoresQuoteCharacterAsUtf8AndUsesDefaultWhenAbsent)
{
    TestFolder folder;
    TIniFile ini(folder.path(u("zandel.ini")));
    ASSERT_TRUE(WriteIniStringList(ini, u(".sfv"), u("SkipList"), {u(".a b"), u(".nfo")}));
    // The object is still alive here, so a write must reach the disk at once in the default mode.
    // U+00FF appears as the two UTF-8 bytes C3 BF.
    EXPECT_EQ(folder.read(u("zandel.ini")), QByteArray("[.sfv]\nSkipList=\xC3\xBF.a b\xC3\xBF,.nfo\n"));
    // The file has no [.md5] section, so the given default text is split and returned.
    EXPECT_EQ(ReadIniStringList(ini, u(".md5"), u("SkipList"), u(".md5")), QStringList{u(".md5")});
}

// ---- Location ----

bool neverWritable(const QString&)
{
    // Answers for the permission check in the environment, which makes the read-only cases
    // independent of the user running the tests.
    return false;
}

struct LocationCase {
    const char* name;
    const char* programName;
    bool programFolderWritable;
    const char* besideFile;  // content of the file beside the program, or nullptr
    bool configHomeBlocked;  // a file stands where the configuration folder would be
    const char* expected;    // relative to the test folder
};

void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(IniLocationTest, ChoosesSettingsFile)
{
    const LocationCase& c = GetParam();
    TestFolder folder;
    QDir().mkpath(folder.path(u("bin")));
    folder.write(u("bin/") + u(c.programName), "program");
    // Tests the pointer and not the content: "" still creates an empty file, and an empty file
    // beside the program counts as a portable install.
    if (c.besideFile)
        folder.write(u("bin/zandel.ini"), c.besideFile);
    // A regular file named config makes it impossible to create config/Zandel below it, whatever
    // rights the user has.
    if (c.configHomeBlocked)
        folder.write(u("config"), "not a folder");

    // Both paths point into the test folder, so the choice does not depend on the real program
    // location or the user's own configuration.
    IniLocationEnvironment env;
    env.programFilePath = folder.path(u("bin/") + u(c.programName));
    env.configHome = folder.path(u("config"));
    // Permission bits do not stop the root user. Replacing the check instead of the folder's mode
    // gives the same result there too.
    if (!c.programFolderWritable)
        env.folderWritable = &neverWritable;

    std::unique_ptr<TIniFile> inf;
    CheckIniFileLoc(inf, env);
    ASSERT_TRUE(inf);
    const QString expected = folder.path(u(c.expected));
    EXPECT_EQ(inf->FileName(), expected);
    // The global sSettingsDir must name the folder of the chosen file and end in a slash, so that
    // a file name can be appended directly.
    EXPECT_EQ(sSettingsDir, QFileInfo(expected).path() + u'/');
    // The test never creates config/Zandel itself, so for those rows the call has to create it.
    EXPECT_TRUE(QFileInfo(sSettingsDir).isDir());
}

// A file beside the program wins unless its IniLocation is %APPDATA%; section and key ignore case,
// the word itself does not. If the program folder is not writable, the configuration folder is
// used even when a file lies beside the program. If that folder cannot be made, the choice falls
// back to the program folder in both situations. The name comes from the program with its
// extension replaced: zandel.bin gives zandel.ini.
const LocationCase kLocationCases[] = {
    {"NoFileBesideProgramUsesConfigFolder", "zandel", true, nullptr, false, "config/Zandel/zandel.ini"},
    {"FileBesideProgramIsAPortableInstall", "zandel", true, "[Options]\nedSpC=*.md5\n", false, "bin/zandel.ini"},
    {"EmptyFileBesideProgramCounts", "zandel", true, "", false, "bin/zandel.ini"},
    {"ProgramExtensionReplaced", "zandel.bin", true, "[Options]\n", false, "bin/zandel.ini"},
    {"ConfigFileNamedAfterTheProgram", "zandel.bin", true, nullptr, false, "config/Zandel/zandel.ini"},
    {"BesideWithDefaultLocationWord", "zandel", true, "[Zandel]\nIniLocation=%$PROGRAMFOLDER\n", false,
     "bin/zandel.ini"},
    {"AppDataWordMovesToConfigFolder", "zandel", true, "[Zandel]\nIniLocation=%APPDATA%\n", false,
     "config/Zandel/zandel.ini"},
    {"LocationSectionIgnoresCase", "zandel", true, "[ZANDEL]\ninilocation=%APPDATA%\n", false,
     "config/Zandel/zandel.ini"},
    {"AppDataWordIsCaseSensitive", "zandel", true, "[Zandel]\nIniLocation=%appdata%\n", false, "bin/zandel.ini"},
    {"ReadOnlyProgramFolder", "zandel", false, nullptr, false, "config/Zandel/zandel.ini"},
    {"ReadOnlyProgramFolderIgnoresBesideFile", "zandel", false, "[Options]\nedSpC=*.md5\n", false,
     "config/Zandel/zandel.ini"},
    {"ConfigFolderImpossible", "zandel", false, nullptr, true, "bin/zandel.ini"},
    {"AppDataWordButConfigFolderImpossible", "zandel", true, "[Zandel]\nIniLocation=%APPDATA%\n", true,
     "bin/zandel.ini"},
};

INSTANTIATE_TEST_SUITE_P(Rules, IniLocationTest, ::testing::ValuesIn(kLocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniLocationRealFolderTest, ReadOnlyProgramFolderUsesConfigFolder)
{
    // The real permission check is under test here, and root would be able to write in spite of
    // the mode set below.
    RUN_AS_UNPRIVILEGED_USER();
    TestFolder folder;
    folder.write(u("bin/zandel"), "program");
    // The execute bit stays because a folder cannot be entered without it. Only the missing write
    // bit should decide the outcome.
    ASSERT_TRUE(QFile::setPermissions(folder.path(u("bin")), QFile::ReadOwner | QFile::ExeOwner));
    IniLocationEnvironment env;
    env.programFilePath = folder.path(u("bin/zandel"));
    env.configHome = folder.path(u("config"));
    EXPECT_EQ(locateIniFile(env), folder.path(u("config/Zandel/zandel.ini")));
    // Write permission must return before the folder is destroyed, or its content could not be
    // deleted. The check above is an EXPECT, which does not leave the test, so this line is
    // reached even when it fails.
    QFile::setPermissions(folder.path(u("bin")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(IniLocationRealFolderTest, CurrentEnvironmentUsesXdgConfigHome)
{
    // The test program points XDG_CONFIG_HOME into its own temporary home.
    const IniLocationEnvironment env = IniLocationEnvironment::current();
    EXPECT_EQ(env.configHome, qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_EQ(env.programFilePath, QCoreApplication::applicationFilePath());
    // The variable belongs to the whole process, so it is kept and put back for the tests that
    // follow. The check in between is an EXPECT and cannot skip the restoring.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/path");
    // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config, as the XDG base directory
    // rules require.
    EXPECT_EQ(IniLocationEnvironment::current().configHome, QDir::homePath() + u("/.config"));
    qputenv("XDG_CONFIG_HOME", saved);
}

// ---- Per-type sections ----

struct TypeCase {
    const char* name;
    QByteArray file;
    // Runs after the file has been read and looks at the global table, so it needs no arguments.
    std::function<void()> check;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChecksumTypeSettingsTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ChecksumTypeSettingsTest, AppliesSectionsToTable)
{
    ChecksumTypeTableGuard guard;
    // Start from a table that a previous reading left in another state, so
    // that every field must really be set.
    for (tCHType& row : aCHTypes) {
        row.bEnabled = false;
        row.bEnableSkipList = false;
        row.sAddRegExprComment = u("stale");
        row.slSkiplist = {u(".stale")};
        row.AddExt = {u(".stale")};
    }
    TestFolder folder;
    folder.write(u("zandel.ini"), GetParam().file);
    // The temporary is destroyed at the end of this statement, so the check sees just what reading
    // has stored in aCHTypes.
    readChecksumTypeSettings(TIniFile(folder.path(u("zandel.ini"))));
    GetParam().check();
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* i : items)
        l.append(u(i));
    return l;
}

// Entries of AddExt are lower-cased and checked, and repeats are dropped. An index below the count
// without a key takes the type's default: with AddExts=3 and AddExt1 missing, .sfv gets .chk,
// .crc, .abc. The huge count works the same way: after .chk and .abc the missing entries all yield
// .crc, which is kept once. Zero or a negative count means no extensions, while a count that is
// not a number brings back the default list.
const TypeCase kTypeCases[] = {
    {"NoFileGivesDefaults", "",
     [] {
         for (const tCHType& row : aCHTypes) {
             EXPECT_TRUE(row.bEnabled) << row.sExtension.toStdString();
             EXPECT_TRUE(row.bEnableSkipList);
             EXPECT_TRUE(row.sAddRegExprComment.isEmpty());
             // Without a stored skip list, a type skips files with its own extension.
             EXPECT_EQ(row.slSkiplist, QStringList{row.sExtension});
         }
         EXPECT_EQ(typeRow(ecsSFV).AddExt, list({".crc"}));
         EXPECT_EQ(typeRow(ecsSHA1).AddExt, list({".sha"}));
         EXPECT_TRUE(typeRow(ecsMD5).AddExt.isEmpty());
     }},
    {"StoredValues", "[.md5]\nEnabled=0\nbEnableSkipList=0\nAddRegExprComment=^;.*\nSkipList=.md5,.nfo,/sample/\n",
     [] {
         const tCHType& md5 = typeRow(ecsMD5);
         EXPECT_FALSE(md5.bEnabled);
         EXPECT_FALSE(md5.bEnableSkipList);
         EXPECT_EQ(md5.sAddRegExprComment, u("^;.*"));
         EXPECT_EQ(md5.slSkiplist, list({".md5", ".nfo", "/sample/"}));
         // No [.sfv] section exists in this file, yet the value must change from the false set
         // before reading to the default true.
         EXPECT_TRUE(typeRow(ecsSFV).bEnabled);
     }},
    {"SectionNameIgnoresCase", "[.SFV]\nENABLED=0\n", [] { EXPECT_FALSE(typeRow(ecsSFV).bEnabled); }},
    {"MalformedBooleansGiveDefaults", "[.sfv]\nEnabled=yes\nbEnableSkipList=\n",
     [] {
         // Neither "yes" nor an empty value is accepted as a boolean. Both fall back to true and
         // not to the false left in the table.
         EXPECT_TRUE(typeRow(ecsSFV).bEnabled);
         EXPECT_TRUE(typeRow(ecsSFV).bEnableSkipList);
     }},
    {"InvalidAdditionalExtensionDropped", "[.sfv]\nAddExts=3\nAddExt0=.md5\nAddExt1=.chk\nAddExt2=.abc\n",
     [] { EXPECT_EQ(typeRow(ecsSFV).AddExt, list({".chk", ".abc"})); }},
    {"MissingEntryTakesTypesDefault", "[.sfv]\nAddExts=3\nAddExt0=.chk\nAddExt2=.abc\n",
     [] { EXPECT_EQ(typeRow(ecsSFV).AddExt, list({".chk", ".crc", ".abc"})); }},
    {"EntriesLowerCasedWithoutRepeats", "[.sha256]\nAddExts=3\nAddExt0=.S256\nAddExt1=.s256\nAddExt2=noDot\n",
     [] { EXPECT_EQ(typeRow(ecsSHA256).AddExt, list({".s256"})); }},
    {"ZeroCountMeansNone", "[.sfv]\nAddExts=0\nAddExt0=.chk\n", [] { EXPECT_TRUE(typeRow(ecsSFV).AddExt.isEmpty()); }},
    {"NegativeCountMeansNone", "[.sfv]\nAddExts=-1\n", [] { EXPECT_TRUE(typeRow(ecsSFV).AddExt.isEmpty()); }},
    {"HugeCountIsClamped", "[.sfv]\nAddExts=2000000000\nAddExt0=.chk\nAddExt1=.abc\n",
     [] { EXPECT_EQ(typeRow(ecsSFV).AddExt, list({".chk", ".abc", ".crc"})); }},
    {"MalformedCountGivesDefault", "[.sha1]\nAddExts=two\n", [] { EXPECT_EQ(typeRow(ecsSHA1).AddExt, list({".sha"})); }},
    {"ExtensionClaimedTwiceStaysWithEarlierType", "[.md5]\nAddExts=1\nAddExt0=.crc\n",
     [] {
         // The .sfv row comes first and already holds .crc by default, so the later .md5 row loses
         // its claim and ends up with no additional extension.
         EXPECT_EQ(typeRow(ecsSFV).AddExt, list({".crc"}));
         EXPECT_TRUE(typeRow(ecsMD5).AddExt.isEmpty());
     }},
    {"SkipListQuotedEntry", "[.sfv]\nSkipList=\xC3\xBF.a b\xC3\xBF,.nfo\n",
     [] { EXPECT_EQ(typeRow(ecsSFV).slSkiplist, list({".a b", ".nfo"})); }},
    {"SkipListUnusableEntriesDropped", "[.sfv]\nSkipList=txt,.nfo,,*.x,/x/,.\n",
     [] { EXPECT_EQ(typeRow(ecsSFV).slSkiplist, list({".nfo", "/x/"})); }},
    {"SkipListEmptyStaysEmpty", "[.sfv]\nSkipList=\n", [] { EXPECT_TRUE(typeRow(ecsSFV).slSkiplist.isEmpty()); }},
    {"OlderSkipListForEveryType",
     "[SkipList]\nItems=4\nItem0=.nfo\nItem1=\nItem2=/Sample/\nItem3=bad\n[.sfv]\nSkipList=.own\n",
     [] {
         // The [SkipList] section overrides a type's own list, so .own is not used for .sfv. Item1
         // is empty and "bad" is neither an extension nor a folder between slashes, so both are
         // dropped; /Sample/ keeps its capital.
         for (const tCHType& row : aCHTypes)
             EXPECT_EQ(row.slSkiplist, list({".nfo", "/Sample/"})) << row.sExtension.toStdString();
     }},
    {"OlderSkipListCountBeyondItems", "[SkipList]\nItems=999999999\nItem0=.nfo\n",
     [] { EXPECT_EQ(typeRow(ecsMD4).slSkiplist, list({".nfo"})); }},
    {"EmptyOlderSkipListSectionStillWins", "[SkipList]\n[.sfv]\nSkipList=.own\n",
     [] { EXPECT_TRUE(typeRow(ecsSFV).slSkiplist.isEmpty()); }},
};

INSTANTIATE_TEST_SUITE_P(Files, ChecksumTypeSettingsTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumTypeSettingsFileTest, FirstCloseWritesEveryTypeSectionInOrder)
{
    ChecksumTypeTableGuard guard;
    TestFolder folder;
    // With false as the second argument, writes stay in memory until save() is called below.
    TIniFile ini(folder.path(u("zandel.ini")), false);
    readChecksumTypeSettings(ini);
    ASSERT_TRUE(writeChecksumTypeSettings(ini));
    ASSERT_TRUE(ini.save());
    const QByteArray text = folder.read(u("zandel.ini"));
    // Spells out the first two sections in full: .sfv with one additional extension, and .md4 with
    // none, where no AddExt key follows the count. The remaining sections are checked by name and
    // order further down.
    EXPECT_TRUE(text.startsWith("[.sfv]\nEnabled=1\nbEnableSkipList=1\nSkipList=.sfv\nAddRegExprComment=\nAddExts=1\n"
                                "AddExt0=.crc\n\n[.md4]\nEnabled=1\nbEnableSkipList=1\nSkipList=.md4\n"
                                "AddRegExprComment=\nAddExts=0\n\n[.md5]\n"))
        << text.toStdString();
    QStringList sections;
    for (const tCHType& row : aCHTypes)
        sections.append(row.sExtension);
    // The sections in the file must follow the order of the rows in the table.
    EXPECT_EQ(TIniFile(folder.path(u("zandel.ini"))).ReadSections(), sections);
}

TEST(ChecksumTypeSettingsFileTest, TableSurvivesWriteAndRead)
{
    ChecksumTypeTableGuard guard;
    aCHTypes[ecsSFV].AddExt = list({".chk", ".x y"});
    // The blank in .a b forces quoting in the file, so this also covers the delimited form.
    aCHTypes[ecsSFV].slSkiplist = list({".a b", "/sample/", ".nfo"});
    aCHTypes[ecsMD5].bEnabled = false;
    aCHTypes[ecsMD5].bEnableSkipList = false;
    // The blanks at both ends must survive. A reader that trimmed values would lose them.
    aCHTypes[ecsMD5].sAddRegExprComment = u(" ^# padded ");
    // This type has .sha as its default. An emptied list must be stored as a count of zero and not
    // come back as the default; the cleared skip list below tests the same for its key.
    aCHTypes[ecsSHA1].AddExt.clear();
    aCHTypes[ecsHaval].slSkiplist.clear();
    // This has to be a copy by value. If aCHTypes were a plain C array, auto would give a pointer
    // to it and the loop below would compare the table with itself.
    const auto written = aCHTypes;

    TestFolder folder;
    {
        TIniFile ini(folder.path(u("zandel.ini")));
        ASSERT_TRUE(writeChecksumTypeSettings(ini));
    }
    // Puts the defaults back, so a field that is not stored or not read differs from the changed
    // copy and fails.
    resetChecksumTypeTable();
    readChecksumTypeSettings(TIniFile(folder.path(u("zandel.ini"))));
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        SCOPED_TRACE(written[i].sExtension.toStdString());
        EXPECT_EQ(aCHTypes[i].bEnabled, written[i].bEnabled);
        EXPECT_EQ(aCHTypes[i].bEnableSkipList, written[i].bEnableSkipList);
        EXPECT_EQ(aCHTypes[i].sAddRegExprComment, written[i].sAddRegExprComment);
        EXPECT_EQ(aCHTypes[i].AddExt, written[i].AddExt);
        EXPECT_EQ(aCHTypes[i].slSkiplist, written[i].slSkiplist);
    }
}

TEST(ChecksumTypeSettingsFileTest, OlderSkipListMovesIntoTypeSections)
{
    ChecksumTypeTableGuard guard;
    TestFolder folder;
    folder.write(u("zandel.ini"), "[SkipList]\nItems=1\nItem0=.nfo\n\n[.sfv]\nSkipList=.own\n");
    TIniFile ini(folder.path(u("zandel.ini")));
    readChecksumTypeSettings(ini);
    // Comes after reading, because the old list must already be in the table. If the section
    // stayed in the file, it would override the type sections again at the next reading.
    ASSERT_TRUE(ini.EraseSection(u(kSectionOlderSkipList)));
    ASSERT_TRUE(writeChecksumTypeSettings(ini));

    const TIniFile after(folder.path(u("zandel.ini")));
    EXPECT_FALSE(after.SectionExists(u("SkipList")));
    // This includes .sfv, whose stored .own is replaced by the list taken over from the old
    // section.
    for (const tCHType& row : aCHTypes)
        EXPECT_EQ(after.ReadString(row.sExtension, u("SkipList"), QString()), u(".nfo"));
}

TEST(ChecksumTypeSettingsFileTest, FewerExtensionsRemoveStaleEntries)
{
    ChecksumTypeTableGuard guard;
    TestFolder folder;
    // AddExt10 lies beyond the count of 3. Removing stale entries up to the old count would leave
    // it behind.
    folder.write(u("zandel.ini"), "[.sfv]\nAddExts=3\nAddExt0=.chk\nAddExt1=.abc\nAddExt2=.def\nAddExt10=.old\n");
    TIniFile ini(folder.path(u("zandel.ini")));
    readChecksumTypeSettings(ini);
    aCHTypes[ecsSFV].AddExt = list({".chk"});
    ASSERT_TRUE(writeChecksumTypeSettings(ini));
    const TIniFile after(folder.path(u("zandel.ini")));
    // Keys already in the file keep their place, so AddExts and AddExt0 come first and the missing
    // ones are appended in the order they are written.
    EXPECT_EQ(after.ReadSection(u(".sfv")),
              list({"AddExts", "AddExt0", "Enabled", "bEnableSkipList", "SkipList", "AddRegExprComment"}));
    EXPECT_EQ(after.ReadInteger(u(".sfv"), u("AddExts"), -1), 1);
}

// The settings file before and after a start and a close that change
// nothing: every byte stays, the hand-written parts included.
TEST(SettingsFileRoundTripTest, UnchangedSettingsLeaveFileAsItWas)
{
    ChecksumTypeTableGuard guard;
    // Has a comment, CRLF line ends and blanks around one equals sign. Rewriting the file from
    // parsed values would normalise these and show up in the final comparison.
    QByteArray before =
        "; kept by hand\r\n"
        "[Options]\r\n"
        "edSpC = *.sfv\r\n"
        "cbSpC=1\r\n"
        "\r\n"
        "[AutoDeleteList]\r\n"
        "Items=2\r\n"
        "Item0=thumbs.db\r\n"
        "Item1=*.tmp\r\n"
        "\r\n"
        "[MoveFoldersDestinations]\r\n"
        "Entries=2\r\n"
        "Entry1=/data/new/\r\n"
        "Entry2=/data/old/\r\n";
    // Each type needs a complete section. A missing key would be added on writing and the bytes
    // would no longer match.
    for (const tCHType& row : initialChecksumTypeTable()) {
        const QByteArray ext = row.sExtension.toUtf8();
        before += "\r\n[" + ext + "]\r\nEnabled=1\r\nbEnableSkipList=1\r\nSkipList=" + ext + ",\xC3\xBF.a b\xC3\xBF"
                  + "\r\nAddRegExprComment=\r\n";
        // The counts and extensions repeat the defaults of each type, so what is read equals what
        // is written back.
        before += row.eChT == ecsSFV    ? "AddExts=1\r\nAddExt0=.crc\r\n"
                  : row.eChT == ecsSHA1 ? "AddExts=1\r\nAddExt0=.sha\r\n"
                                        : "AddExts=0\r\n";
    }
    TestFolder folder;
    folder.write(u("zandel.ini"), before);

    TIniFile ini(folder.path(u("zandel.ini")));
    readChecksumTypeSettings(ini);
    const QStringList autoDelete = readAutoDeleteList(ini);
    const MoveHistorySetting history = readMoveHistory(ini);

    // Collects the writes in memory, so that isModified can be asked before anything reaches the
    // file.
    ini.setAutoSave(false);
    // The section is not in this file. Erasing it must still succeed and must not count as a
    // change.
    ASSERT_TRUE(ini.EraseSection(u(kSectionOlderSkipList)));
    ASSERT_TRUE(writeChecksumTypeSettings(ini));
    ASSERT_TRUE(writeAutoDeleteList(ini, autoDelete));
    ASSERT_TRUE(writeMoveHistory(ini, history.entries));
    // Writing a value equal to the stored one leaves the object unmodified, even where the line is
    // spaced by hand.
    EXPECT_FALSE(ini.isModified());
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(folder.read(u("zandel.ini")), before);
}

// ---- Numbered lists ----

TEST(NumberedListTest, AutoDeleteListSkipsEmptyEntriesAndRemovesStaleOnes)
{
    TestFolder folder;
    // Item1 is empty and Item9 lies beyond the count of 4. The first must not appear in the list,
    // and both must be gone after the shorter list is written.
    folder.write(u("zandel.ini"), "[AutoDeleteList]\nItems=4\nItem0=*.tmp\nItem1=\nItem2=thumbs.db\nItem3=x.y\nItem9=old\n");
    TIniFile ini(folder.path(u("zandel.ini")));
    EXPECT_EQ(readAutoDeleteList(ini), list({"*.tmp", "thumbs.db", "x.y"}));
    ASSERT_TRUE(writeAutoDeleteList(ini, list({"*.bak"})));
    EXPECT_EQ(folder.read(u("zandel.ini")), QByteArray("[AutoDeleteList]\nItems=1\nItem0=*.bak\n"));
}

TEST(NumberedListTest, HugeItemCountReadsOnlyWhatIsThere)
{
    TestFolder folder;
    // 2147483647 is the largest 32-bit int. Reserving memory or adding an empty entry per counted
    // item would fail or take very long, and a loop up to and including it would overflow.
    folder.write(u("zandel.ini"), "[AutoDeleteList]\nItems=2147483647\nItem0=*.tmp\n");
    EXPECT_EQ(readAutoDeleteList(TIniFile(folder.path(u("zandel.ini")))), list({"*.tmp"}));
}

struct HistoryCase {
    const char* name;
    QByteArray file;
    // The limit after clamping to 0 through 10, not the number in the file: 50 gives 10 and -1
    // gives 0.
    int maxCount;
    QStringList entries;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class MoveHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(MoveHistoryTest, ReadsHistory)
{
    TestFolder folder;
    folder.write(u("zandel.ini"), GetParam().file);
    const MoveHistorySetting h = readMoveHistory(TIniFile(folder.path(u("zandel.ini"))));
    EXPECT_EQ(h.MaxCount, GetParam().maxCount);
    EXPECT_EQ(h.entries, GetParam().entries);
}

// Numbering starts at one, so Entry0 is ignored. The limit also cuts the list: MaxCount=1 with two
// entries leaves /a/, and a limit of zero leaves none.
const HistoryCase kHistoryCases[] = {
    {"Absent", "", 10, {}},
    {"NumberedFromOne", "[MoveFoldersDestinations]\nEntries=2\nEntry0=/zero/\nEntry1=/a/\nEntry2=/b/\n", 10,
     list({"/a/", "/b/"})},
    {"MaxCountCuts", "[MoveFoldersDestinations]\nMaxCount=1\nEntries=2\nEntry1=/a/\nEntry2=/b/\n", 1, list({"/a/"})},
    {"MaxCountZero", "[MoveFoldersDestinations]\nMaxCount=0\nEntries=1\nEntry1=/a/\n", 0, {}},
    {"MaxCountAboveTenIsClamped", "[MoveFoldersDestinations]\nMaxCount=50\nEntries=1\nEntry1=/a/\n", 10,
     list({"/a/"})},
    {"MaxCountNegativeIsClamped", "[MoveFoldersDestinations]\nMaxCount=-1\nEntries=1\nEntry1=/a/\n", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Files, MoveHistoryTest, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberedListTest, MoveHistoryWritesEntriesFromOneAndKeepsMaxCount)
{
    TestFolder folder;
    folder.write(u("zandel.ini"), "[MoveFoldersDestinations]\nMaxCount=5\nEntries=3\nEntry1=/a/\nEntry2=/b/\nEntry3=/c/\n");
    TIniFile ini(folder.path(u("zandel.ini")));
    // Entry3 must disappear as the list shrinks from three to two. MaxCount is left as stored,
    // since writing the history does not touch it.
    ASSERT_TRUE(writeMoveHistory(ini, list({"/new/", "/a/"})));
    EXPECT_EQ(folder.read(u("zandel.ini")),
              QByteArray("[MoveFoldersDestinations]\nMaxCount=5\nEntries=2\nEntry1=/new/\nEntry2=/a/\n"));
}

// ---- Malformed values give defaults ----

struct IndexCase {
    const char* name;
    const char* key;
    const char* stored;  // nullptr: absent
    int def;
    // Number of choices; valid indexes run from 0 to count - 1.
    int count;
    int expected;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexSettingTest : public ::testing::TestWithParam<IndexCase> {};

// The window reads its choosers as the engine's options do: out of range
// the nearest item, but the default where that item would act on files.
TEST_P(IndexSettingTest, ReadsIndexInRangeClampedOrDefault)
{
    const IndexCase& c = GetParam();
    TestFolder folder;
    // A null pointer gives an empty file, so the key is absent, while "" writes the key with an
    // empty value. Both must lead to the default, but by different routes.
    folder.write(u("zandel.ini"), c.stored ? QByteArray("[Options]\n") + c.key + "=" + c.stored + "\n" : QByteArray());
    EXPECT_EQ(readIndexSetting(TIniFile(folder.path(u("zandel.ini"))), u("Options"), QString::fromLatin1(c.key), c.def,
                               c.count),
              c.expected);
}

// TaskPrio=7 with three choices becomes 2, the nearest valid index. For rgHandlingBadFiles=7 with
// four choices the nearest would be 3, so the default 0 is taken instead, also when the key is
// written in capitals. The row that stores 7 for Language and expects 6 holds for exactly seven
// languages; both numbers must change when languageCount does.
const IndexCase kIndexCases[] = {
    {"Absent", "TaskPrio", nullptr, 1, 3, 1},
    {"InRange", "TaskPrio", "2", 1, 3, 2},
    {"Zero", "TaskPrio", "0", 1, 3, 0},
    {"TaskPrioAboveRangeIsClamped", "TaskPrio", "7", 1, 3, 2},
    {"LanguageNegativeIsClamped", "Language", "-3", 4, languageCount, 0},
    {"LanguageJustAboveIsClamped", "Language", "7", 4, languageCount, 6},
    {"FileFailsProgressAboveRangeIsClamped", "FileFailsProgressIdx", "9", 0, 3, 2},
    // Clamped, these would rename or trash files, or trash more folders.
    {"HandlingBadFilesAboveRange", "rgHandlingBadFiles", "7", 0, 4, 0},
    {"HandlingBadFilesNegative", "rgHandlingBadFiles", "-1", 0, 4, 0},
    {"HandlingBadFilesKeyInOtherCase", "RGHANDLINGBADFILES", "99", 0, 4, 0},
    {"HandlingBadFilesInRangeStays", "rgHandlingBadFiles", "3", 0, 4, 3},
    {"MoveBadFoldersAboveRange", "rgMoveBadFolders", "5", 0, 3, 0},
    {"NotANumber", "TaskPrio", "high", 1, 3, 1},
    {"Empty", "TaskPrio", "", 2, 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Values, IndexSettingTest, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* name;
    const char* stored;  // nullptr: absent
    QDateTime expected;
    bool due;
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.name;
}

// A fixed instant in UTC keeps the results independent of the clock and time zone. Noon puts the
// midnight of a stored date half a day off a whole number of days.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);

class AutoCheckDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(AutoCheckDateTest, ReadsDateAndDecidesCheck)
{
    const DateCase& c = GetParam();
    TestFolder folder;
    folder.write(u("zandel.ini"),
                 c.stored ? QByteArray("[Options]\nAutoCheckDate=") + c.stored + "\n" : QByteArray());
    const QDateTime last = readAutoCheckDate(TIniFile(folder.path(u("zandel.ini"))), kNow);
    EXPECT_EQ(last, c.expected);
    // Both functions get the same instant, so the stored date and the decision are judged against
    // one clock.
    EXPECT_EQ(autoCheckDue(last, kNow), c.due);
}

// An unusable date is replaced by one 31 days back, which makes the check due at once. This
// includes 2024-02-30, which has the right form but does not exist, and a future date, which would
// otherwise put the check off until then. The two May rows lie 30.5 and 29.5 days back, on either
// side of a limit of 30 days.
const DateCase kDateCases[] = {
    {"AbsentIsDue", nullptr, kNow.addDays(-31), true},
    {"MalformedIsDue", "01.05.2024", kNow.addDays(-31), true},
    {"InvalidDateIsDue", "2024-02-30", kNow.addDays(-31), true},
    {"FutureDateIsDue", "2999-01-01", kNow.addDays(-31), true},
    // From its midnight: 2024-05-02 00:00 lies 30.5 days back.
    {"ThirtyDaysAgoIsDue", "2024-05-02", QDateTime(QDate(2024, 5, 2), QTime(0, 0), Qt::UTC), true},
    {"TwentyNineDaysAgoIsNotDue", "2024-05-03", QDateTime(QDate(2024, 5, 3), QTime(0, 0), Qt::UTC), false},
    {"TodayIsNotDue", "2024-06-01", QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC), false},
};

INSTANTIATE_TEST_SUITE_P(Values, AutoCheckDateTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoCheckDateFileTest, WritesIsoDate)
{
    TestFolder folder;
    TIniFile ini(folder.path(u("zandel.ini")));
    ASSERT_TRUE(writeAutoCheckDate(ini, QDate(2024, 6, 1)));
    EXPECT_EQ(folder.read(u("zandel.ini")), QByteArray("[Options]\nAutoCheckDate=2024-06-01\n"));
}

TEST(FormGeometryTest, DefaultsAreTwoThirdsCentredInWorkArea)
{
    // The area starts at y = 30, so the top has to include that offset: 30 + 525 - 350 = 205. The
    // left edge is 960 - 640 = 320.
    const FormGeometry g = defaultFormGeometry(QRect(0, 30, 1920, 1050));
    EXPECT_EQ(g.Heigth, 700);
    EXPECT_EQ(g.Width, 1280);
    EXPECT_EQ(g.Top, 30 + 525 - 350);
    EXPECT_EQ(g.Left, 960 - 640);
    // Odd sizes: each third and half is truncated.
    const FormGeometry odd = defaultFormGeometry(QRect(0, 0, 1001, 767));
    // Doubling comes before dividing: 2002 / 3 gives 667, whereas 1001 / 3 * 2 would give 666.
    // Likewise the height is 1534 / 3 = 511 and not 510.
    EXPECT_EQ(odd.Width, 667);
    EXPECT_EQ(odd.Heigth, 511);
    EXPECT_EQ(odd.Left, 500 - 333);
    EXPECT_EQ(odd.Top, 383 - 255);
}

TEST(FormGeometryTest, MalformedOrNonPositiveSizesGiveDefaults)
{
    TestFolder folder;
    // The stored key is spelled Heigth. The Height=400 line must be ignored, and since the default
    // height for this area is 600, using it by mistake would show.
    folder.write(u("zandel.ini"), "[Form]\nHeigth=abc\nWidth=-5\nTop=-100\nLeft=x\nHeight=400\n");
    const QRect area(0, 0, 1200, 900);
    const FormGeometry def = defaultFormGeometry(area);
    const FormGeometry g = readFormGeometry(TIniFile(folder.path(u("zandel.ini"))), area);
    EXPECT_EQ(g.Heigth, def.Heigth);
    EXPECT_EQ(g.Width, def.Width);
    // Unlike the sizes, a position may be negative, so it is kept as stored.
    EXPECT_EQ(g.Top, -100);
    EXPECT_EQ(g.Left, def.Left);
}

TEST(FormGeometryTest, WritesKeysAsSpelledInOrder)
{
    TestFolder folder;
    TIniFile ini(folder.path(u("zandel.ini")));
    ASSERT_TRUE(writeFormGeometry(ini, FormGeometry{10, 20, 300, 400}));
    // Heigth is the spelling the reader looks for, so changing it on one side would lose the
    // stored height.
    EXPECT_EQ(folder.read(u("zandel.ini")), QByteArray("[Form]\nTop=10\nLeft=20\nHeigth=300\nWidth=400\n"));
}

struct ColourCase {
    const char* name;
    int number;
    QColor color;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColourNumberTest : public ::testing::TestWithParam<ColourCase> {};

// Tests both functions against the same row, so two conversions that share a swapped byte order
// cannot cancel each other out.
TEST_P(ColourNumberTest, ConvertsBothWays)
{
    EXPECT_EQ(colorFromNumber(GetParam().number), GetParam().color);
    EXPECT_EQ(numberFromColor(GetParam().color), GetParam().number);
}

// The lowest byte is red and the highest is blue, the reverse of the usual RRGGBB: 0x0000FF is
// red. The first row, 12639424 or 0xC0DCC0, reads the same in both orders, so the Red and Blue
// rows are the ones that settle it.
const ColourCase kColourCases[] = {
    {"RuleDefault", 12639424, QColor(0xC0, 0xDC, 0xC0)},
    {"Red", 0x0000FF, QColor(255, 0, 0)},
    {"Blue", 0xFF0000, QColor(0, 0, 255)},
    {"Green", 0x00FF00, QColor(0, 255, 0)},
    {"Black", 0, QColor(0, 0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Values, ColourNumberTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFontTest, MalformedKeysGiveDefaults)
{
    TestFolder folder;
    // Four of the five values are unusable: an empty name, a character set that is not a number, a
    // size of zero and a style above 15. The colour in hexadecimal form is valid and must be read
    // as 255.
    folder.write(u("zandel.ini"), "[Font]\nName=\nCharSet=abc\nColor=0xFF\nSize=0\nStyle=99\n");
    ListFontSetting def;
    def.Name = u("Sans");
    def.CharSet = 1;
    def.Color = 0;
    def.Size = 10;
    def.Style = 2;
    const ListFontSetting f = readListFont(TIniFile(folder.path(u("zandel.ini"))), def);
    EXPECT_EQ(f.Name, u("Sans"));
    EXPECT_EQ(f.CharSet, 1);
    EXPECT_EQ(f.Color, 255);
    EXPECT_EQ(f.Size, 10);
    EXPECT_EQ(f.Style, 2);
}

TEST(ListFontTest, StyleBitsMapToFont)
{
    QFont font;
    // The same font object is used throughout, so each call must also clear the bits of the
    // previous style. Going from 7 to 8, for example, switches three attributes off and one on.
    for (int style = 0; style < 16; ++style) {
        applyFontStyleBits(font, style);
        EXPECT_EQ(fontStyleBits(font), style);
    }
    // The loop above would pass even if two attributes were swapped in both functions. This ties
    // bit 1 to bold and bit 8 to strike-out.
    applyFontStyleBits(font, 1 | 8);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_TRUE(font.strikeOut());
}

TEST(ListFontTest, RoundTripsThroughFile)
{
    TestFolder folder;
    const ListFontSetting written{u("DejaVu Sans Mono"), 0, 0x123456, 11, 1 | 4};
    {
        TIniFile ini(folder.path(u("zandel.ini")));
        ASSERT_TRUE(writeListFont(ini, written));
    }
    // Numbers are written in decimal: 0x123456 becomes 1193046, and the style 1 | 4 becomes 5.
    EXPECT_EQ(folder.read(u("zandel.ini")),
              QByteArray("[Font]\nName=DejaVu Sans Mono\nCharSet=0\nColor=1193046\nSize=11\nStyle=5\n"));
    const ListFontSetting read = readListFont(TIniFile(folder.path(u("zandel.ini"))), ListFontSetting{});
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.Color, written.Color);
    EXPECT_EQ(read.Size, written.Size);
    EXPECT_EQ(read.Style, written.Style);
}

// ---- Catalogue ----

TEST(SettingsCatalogueTest, KeysAreUniqueAndDefaultsFitTheirTypes)
{
    QSet<QString> seen;
    for (const SettingKey& row : settingsCatalogue()) {
        const QString id = u(row.section) + u'/' + u(row.key);
        SCOPED_TRACE(id.toStdString());
        // Compared without regard to case, because section and key lookups ignore it. Two rows
        // differing just in case would share one stored value.
        EXPECT_FALSE(seen.contains(id.toCaseFolded()));
        seen.insert(id.toCaseFolded());
        // A default worked out at run time must leave its text empty, so no one mistakes the text
        // for the value. There is nothing further to check for such a row.
        if (row.defaultComputed) {
            EXPECT_STREQ(row.defaultText, "");
            continue;
        }
        const QString def = u(row.defaultText);
        bool ok = false;
        // Has no default label, so a compiler that warns about unhandled enum values points here
        // when a new type is added.
        switch (row.type) {
        case SettingType::Boolean:
            EXPECT_TRUE(def == u("0") || def == u("1"));
            break;
        case SettingType::Integer:
        case SettingType::Colour:
        case SettingType::FontStyle:
            // Parses in base 10, so colour defaults in the catalogue must be decimal and not in 0x
            // form.
            def.toInt(&ok);
            EXPECT_TRUE(ok);
            break;
        // Defaults of these types depend on the current time or on the checksum type. Their rows
        // must be marked as computed, and one that gets here fails.
        case SettingType::Date:
        case SettingType::StringList:
            ADD_FAILURE() << "this type has no fixed default";
            break;
        case SettingType::Text:
            break;
        }
    }
}

TEST(SettingsCatalogueTest, HoldsEveryOptionReadAtStart)
{
    // The [Options] keys in the order the window reads them at start.
    const char* const startKeys[] = {
        "bEF", "AlwaysPromptForFilename", "AutoFileName", "WarningFileCountDifferent", "DontAddHiddenFilesFolders",
        "DontCheckHiddenFilesFolders", "PreventSleepMode", "BeepOnFinish", "ShowColumnHints", "AddMadeBy",
        "StripCreateToLowerCase", "AllowMultipleInstances", "bSpNFO", "bSaveUnicode", "bColorSPC", "pnlSPCColor",
        "edSPCNum", "AddEmptyDirsToSFVSummary", "QuitOnEscape", "MinimizeToTray", "cbNoRemTab", "rbLog", "rbSFV",
        "rbBMF", "rbSettings", "cbAddComments", "cbStripComments", "cbEnableAutoDeleteList",
        "AutoDeleteChecksumFiles", "CloseAfterOKCheck", "CloseAfterOKCreation", "Language", "cbVergleich",
        "cbColumnSPC", "FileFailsProgressIdx", "cbSizeColumnUnit", "cbSpeedColumnUnit", "TaskPrio", "StartDir",
        "edSpC", "edFolderOKCreation", "cbFolderOKCreation", "rbFolderOKCreation", "cbSpC", "StartHidden",
        "cbAskCopy", "rbCopyComplete", "rbCopyPathNFile", "rbCopyFilename", "rbCopyFolder", "sEditChecksumFileApp",
        "cbAutoCheck", "cbDontAdd0ByteFiles", "rgMoveBadFolders", "rgHandlingBadFiles", "ActivePageIndex",
        "AlwaysOnTop", "AutoCheckDate",
    };
    // Checks that each key is present, not its order in the catalogue. EXPECT lets the loop go on,
    // so one run lists all the missing keys.
    for (const char* key : startKeys)
        EXPECT_NE(findSettingKey(u("Options"), u(key)), nullptr) << key;
    for (const char* key : {"Top", "Left", "Heigth", "Width", "WindowStateMaximized"})
        EXPECT_NE(findSettingKey(u("Form"), u(key)), nullptr) << key;
    for (const char* key : {"Name", "CharSet", "Color", "Size", "Style"})
        EXPECT_NE(findSettingKey(u("Font"), u(key)), nullptr) << key;
    // The catalogue must hold the spelling used in the file, Heigth, and not the corrected one
    // beside it.
    EXPECT_EQ(findSettingKey(u("Form"), u("Height")), nullptr);
}

TEST(SettingsCatalogueTest, NeverWrittenKeysAreMarkedSo)
{
    // The first element names std::pair so that the element type can be deduced; the bare braces
    // after it convert to that type.
    for (const auto& [section, key] : {std::pair{"Zandel", "IniLocation"}, {"Options", "bEF"}, {"Options", "bSpNFO"},
                                       {"Options", "AutoDeleteChecksumFiles"}, {"MoveFoldersDestinations", "MaxCount"}}) {
        const SettingKey* row = findSettingKey(u(section), u(key));
        // Must be an ASSERT, since the next line dereferences the row.
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->written, SettingWrite::Never) << key;
    }
}

TEST(SettingsCatalogueTest, ColumnSectionNamesFollowThePattern)
{
    // The equals sign and the index are part of the section name itself. The index is plain
    // decimal without padding.
    EXPECT_EQ(columnOrderSection(u("ListViewSFV"), 3), u("ListViewSFV.Column.Index=3"));
    EXPECT_EQ(columnOrderSection(u("ListViewBMF"), 0), u("ListViewBMF.Column.Index=0"));
}

}  // namespace
