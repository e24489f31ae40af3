// SPDX-License-Identifier: GPL-3.0-or-later
// The bad-file actions (rename, trash, the folder action) act only on a
// file that is still the one hashed and that nothing else in the run found
// good or reads as a checksum file.
#include "engineharness.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <tuple>

namespace {

// Large enough that every routine lets messages run while it hashes them
// (MD5 only every 200 blocks).
const QByteArray kGood(40000, 'g');
const QByteArray kCorrupt(40000, 'c');

// What happens to rel/big.bin while it is hashed, between opening and the
// verdict.
enum class Change { None, ReplacedByRename, GrownInPlace, TimesChanged };

struct ChangeCase {
    const char* name;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChangeCase kChanges[] = {
    {"Unchanged", Change::None},
    {"ReplacedByRename", Change::ReplacedByRename},
    {"GrownInPlace", Change::GrownInPlace},
    {"TimesChanged", Change::TimesChanged},
};

void applyChange(const TestTree& tree, Change change)
{
    const QString path = tree.path(QStringLiteral("rel/big.bin"));
    switch (change) {
    case Change::None: break;
    case Change::ReplacedByRename:
        tree.write(QStringLiteral("good.tmp"), kGood);
        ASSERT_EQ(::rename(QFile::encodeName(tree.path(QStringLiteral("good.tmp"))).constData(),
                           QFile::encodeName(path).constData()),
                  0);
        break;
    case Change::GrownInPlace: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
        break;
    }
    case Change::TimesChanged: {
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        break;
    }
    }
}

class ChangedDuringCheckTest : public ::testing::TestWithParam<std::tuple<ChangeCase, eChecksumType>> {};

// The file is changed from inside the run's message pump while it is
// hashed, after the routine has opened it: the verdict is about the file
// that was read, so the one found there afterwards is left alone.
TEST_P(ChangedDuringCheckTest, ActsOnlyOnTheFileThatWasHashed)
{
    const auto& [c, type] = GetParam();
    for (const int mode : {1, 2, 3}) {
        ScopedTrashHome trashHome;
        TestTree tree;
        tree.write(QStringLiteral("rel/big.bin"), kCorrupt);
        tree.write(QStringLiteral("rel/ok.bin"), "abc");
        tree.write(QStringLiteral("rel/x") + aCHTypes[type].sExtension,
                   checksumLine(type, QStringLiteral("big.bin"), kGood) + checksumLine(type, QStringLiteral("ok.bin"), "abc"));

        EngineHarness h;
        h.options.rgHandlingBadFiles = mode;
        bool changed = false;
        h.host.onPump = [&](int) {
            if (!changed && CurrentFilePath.endsWith(QStringLiteral("/big.bin"))) {
                changed = true;
                applyChange(tree, c.change);
            }
        };
        h.check({tree.path(QStringLiteral("rel"))});
        ASSERT_TRUE(changed);

        EXPECT_EQ(h.entry(0).iBadFiles, 1) << "mode " << mode;
        // A change the routine sees by the end of the file leaves its digest
        // uncompared.
        const QString refusal =
            mode == 3 ? QStringLiteral("Left Folder As It Is, Since No Valid Checksum Established Its Failures: ")
                      : QStringLiteral("Left Corrupt File As It Is, Since Its Checksum Could Not Be Calculated: ")
                            + tree.path(QStringLiteral("rel/big.bin"));
        if (c.change == Change::None) {
            EXPECT_EQ(h.findRow(refusal), -1) << "mode " << mode;
            EXPECT_FALSE(tree.exists(QStringLiteral("rel/big.bin"))) << "mode " << mode;
            continue;
        }
        EXPECT_GE(h.findRow(refusal), 0) << "mode " << mode;
        EXPECT_GE(h.findRow(QStringLiteral(" Wrong/Missing (File Changed While It Was Checked)")), 0) << "mode " << mode;
        EXPECT_TRUE(tree.exists(QStringLiteral("rel/big.bin"))) << "mode " << mode;
        EXPECT_TRUE(tree.exists(QStringLiteral("rel/ok.bin"))) << "mode " << mode;
        EXPECT_FALSE(tree.exists(QStringLiteral("rel/big.bin.bad"))) << "mode " << mode;
        EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files"))) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedDuringCheckTest,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(ecsSFV, ecsMD5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + typeName(std::get<1>(info.param));
                         });

// A line that disagrees with what the run knows about the file.
struct DisagreementCase {
    const char* name;
    // Builds rel/ for the type: a.bin holds kGood throughout.
    void (*build)(const TestTree& tree, eChecksumType type);
    const char* refusal;  // nullptr: the file is acted on
};

void PrintTo(const DisagreementCase& c, std::ostream* os)
{
    *os << c.name;
}

QString checksumName(const char* base, eChecksumType type)
{
    return QStringLiteral("rel/") + QString::fromLatin1(base) + aCHTypes[type].sExtension;
}

const DisagreementCase kDisagreements[] = {
    {"WrongLineAfterTheRightOne",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("x", type), checksumLine(type, QStringLiteral("a.bin"), kGood)
                                                 + wrongLine(type, QStringLiteral("a.bin"), 'f'));
     },
     "Left Corrupt File As It Is, Since Another Line Of This Check Found It Good: "},
    {"WrongLineBeforeTheRightOne",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("x", type), checksumLine(type, QStringLiteral("a.bin"), kGood)
                                                 + wrongLine(type, QStringLiteral("a.bin"), '0'));
     },
     "Left Corrupt File As It Is, Since A Later Line Of Its Checksum File Lists It Too: "},
    {"SecondChecksumFileWrong",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("1", type), checksumLine(type, QStringLiteral("a.bin"), kGood));
         tree.write(checksumName("2", type), wrongLine(type, QStringLiteral("a.bin")));
     },
     "Left Corrupt File As It Is, Since Another Line Of This Check Found It Good: "},
    {"ChecksumFileListsItself",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("x", type), checksumLine(type, QStringLiteral("a.bin"), kGood)
                                                 + wrongLine(type, QStringLiteral("x") + aCHTypes[type].sExtension));
     },
     "Left Corrupt File As It Is, Since It Is A Checksum File Of This Check: "},
    {"ListsAChecksumFileCheckedLater",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("1", type), wrongLine(type, QStringLiteral("2") + aCHTypes[type].sExtension));
         tree.write(checksumName("2", type), checksumLine(type, QStringLiteral("a.bin"), kGood));
     },
     "Left Corrupt File As It Is, Since It Is A Checksum File Of This Check: "},
    {"PlainBadFile",
     [](const TestTree& tree, eChecksumType type) {
         tree.write(checksumName("x", type), wrongLine(type, QStringLiteral("a.bin")));
     },
     nullptr},
};

