// SPDX-License-Identifier: GPL-3.0-or-later
#include "badmissingmodel.h"

#include "modelcheck.h"
#include "rowwriters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the list of failed, missing and skipped files: AddToMemoBMF writes a row or updates the
// one with the same path, FindListItemByColumn looks rows up, and two removal calls take selected
// rows away. The tests that need a model use a fixture that owns it and watches it through a
// CheckedModel, whose complaints are read at teardown. Derived fixtures fill the model with fixed
// rows or pair it with real files in a temporary folder, since one of the removals asks the disk.
const QString kSfv = QStringLiteral("/data/Album/album.sfv");

class BadMissingTest : public ::testing::Test {
protected:
    BadMissingTest()
        : checked(&bmf)
    {
    }

    void TearDown() override
    {
        EXPECT_TRUE(checked.failures().isEmpty()) << checked.failures().join(u'\n').toStdString();
    }

    // Display texts in column order: path, extension, calculated, expected, checksum file, kind.
    // The tests compare whole rows with it, so a value landing in the wrong column shows up.
    QStringList cells(int row) const
    {
        QStringList texts;
        for (int id = 0; id < BadMissingModel::columnCountValue; ++id)
            texts << bmf.data(bmf.index(row, id)).toString();
        return texts;
    }
    int state(int row) const { return bmf.data(bmf.index(row, 0), BadMissingModel::StateImageRole).toInt(); }

    BadMissingModel bmf;
    // Declared after bmf, so the tester is gone before the model it watches is destroyed.
    CheckedModel checked;
};

struct KindCase {
    const char* name;
    eBMFResult kind;
    const char* calculated;
    const char* text;
    int state;
};

void PrintTo(const KindCase& row, std::ostream* os)
{
    *os << row.name;
}

// A skipped file has its own text but shares the state of a missing one. Only the failed case has
// a calculated checksum.
const KindCase kKindCases[] = {
    {"Failed", ebmfFailed, "0BADC0DE", "Failed", eliFileBad},
    {"Missing", ebmfMissing, "", "Missing", eliFileMissing},
    {"Skipped", ebmfSkipped, "", "Skipped", eliFileMissing},
};

class BadMissingKind : public BadMissingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BadMissingKind, WritesEveryColumnAndTheKindsState)
{
    const KindCase& c = GetParam();
    // The expected checksum comes before the calculated one in the call, while the columns run the
    // other way round; the row compared below shows the swap.
    bmf.AddToMemoBMF(QStringLiteral("/data/Album/"), QStringLiteral("01 Intro.flac"), QStringLiteral("CAFEBABE"),
                     QString::fromLatin1(c.calculated), c.kind, kSfv);
    ASSERT_EQ(bmf.rowCount(), 1);
    EXPECT_EQ(cells(0), (QStringList{"/data/Album/01 Intro.flac", ".flac", QString::fromLatin1(c.calculated),
                                     "CAFEBABE", kSfv, QString::fromLatin1(c.text)}));
    EXPECT_EQ(state(0), c.state);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadMissingKind, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadMissingTest, HeadersNameTheColumnsById)
{
    const QStringList expected = {"Filepath", "Extension", "Calculated", "Expected", "SFV-File", "Failed/Missing"};
    ASSERT_EQ(bmf.columnCount(), expected.size());
    for (int id = 0; id < expected.size(); ++id)
        EXPECT_EQ(bmf.headerData(id, Qt::Horizontal).toString(), expected.at(id));
}

TEST_F(BadMissingTest, SamePathTwiceUpdatesItsRow)
{
    bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("a.bin"), QStringLiteral("11111111"), QString(),
                     ebmfMissing, QStringLiteral("/d/first.sfv"));
    bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("b.bin"), QStringLiteral("22222222"), QString(),
                     ebmfMissing, QStringLiteral("/d/first.sfv"));
    // Same folder and name as the first call: the row keeps position 0 but takes the new
    // checksums, kind and checksum file, and no third row appears.
    bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("a.bin"), QStringLiteral("33333333"),
                     QStringLiteral("44444444"), ebmfFailed, QStringLiteral("/d/second.md5"));

    ASSERT_EQ(bmf.rowCount(), 2);
    EXPECT_EQ(cells(0),
              (QStringList{"/d/a.bin", ".bin", "44444444", "33333333", "/d/second.md5", "Failed"}));
    EXPECT_EQ(state(0), eliFileBad);
    EXPECT_EQ(cells(1).at(0), QStringLiteral("/d/b.bin"));
}

