// Saved result lists: the round trip of every kind of caption, the refusal
// of hostile list files, the side file's confinement to each row's tree,
// and saves that fail without harming the older file.
#include "engineharness.h"
#include "nativepath.h"
#include "savedlists.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

struct RoundTripCase {
    const char* name;
    QString caption;
    QString subItem;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

const RoundTripCase kRoundTrips[] = {
    {"Plain", QStringLiteral("/data/rel/"), QStringLiteral("rel.sfv")},
    {"Blank", QStringLiteral("/data/My Data/"), QStringLiteral("my data.sfv")},
    {"Bar", QStringLiteral("/data/a|b/"), QStringLiteral("a|b.md5")},
    {"Quote", QStringLiteral("/data/say \"hi\"/"), QStringLiteral("\"q\".sfv")},
    {"EmptyField", QStringLiteral("/data/rel/"), QString()},
    {"NotUtf8", pathFromNative("/data/caf\xff/"), pathFromNative("x\xfe.sfv")},
    {"CarriageReturn", QStringLiteral("/data/odd\rname/"), QStringLiteral("a\r\nb.sfv")},
    {"LeadingBlankAndTab", QStringLiteral(" /lead/"), QStringLiteral("\ttab.sfv")},
};

class ListRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ListRoundTripTest, SummaryAndBadMissingRowsComeBackAsSaved)
{
    const RoundTripCase& c = GetParam();
    TestTree tree;
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = c.caption;
    row.StateIndex = eliFolderGood;
    row.SubItems[0] = c.subItem;
    row.SubItems[3] = QStringLiteral("7");
    row.SubItems[14] = c.caption;  // the last column
    summary.appendRow(row);
    SummaryRow second;
    second.Caption = QStringLiteral("/second/");
    second.StateIndex = -1;
    summary.appendRow(second);
    const QString zdl = tree.path(QStringLiteral("list.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, summary, tFR{}, &error)) << error.toStdString();

    SummaryModel loaded(formats);
    tFR results;
    results.iaFileLen = 3;
    results.Content.resize(3);
    EXPECT_EQ(LoadListviewItems(zdl, loaded, results, &error), 2) << error.toStdString();
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.row(0).Caption, row.Caption);
    EXPECT_EQ(loaded.row(0).StateIndex, row.StateIndex);
    EXPECT_EQ(loaded.row(0).SubItems, row.SubItems);
    EXPECT_EQ(loaded.row(0).ResultKey, c.subItem.isEmpty() ? QString() : c.caption + c.subItem);
    EXPECT_EQ(loaded.row(1).StateIndex, -1);
    EXPECT_EQ(results.iaFileLen, 0);

    BadMissingModel badMissing;
    BadMissingRow bad;
    bad.Caption = c.caption + c.subItem;
    bad.StateIndex = eliFileBad;
    bad.SubItems[3] = c.caption;
    badMissing.appendRow(bad);
    const QString vqx = tree.path(QStringLiteral("list.vqx"));
    ASSERT_TRUE(SaveListviewItems(vqx, badMissing, &error));
    BadMissingModel back;
    EXPECT_EQ(LoadListviewItems(vqx, back, results, &error), 1);
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.row(0).Caption, bad.Caption);
    EXPECT_EQ(back.row(0).SubItems, bad.SubItems);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFormatTest, WritesCrLfAndQuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(joinListFields({QStringLiteral("/a/"), QStringLiteral("5"), QString(), QStringLiteral("x y"),
                              QStringLiteral("q\"")}),
              QStringLiteral("/a/|5||\"x y\"|\"q\"\"\""));
    // Lines of the original platform: "\" captions, CR line ends, a final "|".
    const auto lines = splitListText(QStringLiteral("C:\\a\\|5|x.sfv|\r/b/|-1|y.sfv||\n"), 17);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(0),
              (QStringList{QStringLiteral("C:\\a\\"), QStringLiteral("5"), QStringLiteral("x.sfv"), QString()}));
    EXPECT_EQ(lines->at(1).size(), 5);
}

struct RejectCase {
    const char* name;
    QByteArray content;
    bool accepted;
    int rows;
};