class DisagreeingLineTest : public ::testing::TestWithParam<std::tuple<DisagreementCase, eChecksumType>> {};

// The disagreeing line is still reported bad; the file it names is left as
// it is, with a row that says why.
TEST_P(DisagreeingLineTest, LeavesAFileTheRunFoundGoodOrReads)
{
    const auto& [c, type] = GetParam();
    for (const int mode : {1, 2, 3}) {
        ScopedTrashHome trashHome;
        TestTree tree;
        tree.write(QStringLiteral("rel/a.bin"), kGood);
        c.build(tree, type);
        const QMap<QString, QByteArray> before = tree.snapshot();

        EngineHarness h;
        h.options.rgHandlingBadFiles = mode;
        h.check({tree.path(QStringLiteral("rel"))});

        EXPECT_EQ(TotalBad, 1) << "mode " << mode;
        if (!c.refusal) {
            EXPECT_NE(tree.snapshot(), before) << "mode " << mode;
            continue;
        }
        EXPECT_EQ(tree.snapshot(), before) << "mode " << mode;
        EXPECT_FALSE(QFileInfo::exists(trashHome.trash() + QStringLiteral("/files"))) << "mode " << mode;
        if (mode == 3) {
            EXPECT_GE(h.findRow(QStringLiteral("Left Folder As It Is, Since No Valid Checksum Established Its Failures: ")),
                      0);
        } else {
            const int row = h.findRow(QString::fromLatin1(c.refusal));
            ASSERT_GE(row, 0) << "mode " << mode;
            EXPECT_EQ(h.log.row(row).image, eliWarning);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisagreeingLineTest,
                         ::testing::Combine(::testing::ValuesIn(kDisagreements),
                                            ::testing::Values(ecsSFV, ecsMD5, ecsSHA256)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + typeName(std::get<1>(info.param));
                         });

}  // namespace
