// SPDX-License-Identifier: GPL-3.0-or-later
#include "buildinfo.h"
#include "generalhelpers.h"
#include "scopedtrashhome.h"
#include "systemcritical.h"

#include <recyclebin.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

// Creates the missing parent folders first, so a test can name a nested path in one call. A failed
// open is recorded with EXPECT because ASSERT cannot be used in a function that returns a value;
// the path comes back either way. The default content is one byte, so the file is not empty.
QString makeFile(const QString& path, const QByteArray& bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Uses lstat, which looks at the entry itself. A dangling link counts as existing here, whereas
// QFileInfo::exists follows the link and reports false.
bool entryExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// ---- ClampInt64 ----

struct ClampCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits or underscores.
    const char* name;
    qint64 value;
    qint64 min;
    qint64 max;
    qint64 expected;
};

// GoogleTest finds this through the argument's namespace when it prints a parameter. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClampInt64Test : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampInt64Test, GivesDesignedResult)
{
    const ClampCase& c = GetParam();
    EXPECT_EQ(ClampInt64(c.value, c.min, c.max), c.expected);
}

constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();

// In the rows with Min above Max the order of the two tests decides: 5 is not above 7, then lies
// below 10 and gives 10; 8 is above 7 and gives 7, which is not raised to 10 afterwards.
const ClampCase kClampCases[] = {
    {"Inside", 5, 0, 6, 5},
    {"BelowMin", -1, 0, 6, 0},
    {"AboveMax", 9, 0, 6, 6},
    {"OnBothEdges", 6, 6, 6, 6},
    // With Min above Max, Max is tested first on the value as given.
    {"MinAboveMaxValueBelowBoth", 5, 10, 7, 10},
    {"MinAboveMaxValueBetween", 8, 10, 7, 7},
    {"MinAboveMaxValueAboveBoth", 12, 10, 7, 7},
    {"Int64Extremes", kMin64, kMin64 + 1, kMax64, kMin64 + 1},
    {"LargeAboveMax", kMax64, 0, 1LL << 40, 1LL << 40},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClampInt64Test, ::testing::ValuesIn(kClampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Text reversals ----

struct ReverseCase {
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const ReverseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReverseKeepCRLFTest : public ::testing::TestWithParam<ReverseCase> {};

// Both functions run on the same table, so they must agree in every row, including the empty text
// and the split surrogate pair.
TEST_P(ReverseKeepCRLFTest, ReversesAndKeepsLineBreakPairs)
{
    const ReverseCase& c = GetParam();
    EXPECT_EQ(ReverseWideStringKeepCRLF(c.input), c.expected);
    EXPECT_EQ(ReverseStringKeepCRLF(c.input), c.expected);
}

// Holds because a lone CR turns into LF and back again, while a CR LF pair comes out of each pass
// as CR LF. A change that maps both kinds of break to one character would fail here.
TEST_P(ReverseKeepCRLFTest, ReversingTwiceGivesTheText)
{
    const ReverseCase& c = GetParam();
    EXPECT_EQ(ReverseWideStringKeepCRLF(ReverseWideStringKeepCRLF(c.input)), c.input);
}

// The expected texts follow from reversing the units and exchanging CR with LF. "ab\r\n" reversed
// is "\n\rba", and the exchange gives "\r\nba". The same exchange explains why a lone CR becomes
// LF and why "\n\r" keeps its order.
const ReverseCase kReverseCases[] = {
    {"Empty", QString(), QString()},
    {"TrailingCrLf", QStringLiteral("ab\r\n"), QStringLiteral("\r\nba")},
    {"LoneCr", QStringLiteral("\r"), QStringLiteral("\n")},
    {"LoneLf", QStringLiteral("\n"), QStringLiteral("\r")},
    {"CrLfInside", QStringLiteral("one\r\ntwo"), QStringLiteral("owt\r\neno")},
    {"LfCrStaysLfCr", QStringLiteral("a\n\rb"), QStringLiteral("b\n\ra")},
    {"BlanksAndStar", QStringLiteral("abc *name x"), QStringLiteral("x eman* cba")},
    // Units are reversed one by one, so the pair's halves swap places.
    {"SurrogatePair", QString::fromUtf16(u"a\U0001F600b"), QString::fromUtf16(u"b\xDE00\xD83D" u"a")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReverseKeepCRLFTest, ::testing::ValuesIn(kReverseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReverseStringKeepCRLF, LeavesItsArgumentUnchanged)
{
    const QString original = QStringLiteral("abc\r\n");
    // A non-const variable is passed, so a version that took its argument by reference and
    // reversed it in place would be noticed.
    QString copy = original;
    const QString reversed = ReverseStringKeepCRLF(copy);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(reversed, QStringLiteral("\r\ncba"));
}

// ---- FileExistsNotDir ----

TEST(FileExistsNotDir, TrueOnlyForExistingEntriesThatAreNoFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = makeFile(dir.filePath(QStringLiteral("file.bin")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString linkToFile = dir.filePath(QStringLiteral("link-file"));
    const QString linkToFolder = dir.filePath(QStringLiteral("link-folder"));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(file, linkToFile));
    ASSERT_TRUE(QFile::link(folder, linkToFolder));
    // A symbolic link can be made for a target that does not exist, which gives the dangling case.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nothing")), dangling));

    struct Case {
        const char* name;
        QString path;
        bool expected;
    };
    // Links are judged by what they lead to: a link to a file counts as a file, a link to a folder
    // as a folder, and a link to nothing as missing.
    const Case cases[] = {
        {"EmptyPath", QString(), false},
        {"ExistingFile", file, true},
        {"Folder", folder, false},
        {"FolderWithSlash", folder + u'/', false},
        {"MissingFile", dir.filePath(QStringLiteral("missing.bin")), false},
        {"LinkToFile", linkToFile, true},
        {"LinkToFolder", linkToFolder, false},
        {"DanglingLink", dangling, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExistsNotDir(c.path), c.expected) << c.name;
}

// ---- TSystemCritical ----

class RecordingSystemCritical : public TSystemCritical {
public:
    // Keeps every value handed to the hook, in order, so the tests can check how often the state
    // was applied as well as what it was.
    std::vector<bool> applied;

protected:
    // Does not call the base method, so the test observes the request without passing it on.
    void ApplyExecutionState(bool Value) override { applied.push_back(Value); }
};

TEST(TSystemCritical, StartsNotCriticalAndAppliesOnlyChanges)
{
    RecordingSystemCritical guard;
    EXPECT_FALSE(guard.IsCritical());

    guard.SetIsCritical(false);
    EXPECT_TRUE(guard.applied.empty());

    guard.SetIsCritical(true);
    // The repeated call must not reach the hook: after two calls with true, the record still holds
    // a single true.
    guard.SetIsCritical(true);
    EXPECT_TRUE(guard.IsCritical());
    EXPECT_EQ(guard.applied, std::vector<bool>{true});

    guard.SetIsCritical(false);
    EXPECT_FALSE(guard.IsCritical());
    // The list with two values is wrapped in parentheses because the preprocessor would otherwise
    // take its comma as the start of another macro argument.
    EXPECT_EQ(guard.applied, (std::vector<bool>{true, false}));
}

// Shows that IsCritical answers from the stored state and does not depend on a subclass supplying
// the hook.
TEST(TSystemCritical, BaseKeepsTheStateWithoutABackend)
{
    TSystemCritical guard;
    guard.SetIsCritical(true);
    EXPECT_TRUE(guard.IsCritical());
}

// ---- Version and build facts ----

struct VersionCase {
    const char* name;
    FileVersion version;
    QString format;
    // How many parts go into the number. It has no influence on the text, which follows the format
    // alone; values below 1 act as 1 and values above 4 as 4.
    int n;
    QString text;
    // The decimal digits of the chosen parts written one after another: 2, 0 and 10 give "2010",
    // hence 2010. A leading zero vanishes, so 0, 9 and 1 give 91.
    qint64 number;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class GetFileVersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(GetFileVersionTextTest, FormatsTextAndNumber)
{
    const VersionCase& c = GetParam();
    // The three outputs start with values that differ from each expected result, so an output that
    // is never written makes the test fail.
    QString text = QStringLiteral("stale");
    bool preRelease = !c.version.PreRelease;
    qint64 number = -1;
    GetFileVersionText(c.version, c.format, c.n, text, preRelease, number);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(preRelease, c.version.PreRelease);
}

const QString kThreeParts = QStringLiteral("%d.%d.%d");

const VersionCase kVersionCases[] = {
    {"ThreeOfFourParts", {2, 0, 10, 5, false}, kThreeParts, 3, QStringLiteral("2.0.10"), 2010},
    {"AllFourParts", {2, 0, 10, 5, false}, QStringLiteral("%d.%d.%d.%d"), 4, QStringLiteral("2.0.10.5"), 20105},
    {"OnePart", {7, 1, 2, 3, false}, kThreeParts, 1, QStringLiteral("7.1.2"), 7},
    {"PartCountBelowOneTakesOne", {7, 1, 2, 3, false}, kThreeParts, 0, QStringLiteral("7.1.2"), 7},
    {"PartCountAboveFourTakesFour", {1, 2, 3, 4, false}, kThreeParts, 9, QStringLiteral("1.2.3"), 1234},
    {"PreReleaseMark", {0, 9, 1, 0, true}, kThreeParts, 3, QStringLiteral("0.9.1"), 91},
    {"PercentAndOtherDirectivesStayText", {1, 2, 3, 4, false}, QStringLiteral("v%d %s 100%%"), 2,
     QStringLiteral("v1 %s 100%"), 12},
    {"FormatWithMoreThanFourNumbers", {1, 2, 3, 4, false}, QStringLiteral("%d%d%d%d%d"), 4, QStringLiteral("1234"),
     1234},
};

INSTANTIATE_TEST_SUITE_P(Cases, GetFileVersionTextTest, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Text is the one output that signals a missing version. Callers keep their earlier pre-release
// flag and number, so they cannot tell from those two that nothing was found.
TEST(GetFileVersionText, WithoutVersionEmptiesTextAndLeavesTheRest)
{
    QString text = QStringLiteral("stale");
    bool preRelease = true;
    qint64 number = 42;
    GetFileVersionText(std::nullopt, kThreeParts, 3, text, preRelease, number);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(preRelease);
    EXPECT_EQ(number, 42);
}

TEST(GetFileVersionText, NumberTooLargeForSixtyFourBitsStaysUnchanged)
{
    QString text;
    bool preRelease = false;
    qint64 number = 42;
    // Four times 65535 in a row is a number of twenty digits, while the largest qint64 has
    // nineteen. The number is left at 42, but the text is still written.
    GetFileVersionText(FileVersion{65535, 65535, 65535, 65535, false}, kThreeParts, 4, text, preRelease, number);
    EXPECT_EQ(text, QStringLiteral("65535.65535.65535"));
    EXPECT_EQ(number, 42);
}

TEST(GetFileVersionText, ProgramVersionIsTheProjectVersion)
{
    QString text;
    bool preRelease = false;
    qint64 number = 0;
    // The overload without a version argument reports the program's own version, compared here
    // with the string the build passes in as a macro.
    GetFileVersionText(kThreeParts, 3, text, preRelease, number);
    EXPECT_EQ(text, QStringLiteral(ZANDEL_TEST_PROJECT_VERSION));
}

TEST(GetExeBuildTime, IsRecordedAndNotInTheFuture)
{
    const qint64 built = GetExeBuildTime();
    // The lower bound catches a zero or unset time. The upper bound leaves a minute for clocks
    // that differ slightly between building and testing.
    EXPECT_GT(built, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_LE(built, QDateTime::currentSecsSinceEpoch() + 60);
}

// ---- RecycleBinDelete ----

class RecycleBinDeleteTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no deletion is tried unless
    // both temporary places exist.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Each test gets fresh members, so no trash is carried over from one test to the next. This
    // one is declared first and is therefore destroyed after m_dir.
    ScopedTrashHome m_home;
    QTemporaryDir m_dir;
};

TEST_F(RecycleBinDeleteTest, MovesFileIntoTheTrashAndMakesTheTrashFirst)
{
    // Without this precondition the test could pass on a trash folder that was already there and
    // would not show that the call creates one.
    ASSERT_FALSE(QFileInfo::exists(m_home.trash()));
    const QString file = makeFile(path(QStringLiteral("bad.bin")), "content");

    EXPECT_TRUE(RecycleBinDelete(file, false));
    EXPECT_FALSE(entryExists(file));
    QFile trashed(m_home.trashedFile(QStringLiteral("bad.bin")));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), QByteArray("content"));
    EXPECT_TRUE(QFileInfo::exists(m_home.trashInfo(QStringLiteral("bad.bin"))));
    // The trash holds deleted files: only its owner may look into it.
    EXPECT_EQ(QFileInfo(m_home.trash()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(RecycleBinDeleteTest, InfoRecordNamesTheOriginalPercentEncoded)
{
    // A blank and a "%" would restore to another name; the line break and
    // "=" would add a line that reads as a key of its own.
    const QString name = QStringLiteral("my file%41\nPath=x.bin");
    const QString file = makeFile(path(name));

    ASSERT_TRUE(RecycleBinDelete(file, false));
    QFile info(m_home.trashInfo(name));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The record ends with a line break, so three lines split into four elements, the last one
    // empty. A raw line break in the path would raise the count.
    const QList<QByteArray> lines = info.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << lines.join('|').constData();
    EXPECT_EQ(lines[0], "[Trash Info]");
    // The slash is kept as it is, while the "%" itself is encoded: "%41" in the name becomes
    // "%2541", so decoding gives "%41" again and not "A".
    EXPECT_EQ(lines[1], "Path=" + QUrl::toPercentEncoding(m_dir.path(), "/") + "/my%20file%2541%0APath%3Dx.bin");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromLatin1(lines[2]))
                    .hasMatch())
        << lines[2].constData();
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(RecycleBinDeleteTest, FolderWithTrailingSlashGoesWithItsContent)
{
    const QString folder = path(QStringLiteral("release"));
    makeFile(folder + QStringLiteral("/sub/a.bin"));

    // The trailing slash must not count as part of the name: the entry in the trash is called
    // "release".
    EXPECT_TRUE(RecycleBinDelete(folder + u'/', true));
    EXPECT_FALSE(entryExists(folder));
    EXPECT_TRUE(QFileInfo::exists(m_home.trashedFile(QStringLiteral("release/sub/a.bin"))));
}

TEST_F(RecycleBinDeleteTest, LinkIsMovedAndItsTargetStays)
{
    const QString target = makeFile(path(QStringLiteral("target.bin")));
    const QString link = path(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(target, link));

    // The link itself is the entry to move. If the call followed it, the target would vanish and
    // the link would be left dangling.
    EXPECT_TRUE(RecycleBinDelete(link, false));
    EXPECT_FALSE(entryExists(link));
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(RecycleBinDeleteTest, RefusesWhatItWasNotAskedFor)
{
    const QString file = makeFile(path(QStringLiteral("keep.bin")));
    const QString folder = path(QStringLiteral("keep"));
    makeFile(folder + QStringLiteral("/inside.bin"));

    struct Case {
        const char* name;
        QString path;
        bool bFolder;
    };
    // The flag has to match the kind of the entry, in both directions. The root is passed with the
    // folder flag set, so a wrong flag cannot be the reason for its refusal.
    const Case cases[] = {
        {"EmptyPath", QString(), false},
        {"OnlySlashesAsFolder", QStringLiteral("/"), true},
        {"MissingFile", path(QStringLiteral("missing.bin")), false},
        {"FolderAsFile", folder, false},
        {"FolderWithSlashAsFile", folder + u'/', false},
        {"FileAsFolder", file, true},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(RecycleBinDelete(c.path, c.bFolder)) << c.name;
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/inside.bin")));
}

TEST_F(RecycleBinDeleteTest, FailsAndKeepsTheFileWhenNoTrashCanBeMade)
{
    // A file where the trash folder belongs.
    makeFile(m_home.trash());
    const QString file = makeFile(path(QStringLiteral("bad.bin")));

    // When the trash cannot be made, the call reports failure and does not fall back to deleting
    // the file for good.
    EXPECT_FALSE(RecycleBinDelete(file, false));
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(RecycleBinDeleteTest, RefusesNameThatIsNotUtf8)
{
    // The byte 0xFF never occurs in UTF-8. The path is built as raw bytes and the file is opened
    // with the system call, so no text conversion can change the name.
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/bad\xff.bin";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The lone byte as the engine's paths carry it.
    const QString name = m_dir.path() + QStringLiteral("/bad") + QChar(0xDCFF) + QStringLiteral(".bin");

    EXPECT_FALSE(RecycleBinDelete(name, false));
    struct stat st {};
    // Checks the raw bytes directly, since entryExists would first convert a QString to a file
    // name.
    EXPECT_EQ(::lstat(native.constData(), &st), 0);
}

}  // namespace