TEST_F(BadMissingTest, PathsDifferingInLetterCaseKeepTheirOwnRows)
{
    // "Track.flac" and "track.flac" can be two files, so the lookup behind the writer must compare
    // paths exactly.
    bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("Track.flac"), QStringLiteral("11111111"), QString(),
                     ebmfMissing, kSfv);
    bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("track.flac"), QStringLiteral("22222222"), QString(),
                     ebmfMissing, kSfv);
    ASSERT_EQ(bmf.rowCount(), 2);
    EXPECT_EQ(cells(0).at(3), QStringLiteral("11111111"));
    EXPECT_EQ(cells(1).at(3), QStringLiteral("22222222"));
}

TEST_F(BadMissingTest, CreationFailureRowHasOnlyItsPath)
{
    bmf.AddToMemoBMF(QString(), QStringLiteral("/src/locked.iso"), QString(), QString(), ebmfFailed, QString());
    EXPECT_EQ(cells(0), (QStringList{"/src/locked.iso", ".iso", "", "", "", "Failed"}));
}

struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
};

void PrintTo(const ExtensionCase& row, std::ostream* os)
{
    *os << row.name;
}

// The extension starts at the last dot after the last slash and includes that dot. "/d/Release
// 2.0/readme" has a dot in the folder alone, so the result is empty; "/d/name." gives just ".".
const ExtensionCase kExtensionCases[] = {
    {"NoDot", "/d/readme", ""},
    {"LastDotWins", "/d/archive.tar.gz", ".gz"},
    {"DotInFolderOnly", "/d/Release 2.0/readme", ""},
    {"HiddenFileIsAllExtension", "/d/.hidden", ".hidden"},
    {"TrailingDot", "/d/name.", "."},
    {"LetterCaseKept", "/d/PIC.JPG", ".JPG"},
};

class BadMissingExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(BadMissingExtension, TakesThePartFromTheLastDotOfTheName)
{
    EXPECT_EQ(BadMissingModel::extensionOf(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().extension));
}

INSTANTIATE_TEST_SUITE_P(Names, BadMissingExtension, ::testing::ValuesIn(kExtensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three rows: two from one checksum file, one from another.
class BadMissingFind : public BadMissingTest {
protected:
    // Rows 0 and 2 share the expected checksum AAAAAAAA and have no calculated one; the searches
    // below rely on both facts.
    void SetUp() override
    {
        bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("a.bin"), QStringLiteral("AAAAAAAA"), QString(),
                         ebmfMissing, QStringLiteral("/d/one.sfv"));
        bmf.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("b.bin"), QStringLiteral("BBBBBBBB"),
                         QStringLiteral("CCCCCCCC"), ebmfFailed, QStringLiteral("/d/one.sfv"));
        bmf.AddToMemoBMF(QStringLiteral("/e/"), QStringLiteral("c.bin"), QStringLiteral("AAAAAAAA"), QString(),
                         ebmfSkipped, QStringLiteral("/e/two.sfv"));
    }
};

TEST_F(BadMissingFind, FindsTheFirstRowWhoseColumnEqualsTheText)
{
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/d/b.bin"), 0), 1);
    // Rows 0 and 2 both match, and the lower one is returned.
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("AAAAAAAA"), 3), 0);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/e/two.sfv"), 4), 2);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("Skipped"), 5), 2);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("CCCCCCCC"), 2), 1);
}

TEST_F(BadMissingFind, FindsNothingForCaseOtherColumnOrEmptyText)
{
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/D/b.bin"), 0), -1);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("aaaaaaaa"), 3), -1);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/d/b.bin"), 1), -1);
    // The valid columns are 0 to 5, so -1 and 6 fall just outside and must give no row.
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/d/b.bin"), -1), -1);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/d/b.bin"), 6), -1);
    // The calculated column is empty in rows 0 and 2, yet an empty search text matches neither.
    EXPECT_EQ(bmf.FindListItemByColumn(QString(), 2), -1);
}

