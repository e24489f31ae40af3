// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a listed name stands for: the exact name, else a unique match
// ignoring letter case that no other entry has a claim on; and the same
// case folding decides whether the auto-delete list may touch a file.
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include "checkaccounting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

namespace {

struct DiskFile {
    const char* name;
    const char* content;
};

// One listed line: the name as listed, and the content whose digest it
// gives (nullptr: a digest no file here has).
struct Listed {
    const char* name;
    const char* content;
};

struct ChecksumFile {
    const char* name;  // without extension; the type gives it
    std::vector<Listed> lines;
};

struct StandInCase {
    const char* name;
    std::vector<DiskFile> disk;
    std::vector<ChecksumFile> checksumFiles;
    int good;
    int bad;
    int missing;
};

void PrintTo(const StandInCase& c, std::ostream* os)
{
    *os << c.name;
}

const StandInCase kStandIns[] = {
    // The list names both; the lower-case file is gone.
    {"ExactNameOfAnotherEntry",
     {{"A.bin", "upper\n"}},
     {{"list", {{"A.bin", "upper\n"}, {"a.bin", "lower\n"}}}},
     1, 0, 1},
    {"SameNameOfAnotherEntryWithAWrongChecksum",
     {{"A.bin", "upper\n"}},
     {{"list", {{"A.bin", "upper\n"}, {"a.bin", nullptr}}}},
     1, 0, 1},
    // Through a folder whose name differs in case only.
    {"ExactPathOfAnotherEntryThroughAFolder",
     {{"Sub/x.bin", "abc"}},
     {{"list", {{"Sub/x.bin", "abc"}, {"sub/x.bin", nullptr}}}},
     1, 0, 1},
    // Two entries that would both take the one file.
    {"TwoEntriesEqualIgnoringCase",
     {{"x.bin", "abc"}},
     {{"list", {{"X.bin", "abc"}, {"x.BIN", nullptr}}}},
     0, 0, 2},
    // An earlier checksum file of the run verified the file already.
    {"TakenUpByAnEarlierChecksumFile",
     {{"A.bin", "upper\n"}},
     {{"1", {{"A.bin", "upper\n"}}}, {"2", {{"a.bin", nullptr}}}},
     1, 0, 1},
    // One of two candidates has its own entry: the other stands in.
    {"TheUnclaimedCandidateStandsIn",
     {{"A.bin", "upper\n"}, {"a.BIN", "lower\n"}},
     {{"list", {{"A.bin", "upper\n"}, {"a.bin", "lower\n"}}}},
     2, 0, 0},
    {"AUniqueStandInIsStillFound",
     {{"Sub/Movie.AVI", "abc"}},
     {{"list", {{"sub/movie.avi", "abc"}}}},
     1, 0, 0},
    {"AUniqueStandInThatIsBadIsBad",
     {{"Movie.AVI", "abc"}},
     {{"list", {{"movie.avi", nullptr}}}},
     0, 1, 0},
};

class CaseStandInTest : public ::testing::TestWithParam<std::tuple<StandInCase, eChecksumType>> {};

// The stand-in never takes a file that another entry has a claim on, so a
// good file is never hashed against another entry's checksum, reported
// bad and renamed or trashed; whatever the bad-file setting, no file but a
// real stand-in that is bad is touched.
TEST_P(CaseStandInTest, NeverTakesAFileAnotherEntryClaims)
{
    const auto& [c, type] = GetParam();
    const QString extension = aCHTypes[type].sExtension;
    for (const int mode : {1, 2, 3}) {
        ScopedTrashHome trashHome;
        TestTree tree;
        for (const DiskFile& file : c.disk)
            tree.write(QStringLiteral("rel/") + QString::fromUtf8(file.name), file.content);
        for (const ChecksumFile& checksumFile : c.checksumFiles) {
            QByteArray text;
            for (const Listed& line : checksumFile.lines) {
                const QString name = QString::fromUtf8(line.name);
                text += line.content ? checksumLine(type, name, line.content) : wrongLine(type, name);
            }
            tree.write(QStringLiteral("rel/") + QString::fromUtf8(checksumFile.name) + extension, text);
        }
        const QMap<QString, QByteArray> before = tree.snapshot();

        EngineHarness h;
        h.options.rgHandlingBadFiles = mode;
        h.check({tree.path(QStringLiteral("rel"))});

        EXPECT_EQ(TotalGood, c.good) << "mode " << mode;
        EXPECT_EQ(TotalBad, c.bad) << "mode " << mode;
        EXPECT_EQ(TotalMissing, c.missing) << "mode " << mode;
        if (c.bad == 0) {
            EXPECT_EQ(tree.snapshot(), before) << "mode " << mode;
            EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files"))) << "mode " << mode;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseStandInTest,
                         ::testing::Combine(::testing::ValuesIn(kStandIns),
                                            ::testing::Values(ecsSFV, ecsMD5, ecsSHA256)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + typeName(std::get<1>(info.param));
                         });

// A listed name and a file name that differ in letter case only, beyond
// ASCII too.
struct CaseFoldCase {
    const char* name;
    const char* listed;
    const char* onDisk;
    const char* pattern;
};

void PrintTo(const CaseFoldCase& c, std::ostream* os)
{
    *os << c.name;
}

const CaseFoldCase kCaseFolds[] = {
    {"Ascii", "README.NFO", "readme.nfo", "*.nfo"},
    {"Umlaut", "Ä.nfo", "ä.nfo", "*.nfo"},
    {"Accented", "ÉCLAIR.TXT", "éclair.txt", "*.txt"},
    {"Greek", "ΣΟΦΙΑ.nfo", "σοφια.nfo", "*.nfo"},
    {"Cyrillic", "ФАЙЛ.diz", "файл.diz", "*.diz"},
};

class ListedNameTest : public ::testing::TestWithParam<std::tuple<CaseFoldCase, eChecksumType>> {};

// Verification takes the file for the listed name, so the auto-delete list
// must count it as listed and leave it; then it is verified good, and the
// folder has nothing missing for the folder action to act on.
TEST_P(ListedNameTest, AutoDeleteSparesWhatVerificationTakes)
{
    const auto& [c, type] = GetParam();
    ScopedTrashHome trashHome;
    TestTree tree;
    const QString onDisk = QString::fromUtf8(c.onDisk);
    tree.write(QStringLiteral("rel/") + onDisk, "abc");
    tree.write(QStringLiteral("rel/x") + aCHTypes[type].sExtension, checksumLine(type, QString::fromUtf8(c.listed), "abc"));

    EngineHarness h;
    h.options.cbEnableAutoDeleteList = true;
    h.options.lbAutodeleteFiles = {QString::fromUtf8(c.pattern)};
    h.options.rgHandlingBadFiles = 3;
    h.options.rgMoveBadFolders = 2;
    h.check({tree.path(QStringLiteral("rel"))});

    EXPECT_EQ(tree.read(QStringLiteral("rel/") + onDisk), QByteArray("abc"));
    EXPECT_EQ(h.entry(0).iDeleted, 0);
    EXPECT_EQ(h.entry(0).iOKFiles, 1);
    EXPECT_EQ(h.entry(0).iMissingFiles, 0);
    EXPECT_GE(h.findRow(QStringLiteral("The File %1 Matched The Autodelete Criteria %2, But Is Included In Checksum File "
                                       "And Will Be Skipped!")
                            .arg(onDisk, QString::fromUtf8(c.pattern))),
              0);
    EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files")));
}

INSTANTIATE_TEST_SUITE_P(Names, ListedNameTest,
                         ::testing::Combine(::testing::ValuesIn(kCaseFolds), ::testing::Values(ecsSFV, ecsMD5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + typeName(std::get<1>(info.param));
                         });

TEST(ListedNameTest, FoldingIsTheOneRuleForBothSides)
{
    for (const CaseFoldCase& c : kCaseFolds) {
        EXPECT_EQ(foldedFileName(QString::fromUtf8(c.listed)), foldedFileName(QString::fromUtf8(c.onDisk))) << c.name;
        aCSEntries = {tCSEntry{QStringLiteral("movie ") + QString::fromUtf8(c.listed), QStringLiteral("/r/"),
                               QStringLiteral("00000000")}};
        EXPECT_TRUE(FileNameInChecksumEntries(QString::fromUtf8(c.onDisk))) << c.name;
    }
    aCSEntries.clear();
}

}  // namespace
