// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include "unprivilegedrun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// A fresh folder per test with one settings file in it.
class IniFolder {
public:
    // Only builds the name and creates nothing. An empty name gives the folder itself, which the
    // tests use to make subfolders.
    QString path(const QString& name = QStringLiteral("zandel.ini")) const { return m_dir.filePath(name); }

    // Returns nothing because ASSERT_TRUE needs a void function. A failure here ends only this
    // helper, not the test that called it.
    void write(const QByteArray& content, const QString& name = QStringLiteral("zandel.ini")) const
    {
        QFile file(path(name));
        // Truncate overwrites the file in place, as a simple editor would, unlike the save of
        // TIniFile, which puts a new file under the name.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A missing file and an empty one both give an empty array, so tests that care about the
    // difference ask QFileInfo::exists.
    QByteArray read(const QString& name = QStringLiteral("zandel.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList entries() const
    {
        // Hidden entries are listed too, so that a temporary file whose name starts with a dot
        // would be noticed.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    // Deletes the folder with all its content when the test ends, so no test sees the files of
    // another.
    QTemporaryDir m_dir;
};

// Reads up to the first zero byte, so a text with a NUL inside has to be built in another way.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// ---- Look-ups ----

struct LookupCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    std::optional<const char*> expected;  // nullopt: the key is not found
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsValueAsTheFileHoldsIt)
{
    const LookupCase& c = GetParam();
    IniFolder folder;
    folder.write(c.file);
    const TIniFile ini(folder.path());
    const QString section = u(c.section);
    const QString key = u(c.key);
    // Asked besides the value, since a key with an empty value exists while a missing key does
    // not, and ReadString must make the same distinction.
    EXPECT_EQ(ini.ValueExists(section, key), c.expected.has_value());
    // No case stores the text "<default>", so getting it back can only mean that the key was not
    // found. An empty value has to come back as empty text instead.
    EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("<default>")),
              c.expected ? u(*c.expected) : QStringLiteral("<default>"));
}

// A header that is malformed or empty still ends the section before it, so its keys belong to no
// section rather than to the previous one. In the Windows-1252 case the byte FC followed by "r" is
// not valid UTF-8, so the file is read in the other encoding, where FC is ü and 80 is €.
const LookupCase kLookupCases[] = {
    {"ExactNames", "[Options]\nedSpC=*.sfv\n", "Options", "edSpC", "*.sfv"},
    {"SectionIgnoresCase", "[Options]\nedSpC=*.sfv\n", "OPTIONS", "edSpC", "*.sfv"},
    {"KeyIgnoresCase", "[Options]\nedSpC=*.sfv\n", "Options", "EDSPC", "*.sfv"},
    {"NonAsciiNamesIgnoreCase", "[Größe]\nÄnderung=1\n", "GRÖßE", "änderung", "1"},
    {"BlanksAroundNamesAndValue", "  [ Options ]  \n  edSpC  =  *.sfv  \n", "Options", "edSpC", "*.sfv"},
    {"FirstOfTwoEqualKeys", "[Options]\na=1\nA=2\n", "Options", "a", "1"},
    {"KeyInSecondSectionOfSameName", "[Options]\na=1\n[Form]\nb=2\n[options]\nc=3\n", "Options", "c", "3"},
    {"EmptyValue", "[Options]\nStartDir=\n", "Options", "StartDir", ""},
    {"DoubleQuotesTakenOff", "[Options]\nx=\" padded \"\n", "Options", "x", " padded "},
    {"SingleQuotesTakenOff", "[Options]\nx='a'\n", "Options", "x", "a"},
    {"UnpairedQuoteKept", "[Options]\nx=\"a'\n", "Options", "x", "\"a'"},
    {"EqualsSignInValue", "[Options]\nx=a=b\n", "Options", "x", "a=b"},
    {"EqualsSignInSectionName", "[ListViewSFV.Column.Index=3]\nItemID=4\n", "ListViewSFV.Column.Index=3", "ItemID",
     "4"},
    {"KeyBeforeAnySectionIsUnreachable", "a=1\n[Options]\n", "Options", "a", std::nullopt},
    {"MalformedHeaderHidesItsKeys", "[Options]\na=1\n[Broken\nb=2\n", "Options", "b", std::nullopt},
    {"EmptyHeaderHidesItsKeys", "[Options]\na=1\n[]\nb=2\n", "Options", "b", std::nullopt},
    {"CommentIsNoKey", "[Options]\n;a=1\n#b=2\n", "Options", ";a", std::nullopt},
    {"LineWithoutEqualsIsNoKey", "[Options]\njunk\na=1\n", "Options", "junk", std::nullopt},
    {"LineWithEmptyKeyIsIgnored", "[Options]\n=1\na=2\n", "Options", "a", "2"},
    {"ByteOrderMark", "\xEF\xBB\xBF[Options]\na=1\n", "Options", "a", "1"},
    {"CarriageReturnLineEnds", "[Options]\ra=1\rb=2\r", "Options", "b", "2"},
    {"CrLfLineEnds", "[Options]\r\na=1\r\n", "Options", "a", "1"},
    {"NoLineEndAtAll", "[Options]\na=1", "Options", "a", "1"},
    {"Utf8Value", "[Options]\nStartDir=/home/jürgen/\n", "Options", "StartDir", "/home/jürgen/"},
    {"NotUtf8ReadAsWindows1252", "[Options]\nStartDir=/home/j\xFCrgen/\x80\n", "Options", "StartDir",
     "/home/jürgen/€"},
    {"MissingSection", "[Options]\na=1\n", "Form", "a", std::nullopt},
};

// The name function has to return a std::string, so the plain character pointer is converted here.
INSTANTIATE_TEST_SUITE_P(Files, IniLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFileTest, NulInValueIsKept)
{
    IniFolder folder;
    // The length is given because the text would otherwise end at the NUL: 10 bytes for the header
    // line and 6 for "a=x", the NUL, "y" and the line end.
    folder.write(QByteArray("[Options]\na=x\0y\n", 16));
    const TIniFile ini(folder.path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("a"), QString()),
              QString(QStringLiteral("x")) + QChar(0) + QStringLiteral("y"));
}

