// SPDX-License-Identifier: GPL-3.0-or-later
// The re-create command over several summary rows: naming, the overwrite
// answers that hold for the whole request, and the closing of a request
// whose rows are partly gone.
#include "creationtests.h"

#include "targetnaming.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// Four folders f1 .. f4, each with one file and a summary row standing for
// the folder.
class ReCreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 4; ++i) {
            tree.write(folderName(i) + QStringLiteral("/a.txt"), QByteArray::number(i));
            iCurSummaryRow = -1;
            h.writer.AddToMemoSFV(ewiNull, tree.path(folderName(i) + u'/'), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  eliPending, QString(), false);
        }
        h.options.cbAlwaysPromptForFilename = false;
        h.options.cbAddMadeBy = false;
    }

    static QString folderName(int i) { return QStringLiteral("f%1").arg(i); }
    QString target(int i) const { return tree.path(folderName(i) + u'/' + folderName(i) + QStringLiteral(".md5")); }

    void reCreate()
    {
        h.engine.setOptions(h.options);
        h.engine.ReCreateChecksumFiles(ecsMD5);
    }

    int rowsContaining(const QString& part) const
    {
        int n = 0;
        for (const LogRow& row : h.rows())
            n += row.text.contains(part);
        return n;
    }

    TestTree tree;
    EngineHarness h;
};

TEST_F(ReCreateTest, NoToAllLeavesEveryExistingTargetAfterOneQuestion)
{
    tree.write(QStringLiteral("f2/f2.md5"), "old");
    tree.write(QStringLiteral("f3/f3.md5"), "old");
    // The first existing file opens the save dialog; after No to all the
    // other one is decided without any dialog.
    h.host.saveAnswers = {target(2)};
    h.host.answers = {mrNoToAll};
    reCreate();

    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("ask")),
              QStringList{QStringLiteral("ask ") + overwriteQuestionText(target(2))});
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("save")), QStringList{QStringLiteral("save ") + target(2)});
    EXPECT_EQ(tree.read(QStringLiteral("f2/f2.md5")), QByteArray("old"));
    EXPECT_EQ(tree.read(QStringLiteral("f3/f3.md5")), QByteArray("old"));
    EXPECT_EQ(entryLines(readNative(target(1)), u'#'), QStringList{md5Of("1").toUpper() + QStringLiteral(" *a.txt")});
    EXPECT_EQ(entryLines(readNative(target(4)), u'#'), QStringList{md5Of("4").toUpper() + QStringLiteral(" *a.txt")});
    for (int i : {2, 3}) {
        const int row =
            h.findRow(QStringLiteral("File creation skipped, requested by user (%1) ...").arg(target(i)));
        ASSERT_GE(row, 0) << i;
        EXPECT_EQ(h.log.row(row).image, eliInfo);
    }
    EXPECT_EQ(h.engine.targetNaming().SkippedChecksumFiles, 2);
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 2 file(s), created 2 checksum file(s)")), 0);
    EXPECT_EQ(h.rowText(h.log.rowCount() - 1), QStringLiteral("Finished!"));
    EXPECT_FALSE(h.engine.Running());
}

TEST_F(ReCreateTest, YesToAllOverwritesEveryExistingTargetAfterOneQuestion)
{
    tree.write(QStringLiteral("f2/f2.md5"), "old");
    tree.write(QStringLiteral("f3/f3.md5"), "old");
    h.host.saveAnswers = {target(2)};
    h.host.answers = {mrYesToAll};
    reCreate();

    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("ask")).size(), 1);
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("save")).size(), 1);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(entryLines(readNative(target(i)), u'#'),
                  QStringList{md5Of(QByteArray::number(i)).toUpper() + QStringLiteral(" *a.txt")})
            << i;
    }
    EXPECT_EQ(rowsContaining(QStringLiteral("File creation skipped")), 0);
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 4 file(s), created 4 checksum file(s)")), 0);
}

TEST_F(ReCreateTest, CancelledSaveDialogLeavesThatFileOutSilently)
{
    h.options.cbAlwaysPromptForFilename = true;
    h.host.saveAnswers = {std::nullopt, tree.path(QStringLiteral("f2/chosen.md5")), std::nullopt, std::nullopt};
    reCreate();

    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("save")).size(), 4);
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("f2/chosen.md5"))));
    for (int i : {1, 3, 4})
        EXPECT_FALSE(QFile::exists(target(i))) << i;
    EXPECT_EQ(rowsContaining(QStringLiteral("File creation skipped")), 0);
    EXPECT_EQ(h.engine.targetNaming().SkippedChecksumFiles, 0);
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 1 file(s), created 1 checksum file(s)")), 0);
    EXPECT_EQ(h.rowText(h.log.rowCount() - 1), QStringLiteral("Finished!"));
    EXPECT_FALSE(h.engine.Running());
}

