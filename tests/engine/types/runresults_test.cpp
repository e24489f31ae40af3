// SPDX-License-Identifier: GPL-3.0-or-later
#include "runresults.h"

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/data/Album/album.sfv");

// Content.size() is the room allotted and iaFileLen the number of entries in use, so one new path
// leaves 1 used slot out of 100. Code that walks the results must stop at iaFileLen.
TEST(FindOrAddResultEntry, FirstEntryGrowsEmptyResultsByHundred)
{
    tFR results;
    EXPECT_EQ(findOrAddResultEntry(results, kPath, ecsMD5), 0);
    EXPECT_EQ(results.iaFileLen, 1);
    ASSERT_EQ(results.Content.size(), 100u);
    EXPECT_EQ(results.Content[0].sSFVFilename, kPath);
    EXPECT_EQ(results.Content[0].eType, ecsMD5);
}

TEST(FindOrAddResultEntry, ReusesEntryForSamePathAndKeepsItsRecord)
{
    tFR results;
    // Another entry goes first so that the reused index is 1; a lookup that wrongly fell back to 0
    // would then show.
    findOrAddResultEntry(results, QStringLiteral("/data/a.md5"), ecsMD5);
    const int index = findOrAddResultEntry(results, kPath, ecsSFV);
    results.Content[index].iChecks = 2;
    results.Content[index].sBadFilenames = QStringList{QStringLiteral("/data/Album/01.flac")};

    // The type passed for a known path is ignored: the entry stays SFV although SHA1 is asked for
    // here.
    EXPECT_EQ(findOrAddResultEntry(results, kPath, ecsSHA1), index);
    EXPECT_EQ(results.iaFileLen, 2);
    // Taken after the last call, since a call that grows Content can move its elements and leave
    // an earlier reference dangling.
    const tFREntry& entry = results.Content[index];
    EXPECT_EQ(entry.eType, ecsSFV);
    EXPECT_EQ(entry.iChecks, 2);
    EXPECT_EQ(entry.sBadFilenames, QStringList{QStringLiteral("/data/Album/01.flac")});
}

// Paths are compared exactly, in the folder part as well as in the file name, because they can
// name different files on a case-sensitive file system.
TEST(FindOrAddResultEntry, PathsDifferingOnlyInCaseGetTheirOwnEntries)
{
    tFR results;
    const int lower = findOrAddResultEntry(results, QStringLiteral("/data/album.sfv"), ecsSFV);
    const int upper = findOrAddResultEntry(results, QStringLiteral("/data/ALBUM.sfv"), ecsSFV);
    const int dir = findOrAddResultEntry(results, QStringLiteral("/Data/album.sfv"), ecsSFV);

    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(dir, 2);
    EXPECT_EQ(results.iaFileLen, 3);
    EXPECT_EQ(findOrAddResultEntry(results, QStringLiteral("/data/ALBUM.sfv"), ecsSFV), upper);
}

TEST(FindOrAddResultEntry, GrowsInStepsOfHundredOnlyWhenFull)
{
    tFR results;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(findOrAddResultEntry(results, QStringLiteral("/f/%1.sfv").arg(i), ecsSFV), i);
    EXPECT_EQ(results.Content.size(), 100u);

    // The hundredth entry still fits; the one after it, at index 100, makes the array grow from
    // 100 to 200. Index 99 is read afterwards to show that the old entries survive the growth.
    EXPECT_EQ(findOrAddResultEntry(results, QStringLiteral("/f/100.sfv"), ecsSFV), 100);
    EXPECT_EQ(results.Content.size(), 200u);
    EXPECT_EQ(results.iaFileLen, 101);
    EXPECT_EQ(results.Content[99].sSFVFilename, QStringLiteral("/f/99.sfv"));
}

TEST(FindOrAddResultEntry, AddsAfterEntriesSizedByACreation)
{
    // A creation sizes the array to exactly its own entries.
    tFR results;
    results.Content.resize(3);
    results.iaFileLen = 3;

    // Growth adds 100 to the present size, 3 + 100 = 103, and does not round up to a multiple of
    // 100.
    EXPECT_EQ(findOrAddResultEntry(results, kPath, ecsSFV), 3);
    EXPECT_EQ(results.Content.size(), 103u);
    EXPECT_EQ(results.iaFileLen, 4);
}

TEST(FindOrAddResultEntry, IgnoresSlotsBeyondUsedEntriesAndStartsNewEntryEmpty)
{
    tFR results;
    // iaFileLen is still 0, so slot 0 is unused although it holds the very path looked up. It must
    // not count as a hit, and when it is handed out its old counts, lists and time must be gone.
    results.Content.resize(100);
    results.Content[0].sSFVFilename = kPath;
    results.Content[0].iChecks = 5;
    results.Content[0].iDeleted = 3;
    results.Content[0].sMissingFilenames = QStringList{QStringLiteral("/data/Album/02.flac")};
    results.Content[0].ChecksumContent = QStringList{QStringLiteral("02.flac 12345678")};
    results.Content[0].iTime = 40;

    EXPECT_EQ(findOrAddResultEntry(results, kPath, ecsMD4), 0);
    EXPECT_EQ(results.Content.size(), 100u);
    const tFREntry& entry = results.Content[0];
    EXPECT_EQ(entry.eType, ecsMD4);
    EXPECT_EQ(entry.iChecks, 0);
    EXPECT_EQ(entry.iDeleted, 0);
    EXPECT_TRUE(entry.sMissingFilenames.isEmpty());
    EXPECT_TRUE(entry.ChecksumContent.isEmpty());
    EXPECT_EQ(entry.iTime, 0);
}

TEST(RunResultRecords, CopyOfResultsOwnsItsLists)
{
    tFR results;
    const int index = findOrAddResultEntry(results, kPath, ecsSFV);
    results.Content[index].ChecksumContent = QStringList{QStringLiteral("a.bin 00000000")};
    results.Content[index].sBadFilenames = QStringList{QStringLiteral("/data/Album/a.bin")};

    tFR backup = results;
    // One list is extended and the other changed in place, since either change would reach the
    // backup if the copy shared its lists.
    results.Content[index].ChecksumContent.append(QStringLiteral("b.bin 11111111"));
    results.Content[index].sBadFilenames[0].clear();

    EXPECT_EQ(backup.Content[index].ChecksumContent.toStringList(), QStringList{QStringLiteral("a.bin 00000000")});
    EXPECT_EQ(backup.Content[index].sBadFilenames, QStringList{QStringLiteral("/data/Album/a.bin")});
}

}  // namespace