TEST(IniFileTest, ListsSectionsAndKeysOnceInFileOrder)
{
    IniFolder folder;
    folder.write("[Options]\nb=1\na=2\nB=3\n[Form]\nTop=1\n[OPTIONS]\nc=4\n[Broken\nd=5\n");
    const TIniFile ini(folder.path());
    // [OPTIONS] counts as the first section again and keeps the spelling seen first; [Broken has
    // no closing bracket and is no section.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Options"), QStringLiteral("Form")}));
    // Keys of both parts are joined in file order. B repeats b and is dropped, and d is missing
    // because it stands under the malformed header.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("options")),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("FORM")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Broken")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Missing")).isEmpty());
}

// ---- Typed values ----

struct NumberCase {
    const char* name;
    const char* stored;  // nullptr: the key is absent
    int integer;         // ReadInteger with default 42
    bool boolean;        // ReadBool with default true
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniNumberTest, ReadsIntegerAndBoolean)
{
    const NumberCase& c = GetParam();
    IniFolder folder;
    // Without a stored text only the header is written, so the key is truly absent, which is not
    // the same as the case with an empty value.
    folder.write(c.stored ? QByteArray("[Options]\nk=") + c.stored + "\n" : QByteArray("[Options]\n"));
    const TIniFile ini(folder.path());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("k"), 42), c.integer);
    // With true as the default, only a stored zero can give false here. Text that is no number
    // falls back to the default, just as ReadInteger does.
    EXPECT_EQ(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("k"), true), c.boolean);
}

// Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is
// one above the largest int and gives the default. 0xC0DCC0 is 192 * 65536 + 220 * 256 + 192 =
// 12639424. The word "true" gives true only because that is the default: its integer is 42.
const NumberCase kNumberCases[] = {
    {"Absent", nullptr, 42, true},
    {"Zero", "0", 0, false},
    {"One", "1", 1, true},
    {"OtherNumberIsTrue", "2", 2, true},
    {"Negative", "-3", -3, true},
    {"PlusSign", "+7", 7, true},
    {"BlanksAroundAreTrimmed", "  5  ", 5, true},
    {"HexWithDollar", "$FF", 255, true},
    {"HexWithZeroX", "0xC0DCC0", 12639424, true},
    {"HexFullPatternIsNegative", "$FFFFFFFF", -1, true},
    {"HexTooLong", "$123456789", 42, true},
    {"HexWithoutDigits", "0x", 42, true},
    {"HexWithSign", "$-1", 42, true},
    {"Largest", "2147483647", 2147483647, true},
    {"Overflow", "2147483648", 42, true},
    {"TrailingText", "12a", 42, true},
    {"Fraction", "1.5", 42, true},
    {"Word", "true", 42, true},
    {"Empty", "", 42, true},
    {"InnerBlank", "1 2", 42, true},
};

INSTANTIATE_TEST_SUITE_P(Values, IniNumberTest, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* name;
    const char* stored;
    QDate expected;  // invalid: the default
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(IniDateTest, ReadsIsoDatesOnly)
{
    const DateCase& c = GetParam();
    IniFolder folder;
    folder.write(QByteArray("[Options]\nAutoCheckDate=") + c.stored + "\n");
    const TIniFile ini(folder.path());
    // None of the cases stores this date, so a result equal to it shows that the text was refused.
    const QDate def(2000, 1, 1);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("Options"), QStringLiteral("AutoCheckDate"), def),
              c.expected.isValid() ? c.expected : def);
}