void PrintTo(const RejectCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray manyFields()
{
    QByteArray line("/r/|5|r.sfv");
    for (int k = 0; k < 197; ++k)
        line += "|f" + QByteArray::number(k);
    return line + "\r\n";
}

const RejectCase kRejects[] = {
    {"OneField", "/r/\r\n", false, 0},
    {"TwoFields", "/r/|5\r\n", false, 0},
    {"StateNoInteger", "/r/|five|r.sfv\r\n", false, 0},
    {"StateOutOfRange", "/r/|99|r.sfv\r\n", false, 0},
    {"UnterminatedQuote", "/r/|5|\"r.sfv\r\n/s/|5|s.sfv\r\n", false, 0},
    {"GoodLineThenBadLine", "/r/|5|r.sfv\r\n/s/\r\n", false, 0},
    {"TwoHundredFields", manyFields(), true, 1},
    {"Empty", "", true, 0},
    {"LineTooLong", "/r/|5|" + QByteArray(70000, 'x') + "\r\n", false, 0},
};

class ListRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ListRejectTest, RejectedFileLeavesListAndResultsEmpty)
{
    const RejectCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("in.zdl"), c.content);
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow old;
    old.Caption = QStringLiteral("/old/");
    summary.appendRow(old);
    tFR results;
    results.iaFileLen = 1;
    results.Content.resize(1);
    QString error;
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("in.zdl")), summary, results, &error), c.rows);
    EXPECT_EQ(summary.rowCount(), c.rows);
    EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
    EXPECT_EQ(results.iaFileLen, 0);
    EXPECT_TRUE(results.Content.empty());
    if (c.rows == 1) {
        EXPECT_EQ(summary.row(0).SubItems[14], QStringLiteral("f13"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListRejectTest, ::testing::ValuesIn(kRejects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListRejectTest, OversizedFileAndFifoAreNeverRead)
{
    TestTree tree;
    {
        QFile big(tree.path(QStringLiteral("big.zdl")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(maxSavedListSize + 1024 * 1024));
    }
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    tFR results;
    QString error;
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("big.zdl")), summary, results, &error), 0);
    EXPECT_FALSE(error.isEmpty());

    // A row whose checksum file is a FIFO, with a side file naming a path in it.
    tree.mkdir(QStringLiteral("r"));
    ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("r/r.sfv"))).c_str(), 0600), 0);
    tree.write(QStringLiteral("fifo.zdl"), (tree.path(QStringLiteral("r/")) + QStringLiteral("|5|r.sfv\r\n")).toUtf8());
    tree.write(QStringLiteral("fifo.zdl.recheck"), (tree.path(QStringLiteral("r/a.bin")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(LoadListviewItems(tree.path(QStringLiteral("fifo.zdl")), summary, results, &error), 1);
    EXPECT_EQ(results.iaFileLen, 0);
}

// The side file: a path comes back only to the row whose checksum file
// lists exactly that path, inside the row's own tree.
TEST(RecheckSideFileTest, PathsComeBackOnlyToTheRowThatListsThem)
{
    TestTree tree;
    tree.write(QStringLiteral("one/one.sfv"), wrongLine(ecsSFV, QStringLiteral("a.rar")));
    tree.write(QStringLiteral("two/two.sfv"), wrongLine(ecsSFV, QStringLiteral("data.rar")));
    tree.write(QStringLiteral("outside/a.rar"), "x");
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    for (const char* name : {"one", "two"}) {
        SummaryRow row;
        row.Caption = tree.path(QString::fromLatin1(name) + u'/');
        row.StateIndex = eliFolderBad;
        row.SubItems[0] = QString::fromLatin1(name) + QStringLiteral(".sfv");
        summary.appendRow(row);
    }
    const QString zdl = tree.path(QStringLiteral("l.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, summary, tFR{}, &error));
    // Written by hand: a path outside every tree, one that climbs out, and
    // the two listed ones.
    tree.write(QStringLiteral("l.zdl.recheck"),
               (tree.path(QStringLiteral("outside/a.rar")) + QStringLiteral("\r\n") + tree.path(QStringLiteral("one/../outside/a.rar"))
                + QStringLiteral("\n") + tree.path(QStringLiteral("one/a.rar")) + QStringLiteral("\r")
                + tree.path(QStringLiteral("two/data.rar")) + QStringLiteral("\r\n"))
                   .toUtf8());
    tFR results;
    ASSERT_EQ(LoadListviewItems(zdl, summary, results, &error), 2) << error.toStdString();
    ASSERT_EQ(results.iaFileLen, 2);
    EXPECT_EQ(results.Content[0].sSFVFilename, tree.path(QStringLiteral("one/one.sfv")));
    EXPECT_EQ(results.Content[0].sMissingFilenames, QStringList{tree.path(QStringLiteral("one/a.rar"))});
    EXPECT_EQ(results.Content[0].iChecks, 1);
    EXPECT_EQ(results.Content[1].sMissingFilenames, QStringList{tree.path(QStringLiteral("two/data.rar"))});
    EXPECT_EQ(summary.resultEntryIndex(1, results), 1);
}

TEST(RecheckSideFileTest, SavePairsByChecksumFileAndRemovesAStaleSideFile)
{
    TestTree tree;
    tree.write(QStringLiteral("good/good.bin"), "ok");
    tree.write(QStringLiteral("good/good.sfv"), checksumLine(ecsSFV, QStringLiteral("good.bin"), "ok"));
    tree.write(QStringLiteral("bad/a.bin"), "bad");
    tree.write(QStringLiteral("bad/bad.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")) + wrongLine(ecsSFV, QStringLiteral("gone.bin")));
    EngineHarness h;
    h.check({tree.path(QStringLiteral("good")), tree.path(QStringLiteral("bad"))});
    ASSERT_EQ(h.summary.rowCount(), 2);
    // Rows in the other order than the entries: pairing never goes by position.
    const SummaryRow first = h.summary.row(0);
    h.summary.removeRows(0, 1);
    h.summary.appendRow(first);

    const QString zdl = tree.path(QStringLiteral("s.zdl"));
    QString error;
    ASSERT_TRUE(SaveListviewItems(zdl, h.summary, RunResults, &error));
    EXPECT_EQ(tree.read(QStringLiteral("s.zdl.recheck")),
              (tree.path(QStringLiteral("bad/a.bin")) + QStringLiteral("\r\n") + tree.path(QStringLiteral("bad/gone.bin"))
               + QStringLiteral("\r\n"))
                  .toUtf8());

    // No failures now: the old side file must not come back with the next load.
    tFR none;
    ASSERT_TRUE(SaveListviewItems(zdl, h.summary, none, &error));
    EXPECT_FALSE(tree.exists(QStringLiteral("s.zdl.recheck")));
    tFR loaded;
    EXPECT_EQ(LoadListviewItems(zdl, h.summary, loaded, &error), 2);
    EXPECT_EQ(loaded.iaFileLen, 0);
}

// A save that fails leaves the earlier list as it was, and says why.
TEST(FailedSaveTest, ListNamedByAFolderFails)
{
    TestTree tree;
    tree.mkdir(QStringLiteral("taken.zdl"));
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QStringLiteral("/r/");
    summary.appendRow(row);
    QString error;
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("taken.zdl")), summary, tFR{}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(tree.isDir(QStringLiteral("taken.zdl")));
}

TEST(FailedSaveTest, ReadOnlyFolderKeepsTheOldList)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    tree.write(QStringLiteral("ro/old.zdl"), "/old/|5|old.sfv\r\n");
    ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("ro"))).c_str(), 0555), 0);
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QStringLiteral("/new/");
    summary.appendRow(row);
    QString error;
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("ro/old.zdl")), summary, tFR{}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("ro/old.zdl")), QByteArray("/old/|5|old.sfv\r\n"));
    ::chmod(nativePath(tree.path(QStringLiteral("ro"))).c_str(), 0755);
}