// The path search keeps an index; every change of rows must show in it.
TEST_F(BadMissingFind, FindsPathsAfterRowsMoveGoAndComeBack)
{
    ASSERT_EQ(bmf.FindListItemByColumn(QStringLiteral("/e/c.bin"), 0), 2);
    // Row 0 goes, so "/e/c.bin" moves from 2 to 1; an index still holding the old positions would
    // answer wrongly.
    bmf.removeRows(0, 1);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/d/a.bin"), 0), -1);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/e/c.bin"), 0), 1);

    // A row read from a saved list may repeat a path: the first one counts,
    // and the writer updates that one.
    BadMissingRow copy = bmf.row(1);
    bmf.appendRow(copy);
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/e/c.bin"), 0), 1);
    // Updates row 1 from Skipped to Missing and leaves the count at 3.
    bmf.AddToMemoBMF(QStringLiteral("/e/"), QStringLiteral("c.bin"), QString(), QString(), ebmfMissing,
                     QStringLiteral("/e/two.sfv"));
    EXPECT_EQ(bmf.rowCount(), 3);
    // SubItems starts at column 1, as column 0 is the Caption, hence the minus one.
    EXPECT_EQ(bmf.row(1).SubItems[BadMissingModel::colKind - 1], QStringLiteral("Missing"));

    bmf.AddToMemoBMF(QStringLiteral("/f/"), QStringLiteral("new.bin"), QString(), QString(), ebmfMissing,
                     QStringLiteral("/f/x.sfv"));
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/f/new.bin"), 0), 3);
    bmf.clear();
    EXPECT_EQ(bmf.FindListItemByColumn(QStringLiteral("/f/new.bin"), 0), -1);
}

class BadMissingRemove : public BadMissingTest {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString make(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    void add(const QString& path, eBMFResult kind)
    {
        bmf.AddToMemoBMF(QString(), path, QStringLiteral("12345678"), QString(), kind, QStringLiteral("/x.sfv"));
    }

    QStringList captions() const
    {
        QStringList texts;
        for (int row = 0; row < bmf.rowCount(); ++row)
            texts << bmf.cellText(row, 0);
        return texts;
    }

    QTemporaryDir dir;
};

TEST_F(BadMissingRemove, RemovesSelectedRowsWhoseFileTurnedUp)
{
    const QString found = make("found.bin");
    const QString stillMissing = dir.filePath(QStringLiteral("gone.bin"));
    const QString failedThere = make("bad.bin");
    const QString skippedThere = make("skipped.bin");
    const QString notSelected = make("other.bin");
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    add(found, ebmfMissing);
    add(stillMissing, ebmfMissing);
    add(failedThere, ebmfFailed);
    add(skippedThere, ebmfSkipped);
    add(notSelected, ebmfMissing);
    // A folder at the path of a missing file does not count as that file turning up.
    add(folder, ebmfMissing);

    // Row 5 is given twice, and 17 and -1 name no row; neither may cost another row its place.
    // Rows 0 and 3 go: their files exist and their kinds are Missing and Skipped. Row 1 has no
    // file, row 2 is Failed, row 4 is not selected and row 5 is a folder.
    bmf.RemoveSelectedBMFs({0, 1, 2, 3, 5, 5, 17, -1});

    EXPECT_EQ(captions(), (QStringList{stillMissing, failedThere, notSelected, folder}));
}

TEST_F(BadMissingRemove, FailedRowReadBackInAnotherLanguageStays)
{
    const QString there = make("bad.bin");
    BadMissingRow row;
    row.Caption = there;
    // The kind text is not "Failed" here, and only StateIndex still marks the row as failed. A
    // removal that went by the English text would take this row, as its file exists.
    row.SubItems = {".bin", "", "12345678", "/x.sfv", "Fehlerhaft"};
    row.StateIndex = eliFileBad;
    bmf.appendRow(row);

    bmf.RemoveSelectedBMFs({0});
    EXPECT_EQ(bmf.rowCount(), 1);
}

TEST_F(BadMissingRemove, RemoveSelectedRowsTakesExactlyTheSelection)
{
    for (const char* name : {"/a", "/b", "/c", "/d"})
        add(QString::fromLatin1(name), ebmfMissing);
    bmf.removeSelectedRows({});
    EXPECT_EQ(bmf.rowCount(), 4);
    // Unsorted and with a repeat: rows 3 and 1 go once each. Taking row 1 twice would also remove
    // "/c".
    bmf.removeSelectedRows({3, 1, 1});
    EXPECT_EQ(captions(), (QStringList{"/a", "/c"}));
}

}  // namespace
