/*
 * Checks how stored settings become the options of a run. The first tests feed ini text, single
 * overrides and delimited lists to the parsing code and look at the values it returns. The later
 * ones pass parsed values on to the check options and to the table of checksum types, looking at
 * defaults, limits and precedence. That table, aCHTypes, is shared by the whole program, so tests
 * that change it use a fixture that resets it afterwards.
 */
#include "checkoptions.h"
#include "checksumtypes.h"
#include "inivalues.h"

#include <gtest/gtest.h>

namespace {

TEST(IniValuesTest, ReadsSectionsAndKeysIgnoringCaseFirstKeyWins)
{
    // The text mixes the line ends CR LF, LF and a single CR; the last one separates Enabled from
    // AddExt0. Blanks around "=" are dropped, and of the two spellings of one key the first value,
    // 2, is kept.
    const IniValues ini = IniValues::fromText("; comment\r\n[Options]\r\nrgHandlingBadFiles = 2\r\n"
                                              "RGHANDLINGBADFILES=3\n[.sfv]\nEnabled=0\rAddExt0=.crc\n");
    EXPECT_EQ(ini.readInteger(QStringLiteral("options"), QStringLiteral("rghandlingbadfiles"), 0), 2);
    EXPECT_FALSE(ini.readBool(QStringLiteral(".SFV"), QStringLiteral("Enabled"), true));
    EXPECT_EQ(ini.readString(QStringLiteral(".sfv"), QStringLiteral("AddExt0"), QString()), QStringLiteral(".crc"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral(".sfv")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("SkipList")));
}

TEST(IniValuesTest, MalformedInputReadsAsTheDefault)
{
    // Lines that fit no form are passed over: a key before any section, a section without its
    // closing bracket, a value without a key and a key without "=".
    const IniValues ini = IniValues::fromText("key=before any section\n[Options\nBeepOnFinish=yes\n"
                                              "[Options]\nBeepOnFinish=yes\n=novalue\nedSpC\nFileFailsProgressIdx=1x\n");
    // Asked with both defaults, because a single call could not tell "yes" being ignored from
    // "yes" being read as that very value.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Options"), QStringLiteral("BeepOnFinish"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Options"), QStringLiteral("BeepOnFinish"), false));
    // A number has to be valid as a whole: "1x" gives the default 7 and not 1.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Options"), QStringLiteral("FileFailsProgressIdx"), 7), 7);
    EXPECT_FALSE(ini.value(QStringLiteral("Options"), QStringLiteral("key")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("Options"), QStringLiteral("edSpC")).has_value());
}

TEST(IniValuesTest, OverridesNeedSectionSlashKeyEqualsValue)
{
    IniValues ini;
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("Options/edSpC=*.nfo")));
    // The section name itself contains "=", so the slash must be found before the equals sign that
    // ends the key. The next line has a second "=" after the key, which stays part of the value
    // "a=b".
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("ListViewSFV.Column.Index=0/ItemID=3")));
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("Options/edFolderOKCreation=a=b")));
    // Refused for having no slash, an empty section and an empty key, in this order.
    EXPECT_FALSE(ini.applyOverride(QStringLiteral("Options.edSpC=*.nfo")));
    EXPECT_FALSE(ini.applyOverride(QStringLiteral("/edSpC=x")));
    EXPECT_FALSE(ini.applyOverride(QStringLiteral("Options/=x")));
    EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("edSpC"), QString()), QStringLiteral("*.nfo"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("ListViewSFV.Column.Index=0"), QStringLiteral("ItemID"), 0), 3);
    EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("edFolderOKCreation"), QString()),
              QStringLiteral("a=b"));
}

TEST(IniValuesTest, DelimitedListsSplitAtCommasBlanksAndQuotes)
{
    // The character that quotes an entry in these lists. Inside quotes a blank is kept, and two
    // quote characters in a row stand for one.
    const QChar q(0x00FF);
    EXPECT_EQ(splitDelimitedList(QStringLiteral(".sfv,.nfo")), (QStringList{QStringLiteral(".sfv"), QStringLiteral(".nfo")}));
    EXPECT_EQ(splitDelimitedList(QStringLiteral(".a .b")), (QStringList{QStringLiteral(".a"), QStringLiteral(".b")}));
    EXPECT_EQ(splitDelimitedList(QString(q) + QStringLiteral("/my folder/") + q + QStringLiteral(",.x")),
              (QStringList{QStringLiteral("/my folder/"), QStringLiteral(".x")}));
    EXPECT_EQ(splitDelimitedList(QString(q) + QStringLiteral("a") + q + q + QStringLiteral("b") + q),
              QStringList{QStringLiteral("a") + q + QStringLiteral("b")});
    EXPECT_TRUE(splitDelimitedList(QString()).isEmpty());
}

