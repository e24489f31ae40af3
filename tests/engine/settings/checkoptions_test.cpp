// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkoptions.h"
#include "checksumtypes.h"
#include "inivalues.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace {

// The text mixes CRLF, LF and a lone CR. The lone CR has to end a line too, or "AddExt0=.crc"
// would become part of the value of Enabled.
TEST(IniValuesTest, ReadsSectionsAndKeysIgnoringCaseFirstKeyWins)
{
    const IniValues ini = IniValues::fromText("; comment\r\n[Options]\r\nrgHandlingBadFiles = 2\r\n"
                                              "RGHANDLINGBADFILES=3\n[.sfv]\nEnabled=0\rAddExt0=.crc\n");
    // The key is stored twice in different case, as 2 and then 3. Reading 2 shows that the later
    // duplicate doesn't replace the first, and that the blanks around "=" are dropped.
    EXPECT_EQ(ini.readInteger(QStringLiteral("options"), QStringLiteral("rghandlingbadfiles"), 0), 2);
    EXPECT_FALSE(ini.readBool(QStringLiteral(".SFV"), QStringLiteral("Enabled"), true));
    EXPECT_EQ(ini.readString(QStringLiteral(".sfv"), QStringLiteral("AddExt0"), QString()), QStringLiteral(".crc"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral(".sfv")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("SkipList")));
}

TEST(IniValuesTest, MalformedInputReadsAsTheDefault)
{
    // "[Options" lacks its bracket and opens no section. The real section follows with "yes",
    // which isn't accepted as a boolean, then a line without a key, one without "=" and a number
    // with trailing text.
    const IniValues ini = IniValues::fromText("key=before any section\n[Options\nBeepOnFinish=yes\n"
                                              "[Options]\nBeepOnFinish=yes\n=novalue\nedSpC\nFileFailsProgressIdx=1x\n");
    // Asking with both defaults proves that the default comes back. With one call, a parser that
    // took "yes" for true or for false could pass by chance.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Options"), QStringLiteral("BeepOnFinish"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Options"), QStringLiteral("BeepOnFinish"), false));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Options"), QStringLiteral("FileFailsProgressIdx"), 7), 7);
    // value() tells an absent key from an empty one: neither a key ahead of the first section nor
    // a line without "=" leaves an entry behind.
    EXPECT_FALSE(ini.value(QStringLiteral("Options"), QStringLiteral("key")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("Options"), QStringLiteral("edSpC")).has_value());
}

TEST(IniValuesTest, OverridesNeedSectionSlashKeyEqualsValue)
{
    IniValues ini;
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("Options/edSpC=*.nfo")));
    // The section name itself holds "=", so the slash must be found before the "=" that ends the
    // key. Cutting at the first "=" would split this inside "Index=0".
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("ListViewSFV.Column.Index=0/ItemID=3")));
    // After the key, further "=" signs belong to the value, which is read back below as "a=b".
    EXPECT_TRUE(ini.applyOverride(QStringLiteral("Options/edFolderOKCreation=a=b")));
    // These three are refused for having no slash, an empty section and an empty key.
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
    // This character is the quote of the list format. Inside quotes a blank doesn't split, and a
    // doubled quote stands for one, so q a q q b q gives the single item a q b.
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
    // An empty IniValues makes each read fall back to its default.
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