TEST_F(ReCreateTest, CancelAtTheOverwriteQuestionEndsTheRequest)
{
    tree.write(QStringLiteral("f2/f2.md5"), "old");
    h.host.saveAnswers = {target(2)};
    h.host.answers = {mrCancel};
    reCreate();

    EXPECT_TRUE(QFile::exists(target(1)));
    EXPECT_EQ(tree.read(QStringLiteral("f2/f2.md5")), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(target(3)));
    EXPECT_FALSE(QFile::exists(target(4)));
    EXPECT_EQ(rowsContaining(QStringLiteral("File creation skipped")), 0);
    EXPECT_EQ(h.findRow(QStringLiteral("Result (Total)")), -1);
    EXPECT_EQ(h.rowText(h.log.rowCount() - 1), QStringLiteral("Cancelled!"));
    EXPECT_EQ(h.findRow(tree.path(QStringLiteral("f3"))), -1);
    EXPECT_FALSE(h.engine.Running());
}

// A row whose folder is gone is passed over; the request still closes with
// its totals, also when that row is the last one.
class ReCreateGoneTest : public ReCreateTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReCreateGoneTest, RequestClosesWithTheOtherFolders)
{
    const int gone = GetParam();
    ASSERT_TRUE(QDir(tree.path(folderName(gone))).removeRecursively());
    reCreate();

    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(QFile::exists(target(i)), i != gone) << i;
    EXPECT_EQ(h.rowText(0), QStringLiteral("Zandel vT Starting ... Press ESC To Cancel!"));
    EXPECT_EQ(h.findRow(QStringLiteral("Processing The Following Entry: %1").arg(tree.path(folderName(gone) + u'/'))),
              -1);
    EXPECT_GE(h.findRow(QStringLiteral("Processing The Following Entry: %1").arg(tree.path(QStringLiteral("f3/")))), 0);
    EXPECT_EQ(rowsContaining(QStringLiteral("Result (Total)")), 1);
    EXPECT_GE(h.findRow(QStringLiteral("Result (Total): 3 file(s), created 3 checksum file(s)")), 0);
    EXPECT_EQ(h.rowText(h.log.rowCount() - 1), QStringLiteral("Finished!"));
    EXPECT_EQ(h.host.callsStartingWith(QStringLiteral("running")),
              (QStringList{QStringLiteral("running 1"), QStringLiteral("running 0")}));
    EXPECT_FALSE(h.engine.Running());
}

INSTANTIATE_TEST_SUITE_P(Rows, ReCreateGoneTest, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return "F" + std::to_string(info.param) + "Gone"; });

TEST_F(ReCreateTest, PauseAfterTheChecksumFileHoldsBeforeTheNextOne)
{
    bool requested = false;
    bool held = false;
    h.host.onPump = [&](int) {
        if (!requested && h.engine.Running()) {
            requested = true;
            h.engine.miPauseaftercurrentchecksumfilecompleteClick();
        } else if (h.engine.Paused() && !held) {
            held = true;
            EXPECT_TRUE(QFile::exists(target(1)));
            EXPECT_FALSE(QFile::exists(target(2)));
            h.engine.mmiPauseClick();  // continue
        }
    };
    h.host.onRunaway = [&] {
        ADD_FAILURE() << "the run kept waiting";
        h.engine.PauseRequest = 0;
    };
    reCreate();

    EXPECT_TRUE(held);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(QFile::exists(target(i))) << i;
}

TEST_F(ReCreateTest, EachRowsFileGoesIntoItsRow)
{
    reCreate();
    ASSERT_EQ(h.summary.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.summary.cellText(i, SummaryModel::colFilename), folderName(i + 1) + QStringLiteral(".md5")) << i;
        EXPECT_EQ(h.summary.row(i).StateIndex, eliFolderGood) << i;
        EXPECT_EQ(h.entry(i).sSFVFilename, target(i + 1)) << i;
    }
}

// The name follows an ".nfo" file of the folder: its own name when it is
// long enough, else the folder's name in lower case.
struct NfoCase {
    const char* name;
    const char* folder;
    const char* nfo;
    const char* target;
};

void PrintTo(const NfoCase& c, std::ostream* os)
{
    *os << c.name;
}

const NfoCase kNfoCases[] = {
    {"LongName", "Film", "film-info.nfo", "Film/film-info.sfv"},
    {"ShortName", "Film", "x.nfo", "Film/film.sfv"},
    {"NoNfo", "Set.one", nullptr, "Set.one/Set.one.sfv"},
};

class CreationNfoTest : public ::testing::TestWithParam<NfoCase> {};

TEST_P(CreationNfoTest, NamesTheTarget)
{
    TestTree tree;
    const QString folder = QString::fromLatin1(GetParam().folder);
    tree.write(folder + QStringLiteral("/a.txt"), "abc");
    if (GetParam().nfo)
        tree.write(folder + u'/' + QString::fromLatin1(GetParam().nfo), "info");
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    createFor(h, ecsSFV, {tree.path(folder)});
    EXPECT_EQ(LastCheckedFile, tree.path(QString::fromLatin1(GetParam().target)));
    EXPECT_TRUE(QFile::exists(tree.path(QString::fromLatin1(GetParam().target))));
}

INSTANTIATE_TEST_SUITE_P(Folders, CreationNfoTest, ::testing::ValuesIn(kNfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