TEST(CheckOptionsTest, DefaultsAreThoseOfAFirstStart)
{
    // Empty values stand for a program that has stored nothing yet.
    const CheckOptions o = CheckOptions::fromIni(IniValues());
    EXPECT_EQ(o.cmbFileFailsProgress, 0);
    EXPECT_EQ(o.rgHandlingBadFiles, 0);
    EXPECT_TRUE(o.cbSpC);
    EXPECT_EQ(o.edSpC, QStringLiteral("*.sfv"));
    EXPECT_TRUE(o.rbFolderOKCreation);
    EXPECT_EQ(o.edFolderOKCreation, QStringLiteral("ALL FILES OK - [%M MB] - [%F FILE(S)] - ALL FILES OK"));
    EXPECT_EQ(o.speedUnitLogLabel, QStringLiteral("MByte(s)/s"));
    EXPECT_TRUE(o.sAppTitle.startsWith(QStringLiteral("Zandel v")));
}

TEST(CheckOptionsTest, ReadsTheStoredKeysAndClampsIndexes)
{
    // Both indexes lie outside their range and are brought to its nearest end: 9 becomes 2 and -4
    // becomes 0. Item1 is empty and is left out, so three stored items give a list of two.
    const IniValues ini = IniValues::fromText(
        "[Options]\nFileFailsProgressIdx=9\nrgHandlingBadFiles=-4\nrgMoveBadFolders=2\nWarningFileCountDifferent=1\n"
        "CloseAfterOKCheck=1\nDontCheckHiddenFilesFolders=1\nbSpNFO=1\nedSpC=*.nfo\nbSaveUnicode=1\n"
        "cbEnableAutoDeleteList=1\n[AutoDeleteList]\nItems=3\nItem0=*.tmp\nItem1=\nItem2=thumbs.db\n");
    const CheckOptions o = CheckOptions::fromIni(ini);
    EXPECT_EQ(o.cmbFileFailsProgress, 2);
    EXPECT_EQ(o.rgHandlingBadFiles, 0);
    EXPECT_EQ(o.rgMoveBadFolders, 2);
    EXPECT_TRUE(o.cbWarningFileCountDifferent);
    EXPECT_TRUE(o.bCloseAfterOKCheck);
    EXPECT_TRUE(o.cbDontCheckHiddenFilesFolders);
    EXPECT_TRUE(o.bSpNFO);
    EXPECT_EQ(o.edSpC, QStringLiteral("*.nfo"));
    EXPECT_TRUE(o.cbSaveUnicode);
    EXPECT_TRUE(o.cbEnableAutoDeleteList);
    EXPECT_EQ(o.lbAutodeleteFiles, (QStringList{QStringLiteral("*.tmp"), QStringLiteral("thumbs.db")}));
}

class ChecksumTypeSettingsTest : public ::testing::Test {
protected:
    // Runs after each test, also after a failed one, so changed rows can't leak into tests that
    // expect the defaults.
    void TearDown() override { resetChecksumTypeTable(); }
};

TEST_F(ChecksumTypeSettingsTest, AppliesTheTypeSections)
{
    // For .md5, ".sfv" is dropped as the extension of another type and ".hash" stays. The .sfv
    // section has no AddExts, so that type keeps its built-in ".crc".
    applyChecksumTypeSettings(IniValues::fromText(
        "[.md5]\nEnabled=0\nAddExts=2\nAddExt0=.sfv\nAddExt1=.hash\n[.sfv]\nbEnableSkipList=0\nSkipList=.sfv,.nfo\n"));
    EXPECT_FALSE(aCHTypes[ecsMD5].bEnabled);
    // Another type's own extension is never an additional one.
    EXPECT_EQ(aCHTypes[ecsMD5].AddExt, QStringList{QStringLiteral(".hash")});
    EXPECT_EQ(aCHTypes[ecsSFV].AddExt, QStringList{QStringLiteral(".crc")});
    EXPECT_FALSE(aCHTypes[ecsSFV].bEnableSkipList);
    EXPECT_EQ(aCHTypes[ecsSFV].slSkiplist, (QStringList{QStringLiteral(".sfv"), QStringLiteral(".nfo")}));
    EXPECT_EQ(aCHTypes[ecsSHA1].slSkiplist, QStringList{QStringLiteral(".sha1")});
}

TEST_F(ChecksumTypeSettingsTest, TheOlderSharedSkipListWins)
{
    // The shared list replaces the one of every type, including .sfv, whose own section asks for
    // ".x".
    applyChecksumTypeSettings(IniValues::fromText("[SkipList]\nItems=2\nItem0=.txt\nItem1=/sample/\n[.sfv]\nSkipList=.x\n"));
    for (const tCHType& row : aCHTypes)
        EXPECT_EQ(row.slSkiplist, (QStringList{QStringLiteral(".txt"), QStringLiteral("/sample/")}));
}

TEST_F(ChecksumTypeSettingsTest, AHugeStoredCountIsBounded)
{
    // The count is the largest 32-bit signed number, but no item follows. Looking up each promised
    // item would take over two billion steps; the type keeps its built-in ".sha".
    applyChecksumTypeSettings(IniValues::fromText("[.sha1]\nAddExts=2147483647\n"));
    EXPECT_EQ(aCHTypes[ecsSHA1].AddExt, QStringList{QStringLiteral(".sha")});
}

}  // namespace