// One row of the range table. The pointer to member lets a single test body check different int
// fields of CheckOptions.
struct RangeCase {
    const char* name;
    const char* key;
    const char* stored;
    int CheckOptions::*field;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RangeCase. Without it a failure would print the row's raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutOfRangeChoiceTest : public ::testing::TestWithParam<RangeCase> {};

// Out of range a chooser takes its nearest item, except where that item
// renames or trashes files: there the default holds, as in the window.
TEST_P(OutOfRangeChoiceTest, TakesTheSettingsRule)
{
    const RangeCase& c = GetParam();
    IniValues ini;
    ini.setValue(QStringLiteral("Options"), QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    EXPECT_EQ(CheckOptions::fromIni(ini).*c.field, c.expected);
}

// Clamped fields go to the nearest end: 9 becomes 2, 40 becomes 14 and -1 becomes 0. The two rg
// fields return to 0 instead, so 7 doesn't turn into the highest choice. Text such as "big" is no
// number and gives the default, 2 for cbSizeColumnUnit, which also shows that the 0 for -1 comes
// from clamping.
const RangeCase kRangeCases[] = {
    {"HandlingBadFilesAboveRange", "rgHandlingBadFiles", "7", &CheckOptions::rgHandlingBadFiles, 0},
    {"HandlingBadFilesFarAbove", "rgHandlingBadFiles", "2147483647", &CheckOptions::rgHandlingBadFiles, 0},
    {"HandlingBadFilesNegative", "rgHandlingBadFiles", "-4", &CheckOptions::rgHandlingBadFiles, 0},
    {"HandlingBadFilesInRange", "rgHandlingBadFiles", "2", &CheckOptions::rgHandlingBadFiles, 2},
    {"MoveBadFoldersAboveRange", "rgMoveBadFolders", "3", &CheckOptions::rgMoveBadFolders, 0},
    {"MoveBadFoldersInRange", "rgMoveBadFolders", "2", &CheckOptions::rgMoveBadFolders, 2},
    {"FileFailsProgressAboveRangeIsClamped", "FileFailsProgressIdx", "9", &CheckOptions::cmbFileFailsProgress, 2},
    {"SizeUnitNegativeIsClamped", "cbSizeColumnUnit", "-1", &CheckOptions::cbSizeColumnUnit, 0},
    {"SpeedUnitAboveRangeIsClamped", "cbSpeedColumnUnit", "40", &CheckOptions::cbSpeedColumnUnit, 14},
    {"MalformedTakesDefault", "cbSizeColumnUnit", "big", &CheckOptions::cbSizeColumnUnit, 2},
};

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, OutOfRangeChoiceTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniValuesTest, FileAtTheSizeCapOfManySectionsAndKeysIsReadWhole)
{
    QByteArray text("[Options]\n");
    for (int i = 0; i < 60000; ++i)
        text += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    // Repeats k5 in other case after 60000 keys, so the first-key rule is also checked at a
    // distance.
    text += "K5=first key wins\n";
    // A pass adds far fewer than 64 bytes, about 19 for a six-digit i, so the text ends just below
    // the cap and is still accepted.
    for (int i = 0; text.size() < IniValues::maxFileSize - 64; ++i)
        text += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the buffered bytes, so the read below sees the whole text.
    file.close();

    const std::optional<IniValues> ini = IniValues::fromFile(file.fileName());
    ASSERT_TRUE(ini.has_value());
    EXPECT_EQ(ini->readInteger(QStringLiteral("OPTIONS"), QStringLiteral("k59999"), -1), 59999);
    EXPECT_EQ(ini->readInteger(QStringLiteral("Options"), QStringLiteral("k5"), -1), 5);
    // Both section checks depend on maxFileSize: the filling loop must get past s100000 and stop
    // before s999999. Check these numbers when changing the cap.
    EXPECT_EQ(ini->readInteger(QStringLiteral("s100000"), QStringLiteral("k"), -1), 100000);
    EXPECT_FALSE(ini->sectionExists(QStringLiteral("s999999")));
}

TEST(IniValuesTest, FifoIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zandel.ini"));
    // A FIFO without a writer blocks a plain open for reading, so a regression here would show as
    // a hanging test and not as a failed expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(IniValues::fromFile(path, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(CheckOptionsTest, ReadsTheStoredKeysAndClampsIndexes)
{
    // Several keys differ from the fields they fill, such as FileFailsProgressIdx for
    // cmbFileFailsProgress. The expectations below pin these stored names.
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
    // Items counts three entries, but the empty Item1 is dropped without ending the list, so Item2
    // still arrives.
    EXPECT_EQ(o.lbAutodeleteFiles, (QStringList{QStringLiteral("*.tmp"), QStringLiteral("thumbs.db")}));
}

class ChecksumTypeSettingsTest : public ::testing::Test {
protected:
    // applyChecksumTypeSettings() changes the global aCHTypes. The reset also runs after a failed
    // expectation, so no test inherits another's table.
    void TearDown() override { resetChecksumTypeTable(); }
};

TEST_F(ChecksumTypeSettingsTest, AppliesTheTypeSections)
{
    applyChecksumTypeSettings(IniValues::fromText(
        "[.md5]\nEnabled=0\nAddExts=2\nAddExt0=.sfv\nAddExt1=.hash\n[.sfv]\nbEnableSkipList=0\nSkipList=.sfv,.nfo\n"));
    EXPECT_FALSE(aCHTypes[ecsMD5].bEnabled);
    // Another type's own extension is never an additional one.
    EXPECT_EQ(aCHTypes[ecsMD5].AddExt, QStringList{QStringLiteral(".hash")});
    // The .sfv section stores no AddExts, so its additional extension stays as it was. In the same
    // way .sha1 has no section here and keeps its own skip list.
    EXPECT_EQ(aCHTypes[ecsSFV].AddExt, QStringList{QStringLiteral(".crc")});
    EXPECT_FALSE(aCHTypes[ecsSFV].bEnableSkipList);
    EXPECT_EQ(aCHTypes[ecsSFV].slSkiplist, (QStringList{QStringLiteral(".sfv"), QStringLiteral(".nfo")}));
    EXPECT_EQ(aCHTypes[ecsSHA1].slSkiplist, QStringList{QStringLiteral(".sha1")});
}

TEST_F(ChecksumTypeSettingsTest, TheOlderSharedSkipListWins)
{
    applyChecksumTypeSettings(IniValues::fromText("[SkipList]\nItems=2\nItem0=.txt\nItem1=/sample/\n[.sfv]\nSkipList=.x\n"));
    // The shared list reaches each row of the table, and even .sfv, which stores a SkipList of its
    // own, ends up without ".x".
    for (const tCHType& row : aCHTypes)
        EXPECT_EQ(row.slSkiplist, (QStringList{QStringLiteral(".txt"), QStringLiteral("/sample/")}));
}

TEST_F(ChecksumTypeSettingsTest, AHugeStoredCountIsBounded)
{
    // The count promises over two billion entries and none is stored. Looking up each one would
    // keep the test running far too long, so the count can't be taken as the loop limit unchecked.
    applyChecksumTypeSettings(IniValues::fromText("[.sha1]\nAddExts=2147483647\n"));
    EXPECT_EQ(aCHTypes[ecsSHA1].AddExt, QStringList{QStringLiteral(".sha")});
}

}  // namespace