// Only four-digit year, two-digit month and two-digit day are accepted, and the day must exist: 29
// February is read for 2024 but not for 2023. A locale's short date is refused rather than guessed
// at.
const DateCase kDateCases[] = {
    {"Iso", "2024-05-17", QDate(2024, 5, 17)},
    {"LeapDay", "2024-02-29", QDate(2024, 2, 29)},
    {"NoLeapDay", "2023-02-29", QDate()},
    {"MonthOutOfRange", "2024-13-01", QDate()},
    {"ShortDateOfSomeLocale", "17.05.2024", QDate()},
    {"UsShortDate", "5/17/2024", QDate()},
    {"WithTime", "2024-05-17T10:00:00", QDate()},
    {"DigitsMissing", "2024-5-17", QDate()},
    {"DayNumber", "45429", QDate()},
};

INSTANTIATE_TEST_SUITE_P(Values, IniDateTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFileTest, WritesDatesInIsoForm)
{
    IniFolder folder;
    TIniFile ini(folder.path());
    // Auto-save is on unless switched off, so the file can be checked right after the write. Day 5
    // of month 1 must be padded to 01-05, as the reader takes no shorter form.
    ASSERT_TRUE(ini.WriteDate(QStringLiteral("Options"), QStringLiteral("AutoCheckDate"), QDate(2024, 1, 5)));
    EXPECT_EQ(folder.read(), QByteArray("[Options]\nAutoCheckDate=2024-01-05\n"));
    // An invalid date has no ISO form, so the write is refused instead of storing an empty value.
    EXPECT_FALSE(ini.WriteDate(QStringLiteral("Options"), QStringLiteral("AutoCheckDate"), QDate()));
}

// ---- Values that must come back whole ----

class IniValueRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(IniValueRoundTripTest, ReadsBackWhatWasWritten)
{
    const QString value = u(GetParam());
    IniFolder folder;
    {
        // The writer goes out of scope before the file is read, and a second object reads it, so
        // the value must have survived in the file and not just in memory.
        TIniFile ini(folder.path());
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Options"), QStringLiteral("k"), value));
        // A key written after the tested value shows that the value did not spill into the next
        // line or swallow it.
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Options"), QStringLiteral("after"), QStringLiteral("x")));
    }
    const TIniFile ini(folder.path());
    // The default differs from the empty value in the list, so a lost key cannot pass for an empty
    // text.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("k"), QStringLiteral("<default>")), value);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("after"), QString()), QStringLiteral("x"));
}

// Most of these would change if they were written as they are: reading trims blanks around a value
// and takes off one matching pair of quotes. Values that look like a header or a comment are
// harmless behind the equals sign, but must not be mistaken for one.
INSTANTIATE_TEST_SUITE_P(Values, IniValueRoundTripTest,
                         ::testing::Values("", "plain", " leading", "trailing ", "\t", "\"quoted\"", "'single'",
                                           "\"", "\"\"", "a=b", "[not a section]", ";not a comment", "#x",
                                           "ÿ.a bÿ,.nfo", "ALL FILES OK - [%M MB] - [%F FILE(S)] - ALL FILES OK",
                                           "/home/jürgen/€/日本"));

TEST(IniFileTest, WritesLineBreakInValueAsBlank)
{
    IniFolder folder;
    TIniFile ini(folder.path());
    // A value has to stay on one line, or its rest would be read as a key or header of its own.
    // The pair \r\n becomes one blank, not two, and a lone \n or \r becomes one as well.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Options"), QStringLiteral("k"), QStringLiteral("a\r\nb\nc\rd")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Options"), QStringLiteral("next"), QStringLiteral("1")));
    EXPECT_EQ(folder.read(), QByteArray("[Options]\nk=a b c d\nnext=1\n"));
}

struct NameCase {
    const char* name;
    const char* section;
    const char* key;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniRefusedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IniRefusedNameTest, WritesNothing)
{
    const NameCase& c = GetParam();
    IniFolder folder;
    TIniFile ini(folder.path());
    EXPECT_FALSE(ini.WriteString(u(c.section), u(c.key), QStringLiteral("1")));
    // The refusal has to come before anything is changed; otherwise a later save would still write
    // the bad name.
    EXPECT_FALSE(ini.isModified());
    // Auto-save is on here, so even an empty file or a lone section header would show up.
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
}

// Each name would read back as something else. Key "a=b" with value 1 gives the line a=b=1, which
// reads as key a with value b=1; "[a" would look like a header, ";a" like a comment, and outer
// blanks are trimmed when read.
const NameCase kRefusedNames[] = {
    {"EmptySection", "", "k"},
    {"BracketInSection", "a]b", "k"},
    {"LineBreakInSection", "a\nb", "k"},
    {"BlankAroundSection", " a", "k"},
    {"EmptyKey", "Options", ""},
    {"EqualsInKey", "Options", "a=b"},
    {"LineBreakInKey", "Options", "a\rb"},
    {"KeyLooksLikeSection", "Options", "[a"},
    {"KeyLooksLikeComment", "Options", ";a"},
    {"BlankAroundKey", "Options", "a "},
};