TEST(FailedSaveTest, FullFileSystemKeepsTheOldList)
{
    TestTree tree;
    tree.mkdir(QStringLiteral("small"));
    const std::string mountPoint = nativePath(tree.path(QStringLiteral("small")));
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
    tree.write(QStringLiteral("small/old.zdl"), "/old/|5|old.sfv\r\n");
    FormatSettings formats(QLocale::c());
    SummaryModel summary(formats);
    SummaryRow row;
    row.Caption = QString(4000, u'n') + u'/';
    for (int k = 0; k < 100; ++k)
        summary.appendRow(row);
    QString error;
    EXPECT_FALSE(SaveListviewItems(tree.path(QStringLiteral("small/old.zdl")), summary, tFR{}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("small/old.zdl")), QByteArray("/old/|5|old.sfv\r\n"));
    ::umount(mountPoint.c_str());
}

}  // namespace

// An extension that two rows list as additional extensions belongs to the
// later row; a main extension wins at once.
TEST(SavedListTypeTest, LaterAdditionalExtensionWins)
{
    resetChecksumTypeTable();
    aCHTypes[ecsMD5].AddExt = {QStringLiteral(".sum")};
    aCHTypes[ecsSHA1].AddExt = {QStringLiteral(".sum")};
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.sum")), std::optional<eChecksumType>(ecsSHA1));
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.sfv")), std::optional<eChecksumType>(ecsSFV));
    EXPECT_EQ(GetChecksumType(QStringLiteral("/a/x.none")), std::nullopt);
    resetChecksumTypeTable();
}