INSTANTIATE_TEST_SUITE_P(Names, IniRefusedNameTest, ::testing::ValuesIn(kRefusedNames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file before and after ----

struct EditCase {
    const char* name;
    QByteArray before;  // empty: no file
    // Returns whether its writes succeeded; some cases also call save or check isModified, so that
    // one result covers all their steps.
    std::function<bool(TIniFile&)> edit;
    QByteArray after;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writing a key that occurs twice changes the first one, which is the one that look-ups find.
// Deleting it has to remove every occurrence, or the second value would come to light.
class IniEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, ChangesOnlyWhatWasWritten)
{
    const EditCase& c = GetParam();
    IniFolder folder;
    if (!c.before.isEmpty())
        folder.write(c.before);
    // Opened only after the file is in place. For an empty starting text the object is opened on a
    // name that does not exist yet, which is no error.
    TIniFile ini(folder.path());
    ASSERT_TRUE(c.edit(ini));
    EXPECT_EQ(folder.read(), c.after);
    // The text in memory must match the file as well; a difference would mean that the next save
    // changes the file again.
    EXPECT_EQ(ini.toText(), c.after);
    EXPECT_FALSE(ini.isModified());
    // What was saved reads back as the same file.
    EXPECT_EQ(TIniFile(folder.path()).toText(), c.after);
}

bool writeString(TIniFile& ini, const char* section, const char* key, const char* value)
{
    return ini.WriteString(u(section), u(key), u(value));
}

// A hand-edited file: comments, blank lines, spacing and a key the program
// does not know.
const QByteArray kHandEdited =
    "; my settings\n"
    "[Options]\n"
    "edSpC = *.sfv\n"
    "MyOwnKey=kept\n"
    "\n"
    "; geometry follows\n"
    "[Form]\n"
    "Top=10\n";

// The table uses kHandEdited and must stay below it, since objects in one source file are
// initialized from top to bottom. A new key goes after the last key of its section, or right below
// the header if there is none, as with the junk line. New lines take the line end the file uses,
// and a Windows-1252 file is converted as a whole, since one file cannot hold two encodings.
const EditCase kEditCases[] = {
    {"FirstWriteCreatesFile", "", [](TIniFile& ini) { return ini.WriteBool(u("Options"), u("AllowMultipleInstances"), true); },
     "[Options]\nAllowMultipleInstances=1\n"},
    {"NewSectionsFollowWithBlankLine", "",
     [](TIniFile& ini) {
         // The third write goes back to [Form], although [Options] has been added below it by
         // then, so Left must land in the first section and not at the end.
         return ini.WriteInteger(u("Form"), u("Top"), 5) && ini.WriteInteger(u("Options"), u("TaskPrio"), 1)
                && ini.WriteInteger(u("Form"), u("Left"), -7);
     },
     "[Form]\nTop=5\nLeft=-7\n\n[Options]\nTaskPrio=1\n"},
    {"ChangedValueRewritesOnlyItsLine", kHandEdited,
     [](TIniFile& ini) { return writeString(ini, "Options", "MyOwnKey", "new"); },
     "; my settings\n[Options]\nedSpC = *.sfv\nMyOwnKey=new\n\n; geometry follows\n[Form]\nTop=10\n"},
    {"SameValueLeavesLineAsWritten", kHandEdited,
     [](TIniFile& ini) { return writeString(ini, "options", "EDSPC", "*.sfv") && ini.save(); }, kHandEdited},
    {"KeyKeepsCaseAsWritten", "[Options]\nallowmultipleinstances=0\n",
     [](TIniFile& ini) { return ini.WriteBool(u("OPTIONS"), u("AllowMultipleInstances"), true); },
     "[Options]\nallowmultipleinstances=1\n"},
    {"NewKeyGoesAfterSectionsLastKey", kHandEdited,
     [](TIniFile& ini) { return writeString(ini, "Options", "cbSpC", "1"); },
     "; my settings\n[Options]\nedSpC = *.sfv\nMyOwnKey=kept\ncbSpC=1\n\n; geometry follows\n[Form]\nTop=10\n"},
    {"NewSectionAtEnd", kHandEdited, [](TIniFile& ini) { return writeString(ini, ".sfv", "Enabled", "1"); },
     kHandEdited + "\n[.sfv]\nEnabled=1\n"},
    {"LastLineWithoutLineEnd", "[Options]\na=1",
     [](TIniFile& ini) { return writeString(ini, "Options", "b", "2"); }, "[Options]\na=1\nb=2\n"},
    {"ChangeOfLastLineWithoutLineEnd", "[Options]\na=1",
     [](TIniFile& ini) { return writeString(ini, "Options", "a", "2"); }, "[Options]\na=2"},
    {"CrLfFileGetsCrLfLines", "[Options]\r\na=1\r\n",
     [](TIniFile& ini) { return writeString(ini, "Options", "b", "2") && writeString(ini, "Form", "Top", "3"); },
     "[Options]\r\na=1\r\nb=2\r\n\r\n[Form]\r\nTop=3\r\n"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBF[Options]\na=1\n",
     [](TIniFile& ini) { return writeString(ini, "Options", "a", "ä"); }, "\xEF\xBB\xBF[Options]\na=\xC3\xA4\n"},
    {"Windows1252FileSavedAsUtf8", "[Options]\nStartDir=/j\xFCrgen/\n",
     [](TIniFile& ini) { return writeString(ini, "Options", "edSpC", "*.md5"); },
     "[Options]\nStartDir=/j\xC3\xBCrgen/\nedSpC=*.md5\n"},
    {"FirstOfDuplicateKeysChanges", "[Options]\na=1\na=2\n",
     [](TIniFile& ini) { return writeString(ini, "Options", "A", "3"); }, "[Options]\na=3\na=2\n"},
    {"MalformedLinesKept", "[Options]\njunk line\n=x\n[Broken\nb=2\n",
     [](TIniFile& ini) { return writeString(ini, "Options", "a", "1") && writeString(ini, "Broken", "b", "3"); },
     "[Options]\na=1\njunk line\n=x\n[Broken\nb=2\n\n[Broken]\nb=3\n"},
    {"EraseSectionInTheMiddle", "[Options]\na=1\n\n[SkipList]\nItems=1\nItem0=.nfo\n\n[Form]\nTop=1\n",
     [](TIniFile& ini) { return ini.EraseSection(u("skiplist")); }, "[Options]\na=1\n\n[Form]\nTop=1\n"},
    {"EraseLastSection", "[Options]\na=1\n\n[SkipList]\nItems=0\n",
     [](TIniFile& ini) { return ini.EraseSection(u("SkipList")); }, "[Options]\na=1\n"},
    {"EraseEverySectionOfTheName", "[SkipList]\nItems=0\n[Options]\na=1\n[SKIPLIST]\nItem0=x\n",
     [](TIniFile& ini) { return ini.EraseSection(u("SkipList")); }, "[Options]\na=1\n"},
    {"EraseMissingSectionChangesNothing", kHandEdited,
     [](TIniFile& ini) { return ini.EraseSection(u("SkipList")) && !ini.isModified(); }, kHandEdited},
    {"DeleteKeyWithDuplicates", "[.sfv]\nAddExts=1\nAddExt1=.x\nAddExt0=.crc\naddext1=.y\n",
     [](TIniFile& ini) { return ini.DeleteKey(u(".SFV"), u("AddExt1")); }, "[.sfv]\nAddExts=1\nAddExt0=.crc\n"},
    {"ValueNeedingQuotes", "", [](TIniFile& ini) { return writeString(ini, "Options", "StartDir", " /a b/ "); },
     "[Options]\nStartDir=\" /a b/ \"\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, IniEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

class IniUnchangedFileTest : public ::testing::TestWithParam<QByteArray> {};

// Auto-save is on, so any write wrongly taken for a change would reach the file and show in the
// last comparison.
TEST_P(IniUnchangedFileTest, GivesTheSameBytesBack)
{
    IniFolder folder;
    folder.write(GetParam());
    TIniFile ini(folder.path());
    EXPECT_EQ(ini.toText(), GetParam());
    // Rewriting every value with what it holds is no change at all.
    for (const QString& section : ini.ReadSections()) {
        // A write is compared with the value as read, not with the line as spelled. For the line
        // with blanks around the equals sign and quotes around the value, nothing may be tidied
        // up. Keys outside a valid section are not listed, so for those only the byte comparison
        // speaks.
        for (const QString& key : ini.ReadSection(section))
            ASSERT_TRUE(ini.WriteString(section, key, ini.ReadString(section, key, QString())));
    }
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(folder.read(), GetParam());
}

// The cases mix all three line ends, even within one file, and include a last line without one;
// each line has to keep its own.
INSTANTIATE_TEST_SUITE_P(Files, IniUnchangedFileTest,
                         ::testing::Values(kHandEdited, QByteArray("[Options]\r\nedSpC=*.sfv\r\n\r\n[Form]\r\nTop=1"),
                                           QByteArray("\xEF\xBB\xBF[Options]\nedSpC = \" x \"\n"),
                                           QByteArray("x=1\n[Options]\ra=1\r\nb=2\n[Broken\nc=3\n;end"),
                                           QByteArray("[Options]\nSkipList=\xC3\xBF.a b\xC3\xBF,.nfo\n")));

TEST(IniFileTest, SameWritesGiveSameFile)
{
    IniFolder folder;
    const auto build = [](const QString& path) {
        // With auto-save off all steps collect in memory and reach the disk in the single save at
        // the end.
        TIniFile ini(path, false);
        ini.WriteInteger(u("Form"), u("Top"), 1);
        ini.WriteBool(u("Options"), u("cbSpC"), true);
        ini.WriteString(u(".sfv"), u("SkipList"), u(".sfv"));
        ini.WriteInteger(u("form"), u("Left"), 2);
        // SkipList is a key of [.sfv] here and not a section, so erasing a section of that name
        // must leave the key alone.
        ini.EraseSection(u("SkipList"));
        return ini.save();
    };
    ASSERT_TRUE(build(folder.path(u("a.ini"))));
    ASSERT_TRUE(build(folder.path(u("b.ini"))));
    EXPECT_EQ(folder.read(u("a.ini")), folder.read(u("b.ini")));
    // Comparing the two files with each other would also pass if both were wrong in the same way,
    // so the content is pinned too. Left was written under "form" and has joined [Form].
    EXPECT_EQ(folder.read(u("a.ini")), QByteArray("[Form]\nTop=1\nLeft=2\n\n[Options]\ncbSpC=1\n\n[.sfv]\nSkipList=.sfv\n"));
}

// ---- Saving ----

TEST(IniFileTest, WithoutAutoSaveWritesCollectUntilSave)
{
    IniFolder folder;
    folder.write("[Options]\na=1\n");
    TIniFile ini(folder.path(), false);
    ASSERT_TRUE(ini.WriteString(u("Options"), u("a"), u("2")));
    ASSERT_TRUE(ini.WriteString(u("Options"), u("b"), u("3")));
    EXPECT_TRUE(ini.isModified());
    // Reads already see the pending value while the file still holds the old one.
    EXPECT_EQ(ini.ReadString(u("Options"), u("a"), QString()), u("2"));
    EXPECT_EQ(folder.read(), QByteArray("[Options]\na=1\n"));
    ASSERT_TRUE(ini.save());
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(folder.read(), QByteArray("[Options]\na=2\nb=3\n"));
}

TEST(IniFileTest, SaveWithoutChangeCreatesNoFile)
{
    IniFolder folder;
    TIniFile ini(folder.path(), false);
    // Having nothing to write counts as success and not as a reason to create an empty file.
    ASSERT_TRUE(ini.save());
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
}

TEST(IniFileTest, SaveLeavesNoTemporaryFileAndKeepsPermissions)
{
    IniFolder folder;
    folder.write("[Options]\na=1\n");
    // Set to owner only before the write, because a newly created file would often be readable by
    // others, and the save must not widen access to the settings.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner));
    TIniFile ini(folder.path());
    ASSERT_TRUE(ini.WriteString(u("Options"), u("a"), u("2")));
    // Compares the whole folder, hidden entries included, so a file left over from saving would be
    // found whatever its name.
    EXPECT_EQ(folder.entries(), QStringList{u("zandel.ini")});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.path()).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits together with the set-user,
    // set-group and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(IniFileTest, SaveReplacesTheFileAsAWhole)
{
    // A reader that opened the old file keeps reading the old content: the
    // new one arrives under the name, not into the open file.
    IniFolder folder;
    folder.write("[Options]\na=1\n");
    // The open handle stays tied to the old file even after its name points to another. Had the
    // save written into the same file, the read further down would give the new text or a
    // half-written one.
    QFile reader(folder.path());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    TIniFile ini(folder.path());
    ASSERT_TRUE(ini.WriteString(u("Options"), u("a"), u("2")));
    EXPECT_EQ(reader.readAll(), QByteArray("[Options]\na=1\n"));
    EXPECT_EQ(folder.read(), QByteArray("[Options]\na=2\n"));
}

// ---- Other writers of the same file ----

TEST(IniFileTest, TwoWritersOfOneFileKeepEachOthersKeys)
{
    // Two instances of the program, each with the file open from its start.
    IniFolder folder;
    folder.write("[Options]\nAllowMultipleInstances=1\nTop=10\n");
    TIniFile first(folder.path());
    // Both objects are opened before either writes, so each starts out knowing the value 1 and the
    // other's change comes as news to it.
    TIniFile second(folder.path());
    ASSERT_TRUE(second.WriteBool(u("Options"), u("AllowMultipleInstances"), false));
    // With auto-save off the two writes go to the disk in one save, after the other writer has
    // changed the file.
    first.setAutoSave(false);
    ASSERT_TRUE(first.WriteInteger(u("Options"), u("Top"), 20));
    ASSERT_TRUE(first.WriteString(u("Form"), u("Width"), u("300")));
    ASSERT_TRUE(first.save());
    // AllowMultipleInstances stays 0: the first writer still had 1 from its start and must save
    // only the keys it wrote itself, not its whole old copy.
    EXPECT_EQ(folder.read(), QByteArray("[Options]\nAllowMultipleInstances=0\nTop=20\n\n[Form]\nWidth=300\n"));
    // Each sees what the other wrote.
    EXPECT_FALSE(first.ReadBool(u("Options"), u("AllowMultipleInstances"), true));
    EXPECT_EQ(second.ReadInteger(u("Options"), u("Top"), 0), 20);
    // Writing the value the file holds now is no change of this writer.
    ASSERT_TRUE(first.WriteBool(u("Options"), u("AllowMultipleInstances"), false));
    // Auto-save is still off for this object, so the flag was not cleared by a save; the write
    // itself was recognized as no change. Measured against the 1 read at the start it would have
    // counted as one.
    EXPECT_FALSE(first.isModified());
}

TEST(IniFileTest, AHandEditIsReadAtOnceAndSurvivesALaterSave)
{
    IniFolder folder;
    folder.write("[Options]\nUpdateURL=\nTop=1\n");
    TIniFile ini(folder.path());
    // An empty value is a value, so the default "x" must not come back.
    EXPECT_EQ(ini.ReadString(u("Options"), u("UpdateURL"), u("x")), QString());
    // In place, with the same length: within the file clock's step only
    // the content shows the change.
    folder.write("[Options]\nUpdateURL=\nTop=2\n");
    EXPECT_EQ(ini.ReadInteger(u("Options"), u("Top"), 0), 2);
    folder.write("; by hand\n[Options]\nUpdateURL=https://example.org/u.ini\nTop=2\n");
    // The write is made on the file as edited by hand. Starting from the content read earlier
    // would throw away the comment and the new address.
    ASSERT_TRUE(ini.WriteString(u("Form"), u("Left"), u("5")));
    EXPECT_EQ(folder.read(),
              QByteArray("; by hand\n[Options]\nUpdateURL=https://example.org/u.ini\nTop=2\n\n[Form]\nLeft=5\n"));
}

TEST(IniFileTest, PendingChangesAreMadeAgainOnTheFileAsItIsAtTheSave)
{
    // The last writer of a key wins; an erased section or deleted key stays
    // gone even when another writer added to it meanwhile.
    IniFolder folder;
    folder.write("[SkipList]\nItems=1\n[Options]\na=1\nb=1\n");
    // Auto-save is off, so the three changes below wait in memory while the file is replaced
    // underneath them.
    TIniFile ini(folder.path(), false);
    ASSERT_TRUE(ini.WriteString(u("Options"), u("a"), u("2")));
    ASSERT_TRUE(ini.EraseSection(u("SkipList")));
    ASSERT_TRUE(ini.DeleteKey(u("Options"), u("b")));
    // Plays the other writer: it touches everything with a change pending and adds the key c,
    // which this object has never seen.
    folder.write("[SkipList]\nItems=2\nItem0=x\n[Options]\na=9\nb=9\nc=9\n");
    // Reading c gives the new 9 while a still gives the pending 2, so the pending changes are laid
    // over the present file and not over the one loaded first.
    EXPECT_EQ(ini.ReadString(u("Options"), u("c"), QString()), u("9"));
    EXPECT_EQ(ini.ReadString(u("Options"), u("a"), QString()), u("2"));
    EXPECT_FALSE(ini.SectionExists(u("SkipList")));
    ASSERT_TRUE(ini.save());
    // Of the other writer's text only c=9 is left: a is set to 2 again, b is deleted again
    // although it came back as 9, and the section goes along with its new Item0.
    EXPECT_EQ(folder.read(), QByteArray("[Options]\na=2\nc=9\n"));
}

TEST(IniFileTest, FailedSaveKeepsChangesPending)
{
    IniFolder folder;
    // The folder of the file does not exist, so nothing can be written.
    TIniFile ini(folder.path(u("missing/zandel.ini")));
    EXPECT_FALSE(ini.WriteString(u("Options"), u("a"), u("1")));
    EXPECT_FALSE(ini.errorString().isEmpty());
    // The change must not be dropped with the failed save, or the user's setting would be lost
    // without a chance to try again.
    EXPECT_TRUE(ini.isModified());
    EXPECT_EQ(ini.ReadString(u("Options"), u("a"), QString()), u("1"));
    ASSERT_TRUE(QDir(folder.path(QString())).mkdir(u("missing")));
    // The save is simply repeated, without writing the value anew; the missing folder was the only
    // obstacle.
    EXPECT_TRUE(ini.save());
    // Success has to clear the old message, since callers would otherwise see an error for a file
    // that was written.
    EXPECT_TRUE(ini.errorString().isEmpty());
    EXPECT_EQ(folder.read(u("missing/zandel.ini")), QByteArray("[Options]\na=1\n"));
}

TEST(IniFileTest, ReadOnlyFileIsNotReplaced)
{
    // Root may write to a file whatever its permission bits say, so the refusal can be seen only
    // as an ordinary user.
    RUN_AS_UNPRIVILEGED_USER();
    IniFolder folder;
    folder.write("[Options]\na=1\n");
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner));
    TIniFile ini(folder.path());
    // Putting a new file under the name needs write permission on the folder only, and the folder
    // allows it. The refusal therefore has to come from looking at the file's own permissions.
    EXPECT_FALSE(ini.WriteString(u("Options"), u("a"), u("2")));
    EXPECT_EQ(folder.read(), QByteArray("[Options]\na=1\n"));
}

// ---- Files that are not read ----

TEST(IniFileTest, FileAboveSizeLimitIsNotRead)
{
    IniFolder folder;
    QByteArray big("[Options]\na=1\n");
    // The text so far has 14 bytes, so the padding brings the file to exactly one byte over the
    // limit. The semicolons form one long comment line and add no keys.
    big.append(TIniFile::maxFileSize + 1 - big.size(), ';');
    folder.write(big);
    TIniFile ini(folder.path());
    // The section stands at the very start, so finding it would mean that the file was read in
    // part. It must be read whole or not at all.
    EXPECT_FALSE(ini.SectionExists(u("Options")));
    EXPECT_FALSE(ini.errorString().isEmpty());
}

TEST(IniFileTest, FileAtSizeLimitIsRead)
{
    IniFolder folder;
    QByteArray big("[Options]\na=1\n");
    // One byte less than in the test above: the limit itself is still allowed.
    big.append(TIniFile::maxFileSize - big.size(), ';');
    folder.write(big);
    const TIniFile ini(folder.path());
    EXPECT_EQ(ini.ReadInteger(u("Options"), u("a"), 0), 1);
    EXPECT_TRUE(ini.errorString().isEmpty());
}

TEST(IniFileTest, FolderInPlaceOfFileReadsAsEmptyAndCannotBeSaved)
{
    IniFolder folder;
    ASSERT_TRUE(QDir(folder.path(QString())).mkdir(u("zandel.ini")));
    TIniFile ini(folder.path());
    EXPECT_FALSE(ini.errorString().isEmpty());
    // The default still comes back, so a program with an unusable settings path can start and run.
    EXPECT_EQ(ini.ReadInteger(u("Options"), u("a"), 7), 7);
    EXPECT_FALSE(ini.WriteInteger(u("Options"), u("a"), 1));
    // A failed save must not remove or replace what stands under the name, even if it is an empty
    // folder.
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

TEST(IniFileTest, ManyKeysInOneSectionStayFindable)
{
    IniFolder folder;
    QByteArray text("[Big]\n");
    for (int i = 0; i < 20000; ++i)
        text += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    folder.write(text);
    TIniFile ini(folder.path(), false);
    // Steps of 997 give 21 look-ups from k0 to k19940, spread over the section. Both names are
    // asked in another case than the file has, so the fast way to a key must ignore case as well.
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ(ini.ReadInteger(u("big"), u("K") + QString::number(i), -1), i);
    ASSERT_TRUE(ini.WriteInteger(u("Big"), u("new"), 1));
    // Asked after the insertion, as adding a line could leave the positions remembered for the
    // other keys out of date.
    EXPECT_EQ(ini.ReadInteger(u("Big"), u("k19999"), -1), 19999);
    EXPECT_EQ(ini.ReadInteger(u("Big"), u("new"), -1), 1);
}

// A settings file at the size cap, in both shapes that once took minutes:
// many sections, and many keys in one section.
QByteArray sectionsAtCap()
{
    QByteArray text;
    // Stops within 64 bytes of the cap. Even a ten-digit number makes an entry of only 2 + 10 + 4
    // + 10 + 1 = 27 bytes, so the last one cannot push the text over it.
    for (int i = 0; text.size() < TIniFile::maxFileSize - 64; ++i)
        text += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    return text;
}

TEST(IniFileTest, ManySectionsAtTheSizeCapAreAllFoundAndKeptByteForByte)
{
    IniFolder folder;
    const QByteArray text = sectionsAtCap();
    folder.write(text);
    TIniFile ini(folder.path(), false);
    // If the text were over the cap, nothing would be read and the checks below would fail for a
    // misleading reason.
    ASSERT_TRUE(ini.errorString().isEmpty());
    const QStringList sections = ini.ReadSections();
    // Guards the test itself: if the cap were lowered, it might pass with too few sections to show
    // anything.
    ASSERT_GT(sections.size(), 200000);
    // Numbering starts at 0 and no name repeats, so the last number is one less than the count,
    // and the same number is the value of its key.
    const int last = static_cast<int>(sections.size()) - 1;
    EXPECT_EQ(ini.ReadInteger(u("S") + QString::number(last), u("K"), -1), last);
    EXPECT_EQ(ini.ReadInteger(u("s0"), u("k"), -1), 0);
    EXPECT_EQ(ini.toText(), text);
    ASSERT_TRUE(ini.WriteInteger(u("s1"), u("k"), 5));
    EXPECT_EQ(ini.ReadInteger(u("s1"), u("k"), -1), 5);
    QByteArray changed = text;
    // The closing bracket belongs to the searched text, so [s10] and the like do not match and
    // exactly one place is changed.
    changed.replace("[s1]\nk=1\n", "[s1]\nk=5\n");
    EXPECT_EQ(ini.toText(), changed);
}

// Opening a FIFO for reading waits for a writer; the settings file must
// not.
TEST(IniFileTest, FifoInPlaceOfFileIsRefusedWithoutWaiting)
{
    IniFolder folder;
    // The owner may read and write it, so permissions are not the reason for the refusal. No one
    // ever opens the other end, so an ordinary blocking open would hang the test for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path()).constData(), 0600), 0);
    const TIniFile ini(folder.path());
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(ini.ReadInteger(u("Options"), u("a"), 7), 7);
}

}  // namespace
