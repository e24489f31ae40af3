// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumfileio.h"
#include "checksumreader.h"
#include "coreparts.h"
#include "linegrammar.h"
#include "readersink.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "textencoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A fresh folder per test, with files made by relative path.
class TestDir {
public:
    // EXPECT is used because an ASSERT macro returns from the function it stands in, which a
    // constructor does not allow.
    TestDir() { EXPECT_TRUE(m_dir.isValid()); }

    // With no argument the result ends in a slash, as the reader expects its folder, so tests can
    // append a name or subfolder directly. The path of a named file is built without looking
    // whether it exists, which the tests for missing files rely on.
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_dir.path() + u'/' : m_dir.filePath(relative);
    }

    // Creates missing parent folders and replaces the content of a file that exists, so a test can
    // write one name repeatedly. The bytes are on disk when the path is returned, because the
    // QFile is closed on leaving.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return full;
    }

    // Hidden names are included so that a temporary file left behind by a rewrite shows up in the
    // comparison, even if its name starts with a dot.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

// A file that cannot be opened reads as empty, so comparing with non-empty text still fails when
// the file is gone.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct Row {
    QString text;
    QString path;
    int image;
};

// Keeps what the reader reports in four separate lists, in the order of the calls. One problem can
// reach several of them: an incomplete line adds a row, a warning text and an outcome.
class RecordingSink : public ReaderSink {
public:
    void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc, const QString& sCRCExpt,
                   bool bAddLine, bool bClearLine, int iErr) override
    {
        // These hold for every row the reader writes: it adds a new row, does not clear one, and
        // has no checksums to show, since nothing has been hashed yet.
        EXPECT_TRUE(bAddLine);
        EXPECT_FALSE(bClearLine);
        EXPECT_TRUE(sCRCCalc.isEmpty());
        EXPECT_TRUE(sCRCExpt.isEmpty());
        rows.push_back(Row{sComment, sPath, iErr});
    }
    void SetprCurrent(eProgressResult prNew) override { outcomes.push_back(prNew); }
    void addToWarnings(const QString& text) override { warnings.append(text); }
    // Keeps the index of the result entry, so a test can check that the failure was reported for
    // the current file.
    void checksumFileUnreadable(int resultIndex) override { unreadable.push_back(resultIndex); }

    QStringList texts() const
    {
        QStringList out;
        for (const Row& row : rows)
            out.append(row.text);
        return out;
    }
    // Counts rows by image, for tests where the number of warnings matters more than their
    // wording.
    int rowsWithImage(int image) const
    {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return r.image == image; }));
    }

    std::vector<Row> rows;
    std::vector<eProgressResult> outcomes;
    QStringList warnings;
    std::vector<int> unreadable;
};

// The names in the order of the global aCSEntries. That is the sorted order of the lines and not
// their order in the file, so expected lists have to be written sorted.
QStringList fileNames()
{
    QStringList names;
    for (const tCSEntry& e : aCSEntries)
        names.append(e.sFilename);
    return names;
}

// Run values and the type table as a check of one checksum file finds
// them: the result entry made, CurrentChecksumFile and CurrentResultIndex set.
class ReaderTest : public ::testing::Test {
protected:
    // The run values and the type table are globals that the tests write to, for example with a
    // comment expression. Resetting before and after keeps one test from changing the next, also
    // one from another fixture in the same program.
    void SetUp() override
    {
        resetRunValues();
        resetChecksumTypeTable();
    }
    void TearDown() override
    {
        resetRunValues();
        resetChecksumTypeTable();
    }

    // Does what a check does before it reads a file, in the order needed: the path first, then the
    // result entry found or made for it, then its index, which entry() uses. The reader changes
    // sStripped when it has saved a stripped file, so No is set here as the starting value. The
    // result is what readChecksumFile returns; incomplete lines do not make it false, a file that
    // cannot be read does.
    bool read(const QString& name, eChecksumType type, const ReaderOptions& options = {},
              const QStringList* chosen = nullptr, const QStringList* pasted = nullptr)
    {
        CurrentChecksumFile = dir.path(name);
        CurrentResultIndex = findOrAddResultEntry(RunResults, CurrentChecksumFile, type);
        entry().sStripped = QStringLiteral("No");
        return readChecksumFile(dir.path(), name, type, options, sink, chosen, pasted);
    }

    // Looks the entry up on each call through CurrentResultIndex, so it follows along when a test
    // reads a second file.
    tFREntry& entry() { return RunResults.Content[static_cast<std::size_t>(CurrentResultIndex)]; }

    TestDir dir;
    RecordingSink sink;
};

// ---------------------------------------------------------------- encodings

struct UnicodeTestCase {
    const char* name;
    QByteArray head;
    bool unicode;
};

void PrintTo(const UnicodeTestCase& c, std::ostream* os) { *os << c.name; }

class IsUnicodeText : public ::testing::TestWithParam<UnicodeTestCase> {};

// Without a mark, a lead byte followed by a continuation byte counts as a pair, and a continuation
// byte after anything else as a stray. The text passes when the pairs outnumber the strays. The
// UTF-8 umlauts give two pairs and no stray; the Windows-1252 bytes FC DF give no pair, so that
// text fails.
TEST_P(IsUnicodeText, CountsLeadContinuationPairsAgainstStrays)
{
    EXPECT_EQ(isUnicodeText(GetParam().head), GetParam().unicode);
}

// Inputs with a NUL byte state their length, since a QByteArray made from a plain literal ends at
// the first NUL. Literals are split after some hex escapes because a following letter such as e
// would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsUnicodeText,
    ::testing::Values(
        UnicodeTestCase{"Utf8Mark", QByteArray("\xEF\xBB\xBF" "abc"), true},
        UnicodeTestCase{"Utf16BEMark", QByteArray("\xFE\xFF\x00\x61", 4), true},
        UnicodeTestCase{"Utf16LEMark", QByteArray("\xFF\xFE\x61\x00", 4), true},
        UnicodeTestCase{"Utf32BEMark", QByteArray("\x00\x00\xFE\xFF", 4), true},
        UnicodeTestCase{"Utf7Mark", QByteArray("+/v8abc"), true},
        UnicodeTestCase{"CutMarkIsNoMark", QByteArray("\x00\x00\xFE", 3), false},
        UnicodeTestCase{"PlainAscii", QByteArray("file.txt 1234ABCD\r\n"), false},
        UnicodeTestCase{"Utf8Umlauts", QByteArray("Gr\xC3\xBC\xC3\x9F" "e.txt"), true},
        UnicodeTestCase{"Windows1252Umlauts", QByteArray("Gr\xFC\xDF" "e.txt"), false},
        // One pair (C3 A9) against one stray (A9 after an ASCII letter).
        UnicodeTestCase{"PairsEqualStrays", QByteArray("\xC3\xA9x\xA9"), false},
        // A continuation after a continuation counts in neither total.
        UnicodeTestCase{"ChainedContinuations", QByteArray("\xE2\x82\xAC" "a\xA9"), false},
        UnicodeTestCase{"OnlyFirst4096Bytes", QByteArray(4096, 'a') + QByteArray("\xC3\xA9"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three answers have to stay apart: true, false, and no value when there is no regular file to
// read. A caller that treated the last as false would take a missing file or a folder for one that
// holds plain text.
TEST(IsUnicodeTextFile, ReadsTheStartOfARegularFileOnly)
{
    TestDir dir;
    EXPECT_EQ(IsUnicodeTextFile(dir.write(QStringLiteral("u.md5"), "\xC3\xA9 *x")), std::optional<bool>(true));
    EXPECT_EQ(IsUnicodeTextFile(dir.write(QStringLiteral("a.md5"), "abc")), std::optional<bool>(false));
    EXPECT_EQ(IsUnicodeTextFile(dir.path(QStringLiteral("missing.md5"))), std::nullopt);
    EXPECT_EQ(IsUnicodeTextFile(dir.path()), std::nullopt);
}

// Goes through the bytes 1 to 255 at once, which includes the five codes Windows-1252 leaves
// undefined: they must also come out as Qt's converter gives them.
TEST(DecodeWindows1252, AgreesWithTheSystemConverter)
{
    QStringDecoder system("windows-1252");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1252 converter to compare with";
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(decodeWindows1252(all), system.decode(all));
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    // True makes text without a mark Windows-1252 even where it is valid UTF-8; a mark still wins.
    bool ansiDefault;
    QString text;
    TextEncoding encoding;
    bool hadMark;
    // Set when the decoded text does not stand for all of the bytes. The reader warns about such a
    // file and refuses to strip it, because saving the text would drop what could not be read.
    bool lossy;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeChecksumText : public ::testing::TestWithParam<DecodeCase> {};

// The order matters. A mark decides first, then the ANSI default, then whether the whole text is
// valid UTF-8, and last the pair test on its start. The bytes C3 A9 C3 A9 FF are not valid, but
// two pairs against no stray still make them UTF-8, with a replacement character for FF and lossy
// set.
TEST_P(DecodeChecksumText, ChoosesEncodingByMarkThenValidityThenTest)
{
    const DecodeCase& c = GetParam();
    const DecodedText d = decodeChecksumText(c.bytes, c.ansiDefault);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.hadMark, c.hadMark);
    EXPECT_EQ(d.lossy, c.lossy);
}

const QString kGruesse = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e");

// The UTF-16 inputs give their length because half of their bytes are NUL: two for the mark and
// two for each of five characters make 12. A NUL character ends the text in every encoding tried
// here. It counts as a loss if something other than NULs follows, so a, NUL, b is lossy and a
// followed by two NULs is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeChecksumText,
    ::testing::Values(
        DecodeCase{"Utf8Mark", QByteArray("\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e"), false, kGruesse, TextEncoding::Utf8, true, false},
        DecodeCase{"Utf16LEMark", QByteArray("\xFF\xFE" "G\0r\0\xFC\0\xDF\0e\0", 12), false, kGruesse, TextEncoding::Utf16LE, true, false},
        DecodeCase{"Utf16BEMark", QByteArray("\xFE\xFF\0G\0r\0\xFC\0\xDF\0e", 12), false, kGruesse, TextEncoding::Utf16BE, true, false},
        DecodeCase{"MarkWinsOverAnsiDefault", QByteArray("\xFF\xFE" "a\0", 4), true, QStringLiteral("a"), TextEncoding::Utf16LE, true, false},
        DecodeCase{"Utf16OddByteIsLossy", QByteArray("\xFF\xFE" "a\0b", 5), false, QStringLiteral("a"), TextEncoding::Utf16LE, true, true},
        DecodeCase{"ValidUtf8WithoutMark", QByteArray("Gr\xC3\xBC\xC3\x9F" "e"), false, kGruesse, TextEncoding::Utf8, false, false},
        // The 4096-byte test sees only ASCII, yet the whole text is valid UTF-8.
        DecodeCase{"ValidUtf8BeyondTheTestedStart", QByteArray(4096, 'a') + "\xC3\xA9", false,
                   QString(4096, u'a') + QString::fromUtf8("\xC3\xA9"), TextEncoding::Utf8, false, false},
        DecodeCase{"Windows1252WithoutMark", QByteArray("Gr\xFC\xDF" "e \x80"), false,
                   kGruesse + QString::fromUtf8(" \xE2\x82\xAC"), TextEncoding::Windows1252, false, false},
        DecodeCase{"InvalidUtf8PassingTheTestIsLossy", QByteArray("\xC3\xA9\xC3\xA9\xFF"), false,
                   QString::fromUtf8("\xC3\xA9\xC3\xA9\xEF\xBF\xBD"), TextEncoding::Utf8, false, true},
        DecodeCase{"AnsiDefaultIgnoresUtf8", QByteArray("\xC3\xBC"), true, QString::fromUtf8("\xC3\x83\xC2\xBC"),
                   TextEncoding::Windows1252, false, false},
        DecodeCase{"NulEndsTextAndLosesWhatFollows", QByteArray("a\0b", 3), false, QStringLiteral("a"), TextEncoding::Utf8, false, true},
        DecodeCase{"TrailingNulsLoseNothing", QByteArray("a\0\0", 3), false, QStringLiteral("a"), TextEncoding::Utf8, false, false},
        DecodeCase{"Utf16NulEndsText", QByteArray("\xFF\xFE" "a\0\0\0b\0", 8), false, QStringLiteral("a"), TextEncoding::Utf16LE, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- line grammar

class LineGrammar : public ::testing::Test {
protected:
    // The tests below write comment expressions into aCHTypes, and a broken one sets the global
    // CommentRegExFailed. Either would change how later lines are judged, so both are put back
    // around each test.
    void SetUp() override
    {
        resetRunValues();
        resetChecksumTypeTable();
    }
    void TearDown() override
    {
        resetRunValues();
        resetChecksumTypeTable();
    }
};

// The two results name three kinds of line: usable is an entry, comment is a line that may be
// dropped, and neither is an incomplete line, which is reported and stops a strip. No line is
// both.
struct ClassifyCase {
    const char* name;
    eChecksumType type;
    QString line;
    bool usable;
    bool comment;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }

class FTextPosOK : public LineGrammar, public ::testing::WithParamInterface<ClassifyCase> {};

// The flag starts as the opposite of the expected value, so a call that forgets to set it fails in
// each case.
TEST_P(FTextPosOK, ClassifiesLineByTypeGrammar)
{
    const ClassifyCase& c = GetParam();
    bool comment = !c.comment;  // must be overwritten for every line that is not empty
    EXPECT_EQ(fTextPosOK(c.type, c.line, comment), c.usable);
    EXPECT_EQ(comment, c.comment);
}

// An SFV line needs a name, a blank and eight characters after it, so a seven character checksum
// is incomplete. For hash types the first character decides first: a hex digit starts an entry
// whatever the digest's length. A full-length digest followed by a wrong separator is incomplete,
// though MD5 accepts one blank where SHA-1 does not. The long SFV line has maxChecksumLineLength -
// 8 letters plus nine more characters, which is one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FTextPosOK,
    ::testing::Values(
        ClassifyCase{"SfvNameWithBlanks", ecsSFV, QStringLiteral("my file name.txt 0A1B2C3D"), true, false},
        ClassifyCase{"SfvSevenCharacterCrc", ecsSFV, QStringLiteral("file.txt 0A1B2C3"), false, false},
        ClassifyCase{"SfvTrailingBlank", ecsSFV, QStringLiteral("file.txt 0A1B2C3D "), false, false},
        ClassifyCase{"SfvLeadingBlank", ecsSFV, QStringLiteral(" file.txt 0A1B2C3D"), false, false},
        ClassifyCase{"SfvNoBlank", ecsSFV, QStringLiteral("file.txt"), false, false},
        ClassifyCase{"SfvComment", ecsSFV, QStringLiteral("; made by someone 12345678"), false, true},
        ClassifyCase{"SfvInvalidFirstCharacter", ecsSFV, QStringLiteral("<x.txt 0A1B2C3D"), false, true},
        ClassifyCase{"SfvSeparatorLine", ecsSFV, QStringLiteral("G/----"), false, true},
        // Names in double quotes keep their blanks; quotes that do not close
        // the name make an incomplete line, never a comment.
        ClassifyCase{"SfvQuotedName", ecsSFV, QStringLiteral("\"data1\" B2A9E441"), true, false},
        ClassifyCase{"SfvQuotedNameWithBlanks", ecsSFV, QStringLiteral("\"My Data 1.bin\"  B2A9E441"), true, false},
        ClassifyCase{"SfvQuoteInsideQuotedName", ecsSFV, QStringLiteral("\"a\"b.bin\" B2A9E441"), false, false},
        ClassifyCase{"SfvTwoQuotedNames", ecsSFV, QStringLiteral("\"a\" \"b\" B2A9E441"), false, false},
        ClassifyCase{"SfvUnterminatedQuote", ecsSFV, QStringLiteral("\"a b.bin B2A9E441"), false, false},
        ClassifyCase{"SfvEmptyQuotedName", ecsSFV, QStringLiteral("\"\" B2A9E441"), false, false},
        ClassifyCase{"SfvQuotedNameWithoutCrc", ecsSFV, QStringLiteral("\"a.bin\""), false, false},
        ClassifyCase{"Md5LowerDigest", ecsMD5, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e *x"), true, false},
        ClassifyCase{"Md5UpperDigest", ecsMD5, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E  x"), true, false},
        ClassifyCase{"Md5WithoutSeparatorIsStillAnEntry", ecsMD5, QStringLiteral("d41d8"), true, false},
        ClassifyCase{"HashComment", ecsSHA256, QStringLiteral("# generated"), false, true},
        // Entries in the layouts other tools write are incomplete lines, never
        // comments that a strip would drop.
        ClassifyCase{"BsdStyleLineIsIncomplete", ecsSHA1, QStringLiteral("SHA1 (x) = da39a3ee"), false, false},
        ClassifyCase{"TaggedMd5", ecsMD5, QStringLiteral("MD5 (a.bin) = 900150983cd24fb0d6963f7d28e17f72"), false, false},
        ClassifyCase{"TaggedSfv", ecsSFV, QStringLiteral("CRC32 (a b.bin) = 352441C2"), false, false},
        ClassifyCase{"TaggedNameWithParentheses", ecsSHA256, QStringLiteral("SHA256 (x (1).bin) = ") + QString(64, u'b'),
                     false, false},
        ClassifyCase{"CommentedTaggedLineStaysComment", ecsMD5, QStringLiteral("# MD5 (a) = 00"), false, true},
        ClassifyCase{"EscapedSha256", ecsSHA256, u'\\' + QString(64, u'a') + QStringLiteral("  a\\\\b.bin"), false,
                     false},
        ClassifyCase{"EscapedMd4", ecsMD4, u'\\' + QString(32, u'A') + QStringLiteral(" *a\\nb"), false, false},
        ClassifyCase{"Sha1WithOneBlank", ecsSHA1, QString(40, u'a') + QStringLiteral(" a.bin"), false, false},
        ClassifyCase{"Md5WithTab", ecsMD5, QString(32, u'0') + QStringLiteral("\ta.bin"), false, false},
        ClassifyCase{"TigerWithComma", ecsTiger192, QString(48, u'F') + QStringLiteral(",a.bin"), false, false},
        ClassifyCase{"Md5WithOneBlankIsAnEntry", ecsMD5, QString(32, u'0') + QStringLiteral(" a.bin"), true, false},
        ClassifyCase{"LongerDigestIsStillAnEntry", ecsMD5, QString(64, u'0') + QStringLiteral(" *a.bin"), true, false},
        ClassifyCase{"NonHexFirstCharacterIsComment", ecsSHA512, QStringLiteral("g0 *x"), false, true},
        ClassifyCase{"OverlongLineIsIncomplete", ecsSFV, QString(maxChecksumLineLength - 8, u'n') + QStringLiteral(" 0A1B2C3D"),
                     false, false},
        ClassifyCase{"OverlongHashLineIsIncomplete", ecsMD5, QStringLiteral("d41d *") + QString(maxChecksumLineLength, u'n'),
                     false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty line returns before the flag is touched. A caller that goes through several lines must
// therefore not read the flag after an empty one, as it still belongs to the line before.
TEST_F(LineGrammar, EmptyLineIsNeitherUsableNorChangesCommentFlag)
{
    for (bool before : {false, true}) {
        bool comment = before;
        EXPECT_FALSE(fTextPosOK(ecsSFV, QString(), comment));
        EXPECT_EQ(comment, before);
    }
}

// With a valid expression the layout of an SFV line is no longer tested: nocrc.txt has no checksum
// and still counts as usable. Lines the type itself regards as comments stay comments, also when
// the expression does not match them.
TEST_F(LineGrammar, CommentExpressionMakesMatchingLinesCommentsAndOthersUsable)
{
    aCHTypes[ecsSFV].sAddRegExprComment = QStringLiteral("sample");
    RecordingSink sink;
    bool comment = false;
    EXPECT_FALSE(fTextPosOK(ecsSFV, QStringLiteral("a sample.txt 0A1B2C3D"), comment, &sink));
    EXPECT_TRUE(comment);
    // ASSERT, because rows[0] is read next and would lie outside an empty vector.
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].text,
              QStringLiteral("Removed The Following Line, Since It Matches Your Regular Expression (sample): a sample.txt 0A1B2C3D"));
    EXPECT_EQ(sink.rows[0].image, eliInfo);

    // Only the comment test decides while an expression is in force.
    EXPECT_TRUE(fTextPosOK(ecsSFV, QStringLiteral("nocrc.txt"), comment, &sink));
    EXPECT_FALSE(comment);
    EXPECT_FALSE(fTextPosOK(ecsSFV, QStringLiteral("; note"), comment, &sink));
}

TEST_F(LineGrammar, CommentExpressionLeavesForeignLayoutsIncompleteUnlessItMatches)
{
    aCHTypes[ecsMD5].sAddRegExprComment = QStringLiteral("^skip");
    const QString tagged = QStringLiteral("MD5 (a.bin) = 900150983cd24fb0d6963f7d28e17f72");
    // Starts true so that the next check shows the flag being cleared for a line that is neither
    // entry nor comment.
    bool comment = true;
    EXPECT_FALSE(fTextPosOK(ecsMD5, tagged, comment));
    EXPECT_FALSE(comment);
    // The same tagged line with skip in front matches the expression, which goes before the test
    // for foreign layouts and makes it a comment.
    EXPECT_FALSE(fTextPosOK(ecsMD5, QStringLiteral("skip ") + tagged, comment));
    EXPECT_TRUE(comment);
}

// The first line fails to compile the expression, writes the row and sets CommentRegExFailed; the
// second finds the flag and goes straight to the type's own rules. Hence nocrc.txt is refused
// here, while a valid expression would let it through.
TEST_F(LineGrammar, BrokenCommentExpressionIsReportedOnceAndTableDecides)
{
    aCHTypes[ecsSFV].sAddRegExprComment = QStringLiteral("([");
    RecordingSink sink;
    bool comment = false;
    EXPECT_TRUE(fTextPosOK(ecsSFV, QStringLiteral("a.txt 0A1B2C3D"), comment, &sink));
    EXPECT_FALSE(fTextPosOK(ecsSFV, QStringLiteral("nocrc.txt"), comment, &sink));
    EXPECT_TRUE(CommentRegExFailed);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_TRUE(sink.rows[0].text.startsWith(QStringLiteral("The following RegEx-error occurred: ")));
    EXPECT_EQ(sink.rows[0].image, eliWarning);
}

// The expected folder is given as what follows the checksum file's own folder; an empty suffix
// means the file lies beside the checksum file.
struct SplitCase {
    const char* name;
    eChecksumType type;
    QString line;
    // True if the line is the one remaining line of its file and holds a bare digest.
    bool single;
    QString dirSuffix;
    QString file;
    QString crc;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ParseChecksumLine : public LineGrammar, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ParseChecksumLine, SplitsFolderNameAndChecksum)
{
    const SplitCase& c = GetParam();
    const QString folder = QStringLiteral("/data/set/");
    // The path in the last argument supplies the name when single is true: image.iso.md5 gives
    // image.iso. In the other cases the name comes from the line.
    const tCSEntry e = parseChecksumLine(c.type, c.line, folder, c.single, QStringLiteral("/data/set/image.iso.md5"));
    EXPECT_EQ(e.sDirname, folder + c.dirSuffix);
    EXPECT_EQ(e.sFilename, c.file);
    EXPECT_EQ(e.sCRC, c.crc);
}

// Both constants contain lower-case letters, so toUpper() gives a different text and a test can
// see whether the case of a digest survives.
const QString kMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
const QString kSha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");

// The parser checks nothing by itself and relies on fTextPosOK having passed the line. A SHA-1
// digest with one blank shows this: no separator is found, so the checksum stays empty and the
// name is the line from its second character on. Digest lengths are not looked at either, which is
// why abcd will do. Quotes around an SFV name are removed, and letter case is kept in names and
// checksums alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseChecksumLine,
    ::testing::Values(
        SplitCase{"SfvNameWithBlanks", ecsSFV, QStringLiteral("Disc 1/track one.flac 0A1B2C3D"), false,
                  QStringLiteral("Disc 1/"), QStringLiteral("track one.flac"), QStringLiteral("0A1B2C3D")},
        SplitCase{"SfvQuotedName", ecsSFV, QStringLiteral("\"data1\" B2A9E441"), false, QString(),
                  QStringLiteral("data1"), QStringLiteral("B2A9E441")},
        SplitCase{"SfvQuotedNameWithBlanksCaseAndFolders", ecsSFV,
                  QStringLiteral("\"Disc 1\\My Dir/Track One.FLAC\"  0a1b2c3d"), false, QStringLiteral("Disc 1/My Dir/"),
                  QStringLiteral("Track One.FLAC"), QStringLiteral("0a1b2c3d")},
        SplitCase{"SfvBackslashFolders", ecsSFV, QStringLiteral("a\\b\\c.bin 12345678"), false, QStringLiteral("a/b/"),
                  QStringLiteral("c.bin"), QStringLiteral("12345678")},
        SplitCase{"StarSeparator", ecsMD5, kMd5 + QStringLiteral(" *name.txt"), false, QString(), QStringLiteral("name.txt"), kMd5},
        SplitCase{"TwoBlanksMd5", ecsMD5, kMd5 + QStringLiteral("  name.txt"), false, QString(), QStringLiteral("name.txt"), kMd5},
        SplitCase{"OneBlankMd5", ecsMD5, kMd5 + QStringLiteral(" name.txt"), false, QString(), QStringLiteral("name.txt"), kMd5},
        SplitCase{"TwoBlanksSha1", ecsSHA1, kSha1 + QStringLiteral("  sub/name.txt"), false, QStringLiteral("sub/"),
                  QStringLiteral("name.txt"), kSha1},
        SplitCase{"TwoBlanksHaval", ecsHaval, QStringLiteral("abcd  x.bin"), false, QString(), QStringLiteral("x.bin"),
                  QStringLiteral("abcd")},
        // The first blank starts the separator; later " *" and blanks belong to the name.
        SplitCase{"SeparatorInsideName", ecsSHA256, QStringLiteral("abcd *dir/a *b  c.txt"), false, QStringLiteral("dir/"),
                  QStringLiteral("a *b  c.txt"), QStringLiteral("abcd")},
        SplitCase{"UpperCaseDigestKept", ecsSHA1, kSha1.toUpper() + QStringLiteral(" *x"), false, QString(), QStringLiteral("x"),
                  kSha1.toUpper()},
        SplitCase{"OneBlankSha1HasNoSeparator", ecsSHA1, kSha1 + QStringLiteral(" x"), false, QString(),
                  kSha1.mid(1) + QStringLiteral(" x"), QString()},
        SplitCase{"SingleBareDigestNamesChecksumFile", ecsMD5, kMd5, true, QString(), QStringLiteral("image.iso"), kMd5},
        SplitCase{"MixedSeparators", ecsSHA512, QStringLiteral("ab *x\\y/z.txt"), false, QStringLiteral("x/y/"),
                  QStringLiteral("z.txt"), QStringLiteral("ab")}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions count from 1, which leaves 0 free for not found. In ab *c *d the separator starts at
// characters 3 and 6, and the later one is returned. An empty search text also gives 0.
TEST(ReaderHelpers, LastPosFindsLastOccurrenceOneBased)
{
    EXPECT_EQ(LastPos(QStringLiteral(" *"), QStringLiteral("ab *c *d")), 6);
    EXPECT_EQ(LastPos(QStringLiteral(" "), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("a"), QStringLiteral("a")), 1);
}

// A mark is removed and the character after it taken as it is, so a doubled mark leaves one and a
// mark at the end leaves nothing. This turns a button text into plain text, as the reader needs
// for the Yes it writes into sStripped.
TEST(ReaderHelpers, StripAmpersandsKeepsCharacterAfterEachMark)
{
    EXPECT_EQ(StripAmpersands(QStringLiteral("&Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(StripAmpersands(QStringLiteral("Salt && &Pepper")), QStringLiteral("Salt & Pepper"));
    EXPECT_EQ(StripAmpersands(QStringLiteral("end&")), QStringLiteral("end"));
}

// The limit is tested from both sides: 254 characters stay as they are and 255 get the prefix. The
// path is changed in place.
TEST(ReaderHelpers, ForceLongDirNamePrefixesFrom255Characters)
{
    QString shortPath = QString(254, u'a');
    ForceLongDirName(shortPath);
    EXPECT_EQ(shortPath, QString(254, u'a'));

    QString longPath = QString(255, u'a');
    ForceLongDirName(longPath);
    EXPECT_EQ(longPath, QStringLiteral("\\\\?\\") + QString(255, u'a'));

    // At 302 characters this path is over the limit, but it already starts with two backslashes
    // and must not get the prefix in front of them.
    QString unc = QStringLiteral("\\\\") + QString(300, u'a');
    const QString before = unc;
    ForceLongDirName(unc);
    EXPECT_EQ(unc, before);
}

// The list has to hold exactly one line, and that line no blank. Two bare digests do not count,
// since both would be given the name of the same checksum file.
TEST(ReaderHelpers, IsSingleHashOnlyNeedsOneLineWithoutBlank)
{
    EXPECT_TRUE(IsSingleHashOnly(QStringList{kMd5}, 0));
    EXPECT_FALSE(IsSingleHashOnly(QStringList{kMd5 + QStringLiteral(" *x")}, 0));
    EXPECT_FALSE(IsSingleHashOnly(QStringList{kMd5, kSha1}, 0));
}

// Control characters become a backslash, x and two hex digits. U+202E, which reverses the
// direction of text, and the line separator U+2028 become u and four digits. Written raw, they
// could make a quoted line look like something else in the log or break it in two.
TEST(ReaderHelpers, QuoteLineForLogEscapesControlsAndCuts)
{
    EXPECT_EQ(quoteLineForLog(QStringLiteral("a\tb\x1B[31m\x7F")), QStringLiteral("a\\x09b\\x1B[31m\\x7F"));
    EXPECT_EQ(quoteLineForLog(QString::fromUtf8("x\xE2\x80\xAEy\xE2\x80\xA8")), QStringLiteral("x\\u202Ey\\u2028"));
    EXPECT_EQ(quoteLineForLog(QString(300, u'x')), QString(maxQuotedLineLength, u'x') + QStringLiteral("..."));

    // A character outside the basic plane is never cut in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units, the first of them at the last place allowed. Cutting at
    // the limit would keep half of it, so the cut moves one unit forward and the whole character
    // goes.
    const QString quoted = quoteLineForLog(QString(maxQuotedLineLength - 1, u'x') + emoji + QStringLiteral("tail"));
    EXPECT_EQ(quoted, QString(maxQuotedLineLength - 1, u'x') + QStringLiteral("..."));
}

TEST(SortedChecksumLines, SplitsAtEveryLineEndAndDropsExactDuplicatesOnly)
{
    LineStore lines;
    // The text holds seven lines: b, B, a, an empty one, b, another empty one and a. Repeats fall
    // away and four remain. B and b are equal when case is ignored, so the exact comparison
    // decides and puts the capital first.
    ASSERT_TRUE(sortedChecksumLines(u"b\r\nB\ra\n\nb\r\n\r\na", lines));
    EXPECT_EQ(lines.toStringList(), (QStringList{QString(), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")}));

    // The store still holds the four lines from above and must be emptied by the call. An empty
    // text has no line, while x with a line end has one and not a second empty one.
    ASSERT_TRUE(sortedChecksumLines(u"", lines));
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(sortedChecksumLines(u"x\r\n", lines));
    EXPECT_EQ(lines.toStringList(), QStringList{QStringLiteral("x")});
}

TEST(SortedChecksumLines, OrdersLinesWithLongSharedBeginningsIgnoringCaseThenExactly)
{
    // Lines longer than a few characters that agree for a while, then differ
    // in letter case only or in a later character.
    LineStore lines;
    // Eight lines go in and seven come out, as files/dir/a.txt stands there twice. Ignoring case,
    // a.txt comes before its longer form with 0123, then A.TXU, then ab, because a full stop sorts
    // before b. Case decides only between lines that are otherwise equal, such as B.txt and b.txt.
    ASSERT_TRUE(sortedChecksumLines(u"files/dir/b.txt\nFiles/dir/a.txt\nfiles/dir/B.txt\nfiles/dir/a.txt\n"
                                    u"files/dir/a.txt\nfiles/dir/ab\nFILES/DIR/A.TXU\nfiles/dir/a.txt 0123",
                                    lines));
    EXPECT_EQ(lines.toStringList(), (QStringList{QStringLiteral("Files/dir/a.txt"), QStringLiteral("files/dir/a.txt"),
                                  QStringLiteral("files/dir/a.txt 0123"), QStringLiteral("FILES/DIR/A.TXU"),
                                  QStringLiteral("files/dir/ab"), QStringLiteral("files/dir/B.txt"),
                                  QStringLiteral("files/dir/b.txt")}));
}

TEST(SortedChecksumLines, LongListsComeOutInTheOrderOfShortOnes)
{
    // Enough lines to be sorted in parts on several cores, an uneven count
    // so that the parts differ in size, names that differ in letter case
    // only and duplicates: the order is the one the short lists show.
    QString text;
    std::vector<QString> expected;
    std::uint32_t seed = 7;
    for (int i = 0; i < 50'001; ++i) {
        // Unsigned arithmetic wraps in a defined way, so the list is the same on every run and a
        // failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        QString line = QStringLiteral("Files/d%1/f%2.bin %3").arg(seed % 97).arg(seed % 5003).arg(seed >> 20, 0, 16);
        // The F of Files is the one capital letter in the line, so lowering it makes lines that
        // differ from others in case alone.
        if (seed & 0x100)
            line = line.toLower();
        text += line + u'\n';
        expected.push_back(line);
    }
    // The names are ASCII: Qt's case-insensitive order is the list's.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        // Case is ignored first and the exact text decides between equals. Without the second step
        // the order of such lines would depend on the sort, and equal lines might not end up side
        // by side for std::unique.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b) < 0;
    });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    LineStore lines;
    ASSERT_TRUE(sortedChecksumLines(text, lines));
    // The sizes have to be equal before std::equal runs: it takes no end for the second range and
    // would read past expected if there were more lines than that.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), expected.begin()));
}

TEST(SortedChecksumLines, RefusesMoreDifferentLinesThanTheLimit)
{
    LineStore lines;
    // Eight lines, but just four different ones: a, b, c and the empty line. That meets the limit
    // exactly. Five different lines exceed it, and the refused call leaves the store empty instead
    // of half filled.
    EXPECT_TRUE(sortedChecksumLines(u"a\nb\nc\na\nb\nc\n\n\n", lines, 4));
    EXPECT_EQ(lines.size(), 4);
    EXPECT_FALSE(sortedChecksumLines(u"a\nb\nc\nd\ne", lines, 4));
    EXPECT_TRUE(lines.isEmpty());
}

// ------------------------------------------------------- lines in parts

// The reader's work over a long list is split into parts; this many, for
// the length of a test.
class ScopedParts {
public:
    // The number of parts is a global setting, so the object sets it for its own lifetime and 0 in
    // the destructor gives the choice back to the code. It cannot be copied, since the end of a
    // copy would undo the setting while the first object is still in use.
    explicit ScopedParts(unsigned parts) { setPartsForTesting(parts); }
    ~ScopedParts() { setPartsForTesting(0); }
    ScopedParts(const ScopedParts&) = delete;
    ScopedParts& operator=(const ScopedParts&) = delete;
};

// The lines of a text as a plain reading finds them: split at CR LF, LF
// and CR, a line end at the end starting no further line, each line once,
// ordered ignoring case, then exactly.
QStringList linesReadAtOnce(const QString& text)
{
    // CR LF has to be the first alternative. If the single CR came first, a CR LF would be split
    // twice and leave an empty line that the text does not have.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The split leaves an empty piece after a closing line end, and one for an empty text; neither
    // is a line. At most one piece is removed, so real empty lines at the end are kept.
    if (lines.last().isEmpty())
        lines.removeLast();
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b) < 0;
    });
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// Short lines of a few letters, blanks and tabs with every kind of line
// end, so that the part boundaries of every count fall inside lines, on
// them and between the CR and the LF of one line end.
QString mixedLineEnds()
{
    // Few letters, in both cases, make repeats and lines that differ in case frequent; the blank
    // and the tab show that lines are not trimmed.
    static const QString letters = QStringLiteral("aAbB \t");
    static const char* const ends[] = {"\n", "\r", "\r\n", "\r\n\r\n", "\n\r"};
    std::uint32_t seed = 251;
    // Gives a number from 0 to below - 1. The upper bits are used because the low bits of such a
    // generator repeat after a few steps.
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    QString text;
    for (int line = 0; line < 400; ++line) {
        const std::uint32_t length = next(5);
        for (std::uint32_t k = 0; k < length; ++k)
            text += letters.at(next(static_cast<std::uint32_t>(letters.size())));
        // The last kind, LF then CR, is two line ends. If an empty line that ends in LF follows,
        // its LF joins the CR before it to form one CR LF.
        text += QLatin1StringView(ends[next(5)]);
    }
    // The closing b has no line end, so the last part has to deliver a line that simply stops.
    return text + u'b';
}

struct LinesInPartsCase {
    const char* name;
    QString text;
};

void PrintTo(const LinesInPartsCase& c, std::ostream* os) { *os << c.name; }

class LinesInParts : public ::testing::TestWithParam<std::tuple<LinesInPartsCase, unsigned>> {
protected:
    // A member, so the number of parts is set before the test body starts and taken back when the
    // fixture is destroyed, even if an assertion ends the test early.
    ScopedParts parts{std::get<1>(GetParam())};
};

TEST_P(LinesInParts, TextGivesTheLinesOfOneReading)
{
    const QString& text = std::get<0>(GetParam()).text;
    // The expected lines come from a second, simple way of splitting and sorting that knows
    // nothing of parts.
    const QStringList expected = linesReadAtOnce(text);
    LineStore lines;
    ASSERT_TRUE(sortedChecksumLines(text, lines));
    EXPECT_EQ(lines.toStringList(), expected);

    // The limit counts different lines, wherever their repeats stand.
    const auto count = static_cast<qsizetype>(expected.size());
    // The exact number of different lines must be accepted as a limit. For the empty text that
    // number is 0, and the limit is raised to 1.
    ASSERT_TRUE(sortedChecksumLines(text, lines, std::max<qsizetype>(count, 1)));
    EXPECT_EQ(lines.toStringList(), expected);
    if (count > 0) {
        // One less must be refused. For the text of line ends alone the one different line is the
        // empty one, so the limit is 0 here, which has to mean no lines and not no limit.
        EXPECT_FALSE(sortedChecksumLines(text, lines, count - 1));
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST_P(LinesInParts, FileGivesTheLinesOfOneReading)
{
    // Plain ASCII files are split from their bytes, others once decoded.
    const QString& text = std::get<0>(GetParam()).text;
    TestDir dir;
    // toUtf8() leaves ASCII texts as they are and turns the others into several bytes a character,
    // so the texts reach both ways of splitting.
    const ChecksumFileLines read = loadChecksumFileLines(dir.write(QStringLiteral("list.sfv"), text.toUtf8()));
    ASSERT_TRUE(read.errorText.isEmpty()) << read.errorText.toStdString();
    EXPECT_EQ(read.lines.toStringList(), linesReadAtOnce(text));
}

// Each of eight texts runs with eight numbers of parts. With 64 parts a text of six characters
// cannot give every part something to do, so empty parts are covered, and the line of 300 letters
// stretches across several boundaries.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesInParts,
    ::testing::Combine(
        ::testing::Values(
            LinesInPartsCase{"Empty", QString()},
            LinesInPartsCase{"FewerLinesThanParts", QStringLiteral("b\r\nA\na")},
            LinesInPartsCase{"LineEndsOnly", QStringLiteral("\r\n\r\n\n\r\r\n\r")},
            LinesInPartsCase{"OneLineOverEveryPart", QString(300, u'q') + QStringLiteral("\r\np\r\n")},
            LinesInPartsCase{"RepeatsInEveryPart", QStringLiteral("Same\r\nsame\nSAME\r").repeated(40)},
            LinesInPartsCase{"MixedLineEnds", mixedLineEnds()},
            LinesInPartsCase{"BeyondLatin1",
                             QString::fromUtf8("\xD0\xB4.bin 1\n\xD0\x94.bin 2\r\n\xC3\xA4 3\r\xD0\xB4.bin 1\n").repeated(9)},
            LinesInPartsCase{"Latin1", QString::fromUtf8("\xC3\xA9 1\r\n\xC3\x89 2\n\xC3\xA9 1\r").repeated(9)}),
        ::testing::Values(1u, 2u, 3u, 4u, 7u, 8u, 13u, 64u)),
    [](const auto& info) {
        // Joins the text's name and the number of parts. Test names may hold letters, digits and
        // underscores, and must differ within the suite.
        return std::string(std::get<0>(info.param).name) + "Parts" + std::to_string(std::get<1>(info.param));
    });

// ------------------------------------------------------------------ reading

struct EncodingCase {
    const char* name;
    // A function and not encoded bytes, because the text depends on the line end it is combined
    // with.
    QByteArray (*encode)(const QString&);
};

QByteArray encUtf8Mark(const QString& s) { return QByteArray("\xEF\xBB\xBF") + s.toUtf8(); }
QByteArray encUtf8(const QString& s) { return s.toUtf8(); }
// Writes the mark FF FE, then the low byte of each unit before the high one. Working on single
// units passes a lone surrogate through unchanged, which a test of stripping further down needs.
QByteArray encUtf16LE(const QString& s)
{
    QByteArray b("\xFF\xFE");
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}
// The same with the bytes of each unit the other way round, after the mark FE FF.
QByteArray encUtf16BE(const QString& s)
{
    QByteArray b("\xFE\xFF");
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() >> 8));
        b.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return b;
}
// Not every Qt build has this converter, so a test has to ask isValid() before it uses the
// function.
QByteArray encWindows1252(const QString& s) { return QStringEncoder("windows-1252").encode(s); }

struct LineEndCase {
    const char* name;
    const char* end;
};

class ReaderEncodings : public ReaderTest,
                        public ::testing::WithParamInterface<std::tuple<EncodingCase, LineEndCase>> {};

TEST_P(ReaderEncodings, ReadsNonAsciiNamesWithEveryMarkAndLineEnd)
{
    const auto& [encoding, lineEnd] = GetParam();
    // The function pointer tells which encoding the case has. The test is skipped instead of
    // failing, since the missing converter is needed for writing the file and not for reading it.
    if (encoding.encode == encWindows1252 && !QStringEncoder("windows-1252").isValid())
        GTEST_SKIP() << "this Qt cannot write Windows-1252 fixtures";
    const QString end = QString::fromLatin1(lineEnd.end);
    // The euro name stands first in the file and is expected second: G sorts before U+20AC. The
    // euro sign and the umlauts exist in Windows-1252 too, so the same text suits all five
    // encodings.
    const QString text = QString::fromUtf8("\xE2\x82\xAC" "uro.bin 11223344") + end
        + QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e.txt 0A1B2C3D") + end + QStringLiteral("; comment") + end;
    dir.write(QStringLiteral("set.sfv"), encoding.encode(text));

    ASSERT_TRUE(read(QStringLiteral("set.sfv"), ecsSFV));
    EXPECT_EQ(fileNames(), (QStringList{kGruesse + QStringLiteral(".txt"), QString::fromUtf8("\xE2\x82\xAC" "uro.bin")}));
    EXPECT_EQ(aCSEntries[0].sCRC, QStringLiteral("0A1B2C3D"));
    EXPECT_EQ(entry().iGesamt, 2);
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Parsed 2 Line(s) Of Filename/Checksum Info, Ignored 1 Line(s) Of Crap."));
    // An export of the kept lines writes them as they came.
    EXPECT_EQ(entry().ChecksumContentUtf16, encoding.encode == encUtf16LE || encoding.encode == encUtf16BE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderEncodings,
    ::testing::Combine(::testing::Values(EncodingCase{"Utf8Mark", encUtf8Mark}, EncodingCase{"Utf8", encUtf8},
                                         EncodingCase{"Utf16LE", encUtf16LE}, EncodingCase{"Utf16BE", encUtf16BE},
                                         EncodingCase{"Windows1252", encWindows1252}),
                       ::testing::Values(LineEndCase{"CrLf", "\r\n"}, LineEndCase{"Lf", "\n"}, LineEndCase{"Cr", "\r"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST_F(ReaderTest, PlainAsciiFilesGiveTheLinesOfTheirDecodedText)
{
    // ASCII lists are split from their bytes; they must come out as the
    // decoded text's lines do: every line end, blank lines, duplicates,
    // names equal but for case, control characters, and a list long
    // enough to be sorted on several cores.
    QByteArray many;
    // Numbers repeat after 17,000 and the folder's case follows i modulo 3. For 0.bin, i = 0 gives
    // dir/, while 17,000 and 34,000 both give Dir/: two different lines and one exact repeat.
    for (int i = 0; i < 40'000; ++i)
        many += QByteArray(i % 3 ? "Dir/" : "dir/") + QByteArray::number(i % 17'000) + ".bin 0A1B2C3D\r\n";
    const QByteArray contents[] = {
        "b.bin 1\r\nB.bin 1\ra.bin 2\n\nb.bin 1\r\n\r\n\ta.bin 2",
        "; comment\r\nz\x7f.bin FFFFFFFF\r\n",
        "x",
        many,
    };
    for (const QByteArray& bytes : contents) {
        const QString file = dir.write(QStringLiteral("list.sfv"), bytes);
        LineStore expected;
        // The expected lines take the other way through the code, decoding first and splitting the
        // text after that. Both must agree, as a plain ASCII file is not decoded before it is
        // split.
        ASSERT_TRUE(sortedChecksumLines(decodeChecksumText(bytes, false).text, expected));
        const ChecksumFileLines read = loadChecksumFileLines(file);
        EXPECT_TRUE(read.errorText.isEmpty());
        EXPECT_FALSE(read.lossy);
        // The message shows the first 40 bytes, enough to tell which content failed without
        // printing the long list.
        EXPECT_EQ(read.lines.toStringList(), expected.toStringList()) << bytes.left(40).toStdString();
    }
}

// A good reading leaves two rows, the announcement with the file's path and the count without one,
// and no outcome: the reader reports an outcome when something went wrong. The result entry keeps
// the usable lines alone.
TEST_F(ReaderTest, AnnouncesReadAndReportsParsedLines)
{
    dir.write(QStringLiteral("a.sfv"), "; header\r\n\r\nx.txt 12345678\r\n");
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0].text,
              QStringLiteral("(=1=) Parsing The Following SFV: ") + dir.path(QStringLiteral("a.sfv")) + QStringLiteral(" ... "));
    EXPECT_EQ(sink.rows[0].path, dir.path(QStringLiteral("a.sfv")));
    EXPECT_EQ(sink.rows[0].image, eliInfo);
    // The comment and the empty line are the two ignored lines.
    EXPECT_EQ(sink.rows[1].text, QStringLiteral("Parsed 1 Line(s) Of Filename/Checksum Info, Ignored 2 Line(s) Of Crap."));
    EXPECT_TRUE(sink.rows[1].path.isEmpty());
    EXPECT_TRUE(sink.outcomes.empty());
    EXPECT_EQ(entry().ChecksumContent.toStringList(), QStringList{QStringLiteral("x.txt 12345678")});
    EXPECT_EQ(entry().sStripped, QStringLiteral("No"));
    EXPECT_EQ(aCSEntries[0].sDirname, dir.path());
}

// Five lines give four entries. The repeated b.txt line is dropped, while A.txt and a.txt stay
// apart even though their checksums are equal. The kept lines follow the same order as the
// entries.
TEST_F(ReaderTest, SortsIgnoringCaseAndCollapsesOnlyExactDuplicates)
{
    // Two names that differ in letter case are two files here.
    dir.write(QStringLiteral("a.sfv"), "b.txt 11111111\nA.txt 22222222\na.txt 22222222\nB.txt 11111111\nb.txt 11111111\n");
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("A.txt"), QStringLiteral("a.txt"), QStringLiteral("B.txt"),
                                        QStringLiteral("b.txt")}));
    EXPECT_EQ(entry().iGesamt, 4);
    EXPECT_EQ(entry().ChecksumContent.first(), QStringLiteral("A.txt 22222222"));
}

TEST_F(ReaderTest, ReadsFilesWrittenByCommonToolsWithoutLeadingBlanks)
{
    // md5sum and sha256sum write two blanks, rhash --md5 writes " *" in binary mode.
    dir.write(QStringLiteral("a.md5"),
              (kMd5 + QStringLiteral("  sub/one.txt\n") + kMd5.toUpper() + QStringLiteral(" *two.txt\n")).toUtf8());
    // The two digests are equal when case is ignored, so the separators decide the order: a second
    // blank sorts before a star, and one.txt comes first.
    ASSERT_TRUE(read(QStringLiteral("a.md5"), ecsMD5));
    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    EXPECT_EQ(aCSEntries[0].sDirname, dir.path() + QStringLiteral("sub/"));
}

// Names beyond Latin-1 make the kept lines take two bytes a character;
// Latin-1 names that are not ASCII keep one byte. Either way the entries
// and the kept lines read as the file has them, and a comment dropped among
// them moves the lines after it.
TEST_F(ReaderTest, KeepsNamesBeyondLatin1AndLatin1AsTheyAre)
{
    // The names and folders are listed in sorted order, as the entries are. The comments start
    // with # and ; and sort before the digests, so dropping one moves both entries up by a line.
    const struct {
        const char* file;
        QByteArray text;
        QStringList names;
        QStringList folders;  // below the checksum file's folder
    } cases[] = {
        {"latin1.md5", kMd5.toUtf8() + "  caf\xC3\xA9\\\xC3\xBF.txt\n# x\n" + kMd5.toUtf8() + "  z.txt\n",
         {QString::fromUtf8("\xC3\xBF.txt"), QStringLiteral("z.txt")},
         {QString::fromUtf8("caf\xC3\xA9/"), QString()}},
        {"cyrillic.md5",
         kMd5.toUtf8() + "  \xD0\xB4/\xD1\x84.txt\n; x\n" + kMd5.toUtf8() + "  caf\xC3\xA9.txt\n",
         {QString::fromUtf8("caf\xC3\xA9.txt"), QString::fromUtf8("\xD1\x84.txt")},
         {QString(), QString::fromUtf8("\xD0\xB4/")}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        dir.write(name, c.text);
        ASSERT_TRUE(read(name, ecsMD5)) << c.file;
        // ASSERT keeps the loop below from asking the expected lists for an index they do not
        // have.
        ASSERT_EQ(aCSEntries.size(), 2u) << c.file;
        QStringList kept;
        for (std::size_t i = 0; i < aCSEntries.size(); ++i) {
            const tCSEntry listed = aCSEntries[i];
            const QString folder = c.folders.at(static_cast<qsizetype>(i));
            EXPECT_EQ(listed.sFilename, c.names.at(static_cast<qsizetype>(i))) << c.file;
            EXPECT_EQ(listed.sDirname, dir.path() + folder) << c.file;
            EXPECT_EQ(listed.sCRC, kMd5) << c.file;
            QString listedName = listed.sFilename;
            // The kept line still has the backslash from the file, though the entry's folder is
            // given with a slash. The Latin-1 case therefore needs its own prefix; the Cyrillic
            // file was written with a slash and can use the folder as it is.
            if (i == 0 && std::string(c.file) == "latin1.md5")
                listedName.prepend(QString::fromUtf8("caf\xC3\xA9\\"));
            else
                listedName.prepend(folder);
            kept.append(kMd5 + QStringLiteral("  ") + listedName);
        }
        EXPECT_EQ(entry().ChecksumContent.toStringList(), kept) << c.file;
    }
}

// The comment is dropped before the lines are counted, so a digest below a comment is still the
// single line of its file and takes its name from image.iso.md5.
TEST_F(ReaderTest, BareDigestChecksTheFileNamedLikeTheChecksumFile)
{
    dir.write(QStringLiteral("image.iso.md5"), ("# single\n" + kMd5 + "\n").toUtf8());
    ASSERT_TRUE(read(QStringLiteral("image.iso.md5"), ecsMD5));
    ASSERT_EQ(aCSEntries.size(), 1u);
    EXPECT_EQ(aCSEntries[0].sFilename, QStringLiteral("image.iso"));
    EXPECT_EQ(aCSEntries[0].sDirname, dir.path());
    EXPECT_EQ(aCSEntries[0].sCRC, kMd5);
}

// A seven character checksum makes the line incomplete, yet the reading succeeds and the good line
// is used. The warning reaches the rows, the warning list, the outcome and the entry's iErr, so
// the file cannot pass as faultless. The final row mentions no ignored lines: incomplete ones are
// not counted among them.
TEST_F(ReaderTest, IncompleteLinesWarnAndAreNotParsed)
{
    dir.write(QStringLiteral("a.sfv"), "a.txt 1234567\nb.txt 12345678\n");
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("b.txt")});
    const QString text = QStringLiteral("Found An Incomplete Line, Maybe Checksum File is Corrupt! (Line 1: a.txt 1234567)");
    ASSERT_EQ(sink.rows.size(), 3u);
    EXPECT_EQ(sink.rows[1].text, text);
    EXPECT_EQ(sink.rows[1].image, eliWarning);
    EXPECT_EQ(sink.warnings, QStringList{text});
    EXPECT_EQ(sink.outcomes, std::vector<eProgressResult>{eprWarning});
    EXPECT_EQ(entry().iErr, ewiWarning);
    EXPECT_EQ(sink.rows[2].text, QStringLiteral("Parsed 1 Line(s) Of Filename/Checksum Info."));
}

TEST_F(ReaderTest, QuotesAtMostTwentyIncompleteLinesThenCountsTheRest)
{
    QByteArray text;
    for (int i = 0; i < 25; ++i)
        text += QByteArray("broken") + QByteArray::number(100 + i) + '\n';
    text += "\x1B[2J" + QByteArray(300, 'z') + '\n';
    dir.write(QStringLiteral("a.sfv"), text);
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));

    EXPECT_EQ(sink.rowsWithImage(eliWarning), maxIncompleteLineRows + 1);
    EXPECT_EQ(sink.warnings.size(), maxIncompleteLineRows + 1);
    EXPECT_EQ(sink.warnings.last(), QStringLiteral("Found 6 More Incomplete Line(s), Maybe Checksum File is Corrupt!"));
    // Rows go from the last line to the first; the control line sorts first.
    EXPECT_EQ(sink.warnings.first(),
              QStringLiteral("Found An Incomplete Line, Maybe Checksum File is Corrupt! (Line 26: broken124)"));
    EXPECT_TRUE(aCSEntries.empty());
}

// A long list of entries in folders that recur out of order, written
// with both slashes and both line ends, with comments, empty lines and
// more incomplete lines than are quoted, spread over every part.
QByteArray listInParts(eChecksumType type)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i) {
        // i * 7 % 13 runs through the folders d0, d7, d1, d8 and so on, and the slash changes with
        // each line, so one folder turns up in both spellings and in many parts.
        const QByteArray name = "d" + QByteArray::number(i * 7 % 13) + (i % 2 ? "\\" : "/") + "f"
                                + QByteArray::number(i) + ".bin";
        // The product wraps at 32 bits and so gives at most eight hex digits; zeros in front fill
        // them up to the length the type requires.
        const QByteArray digest =
            QByteArray::number(i * 2654435761u % 4294967291u, 16).rightJustified(digestTextLength(type), '0');
        const QByteArray end = i % 3 ? "\r\n" : "\n";
        text += (type == ecsSFV ? name + ' ' + digest : digest + "  " + name) + end;
        // For i from 0 to 299 this adds 60 comments, the next step 43 empty lines and the last one
        // 34 incomplete lines, 437 lines in all with the entries.
        if (i % 5 == 0)
            text += "; comment " + QByteArray::number(i) + end;
        if (i % 7 == 0)
            text += end;
        // SFV gets a line without a checksum, the hash types one in the tagged layout, because a
        // word such as broken starts with a hex digit and would count as a hash entry.
        if (i % 9 == 0)
            text += (type == ecsSFV ? "broken" + QByteArray::number(i) : "MD5 (x" + QByteArray::number(i) + ") = " + digest)
                    + end;
    }
    return text;
}

// What a reading leaves: its rows, outcomes and warnings, the entries with
// their folders' numbers, and the result entry's lines.
struct ReadingSeen {
    QStringList rows;
    std::vector<eProgressResult> outcomes;
    QStringList warnings;
    // Path, checksum and folder number of each entry in one text, so a difference in how folders
    // are numbered shows even if the paths agree.
    QStringList entries;
    QStringList content;
    int iErr = 0;
    int iGesamt = 0;
};

class ReaderInParts : public ReaderTest,
                      public ::testing::WithParamInterface<std::tuple<eChecksumType, unsigned>> {
protected:
    // Writes the list, reads it with the given number of parts and returns what the reading left.
    // It runs twice within one test, so the run values and the sink are reset first; otherwise the
    // second result would contain the rows of the first. The number of parts goes back on return.
    ReadingSeen readInParts(unsigned parts)
    {
        const ScopedParts scoped(parts);
        resetRunValues();
        sink = RecordingSink();
        const eChecksumType type = std::get<0>(GetParam());
        const QString name = QStringLiteral("list.") + aCHTypes[type].sFileType.toLower();
        dir.write(name, listInParts(type));
        EXPECT_TRUE(read(name, type));
        ReadingSeen seen{sink.texts(), sink.outcomes, sink.warnings, {}, entry().ChecksumContent.toStringList(),
                         entry().iErr, entry().iGesamt};
        for (std::size_t i = 0; i < aCSEntries.size(); ++i) {
            seen.entries.append(aCSEntries.path(i) + u' ' + aCSEntries.checksum(i) + u' '
                                + QString::number(aCSEntries.folderNumber(i)));
        }
        return seen;
    }
};

TEST_P(ReaderInParts, RowsEntriesAndFoldersAreThoseOfOnePart)
{
    // The reading in one part is the standard for the others. It is checked against known numbers
    // as well, so two readings that are wrong in the same way do not pass unnoticed.
    const ReadingSeen once = readInParts(1);
    // 34 incomplete lines: 20 quoted, the rest counted in one row.
    EXPECT_EQ(once.warnings.size(), maxIncompleteLineRows + 1);
    EXPECT_EQ(once.iGesamt, 300);
    // Order counts in these comparisons: parts that finish at different times must not change the
    // order of rows, warnings or folder numbers.
    const ReadingSeen inParts = readInParts(std::get<1>(GetParam()));
    EXPECT_EQ(inParts.rows, once.rows);
    EXPECT_EQ(inParts.outcomes, once.outcomes);
    EXPECT_EQ(inParts.warnings, once.warnings);
    EXPECT_EQ(inParts.entries, once.entries);
    EXPECT_EQ(inParts.content, once.content);
    EXPECT_EQ(inParts.iErr, once.iErr);
    EXPECT_EQ(inParts.iGesamt, once.iGesamt);
}

// 500 parts are more than the 437 lines of the list, so some parts have no line of their own.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderInParts,
                         ::testing::Combine(::testing::Values(ecsSFV, ecsMD5, ecsSHA256),
                                            ::testing::Values(2u, 3u, 8u, 500u)),
                         [](const auto& info) {
                             // The type table is read while the tests are being registered, before
                             // any SetUp has run. The type names must already be in it, or the
                             // cases of different types would get the same name.
                             return aCHTypes[std::get<0>(info.param)].sFileType.toStdString() + "Parts"
                                    + std::to_string(std::get<1>(info.param));
                         });

TEST_F(ReaderTest, IncompleteLineIsQuotedEscapedAndCut)
{
    // The cut counts the characters of the line before they are escaped. The escape character, the
    // bracket, 2 and J are four, so maxQuotedLineLength - 4 letters z follow, although the escaped
    // beginning is longer than four characters.
    dir.write(QStringLiteral("a.sfv"), "\x1B[2J" + QByteArray(300, 'z') + '\n');
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    ASSERT_EQ(sink.warnings.size(), 1);
    EXPECT_EQ(sink.warnings[0], QStringLiteral("Found An Incomplete Line, Maybe Checksum File is Corrupt! (Line 1: \\x1B[2J")
                                    + QString(maxQuotedLineLength - 4, u'z') + QStringLiteral("...)"));
}

// The expression cannot be compiled, so the type's own rules apply and the entries are still read.
// The mark that it failed lasts for one file: two files give two warnings, not five for the lines
// and not one for the run.
TEST_F(ReaderTest, CommentExpressionIsCompiledPerFileAndItsErrorReportedOncePerFile)
{
    aCHTypes[ecsSFV].sAddRegExprComment = QStringLiteral("(unclosed");
    dir.write(QStringLiteral("a.sfv"), "a.txt 12345678\nb.txt 12345678\nc.txt 12345678\n");
    dir.write(QStringLiteral("b.sfv"), "d.txt 12345678\ne.txt 12345678\n");
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    EXPECT_EQ(aCSEntries.size(), 3u);
    ASSERT_TRUE(read(QStringLiteral("b.sfv"), ecsSFV));
    EXPECT_EQ(aCSEntries.size(), 2u);
    EXPECT_EQ(sink.rowsWithImage(eliWarning), 2);
}

// The expression is applied to the whole line, so a pattern for the end of a name works. The
// removed line is logged with the expression and counts as ignored, which tells the user why a
// file was not checked.
TEST_F(ReaderTest, CommentExpressionRemovesMatchingLines)
{
    aCHTypes[ecsMD5].sAddRegExprComment = QStringLiteral("\\.nfo$");
    dir.write(QStringLiteral("a.md5"), "aa *info.nfo\nbb *data.bin\n");
    ASSERT_TRUE(read(QStringLiteral("a.md5"), ecsMD5));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("data.bin")});
    EXPECT_TRUE(sink.texts().contains(
        QStringLiteral("Removed The Following Line, Since It Matches Your Regular Expression (\\.nfo$): aa *info.nfo")));
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Parsed 1 Line(s) Of Filename/Checksum Info, Ignored 1 Line(s) Of Crap."));
}

// A file without lines is not an error. The reading returns true and the count row says 0, unlike
// a file that cannot be opened.
TEST_F(ReaderTest, EmptyFileParsesNoLine)
{
    dir.write(QStringLiteral("a.sfv"), QByteArray());
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    EXPECT_TRUE(aCSEntries.empty());
    EXPECT_EQ(entry().iGesamt, 0);
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Parsed 0 Line(s) Of Filename/Checksum Info."));
}

struct UnreadableCase {
    const char* name;
    // Puts something at the path that cannot be read as a checksum file, or nothing at all. The
    // lambdas below capture nothing, so they convert to this plain function pointer.
    void (*make)(const TestDir&, const QString& name);
    QString reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class ReaderUnreadable : public ReaderTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(ReaderUnreadable, LogsErrorAndEndsTheFile)
{
    const QString name = QStringLiteral("set.sfv");
    GetParam().make(dir, name);
    // An entry left from an earlier file. It must be gone after the failure, or the check would go
    // on with the files of the wrong list.
    aCSEntries.push_back(tCSEntry{QStringLiteral("stale"), dir.path(), QStringLiteral("00000000")});

    EXPECT_FALSE(read(name, ecsSFV));
    // The announcement comes first even when the file turns out to be unreadable; the error is the
    // second row.
    ASSERT_EQ(sink.rows.size(), 2u);
    const QString path = dir.path(name);
    EXPECT_EQ(sink.rows[1].text, QStringLiteral("Error, the requested file ") + path + QStringLiteral(" could not be read ... (")
                                     + GetParam().reason + u')');
    EXPECT_EQ(sink.rows[1].path, path);
    EXPECT_EQ(sink.rows[1].image, eliError);
    EXPECT_EQ(sink.unreadable, std::vector<int>{CurrentResultIndex});
    EXPECT_EQ(sink.outcomes, std::vector<eProgressResult>{eprError});
    EXPECT_TRUE(aCSEntries.empty());
    EXPECT_EQ(entry().iGesamt, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderUnreadable,
    ::testing::Values(
        UnreadableCase{"Missing", [](const TestDir&, const QString&) {}, QStringLiteral("No such file or directory")},
        UnreadableCase{"Folder", [](const TestDir& d, const QString& n) { QDir().mkpath(d.path(n)); },
                       QStringLiteral("Is a directory")},
        // Opening a FIFO must not wait for a writer.
        UnreadableCase{"Fifo", [](const TestDir& d, const QString& n) {
                           // A failed ASSERT leaves this lambda only. The test goes on and then
                           // fails on the reason text, which would be that of a missing file.
                           ASSERT_EQ(::mkfifo(QFile::encodeName(d.path(n)).constData(), 0600), 0);
                       },
                       QStringLiteral("Not a regular file")},
        // Sparse, so the test writes nothing of its size.
        UnreadableCase{"LargerThanTheCap", [](const TestDir& d, const QString& n) {
                           QFile f(d.write(n, "x"));
                           // One byte more than allowed, so the test also fails if the limit
                           // itself is moved by one.
                           ASSERT_TRUE(f.resize(maxChecksumFileSize + 1));
                       },
                       QStringLiteral("File too large, the limit is 256 MiB")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, ExplicitChecksumFileIsReadOnceInPlaceOfTheWalkedOne)
{
    dir.write(QStringLiteral("a.sfv"), "walked.txt 12345678\n");
    const QString chosen = dir.write(QStringLiteral("other/chosen.sfv"), "chosen.txt 12345678\n");
    // A global that replaces the file for the next reading. The reader empties it once used,
    // otherwise each later folder would be checked against the same list. The row's text names the
    // chosen file, while its path stays that of the walked one.
    ExplicitChecksumFile = chosen;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("chosen.txt")});
    // The entries lie in the walked file's folder.
    EXPECT_EQ(aCSEntries[0].sDirname, dir.path());
    EXPECT_TRUE(ExplicitChecksumFile.isEmpty());
    EXPECT_EQ(sink.rows[0].text, QStringLiteral("(=1=) Parsing The Following SFV: ") + chosen + QStringLiteral(" ... "));
    EXPECT_EQ(sink.rows[0].path, dir.path(QStringLiteral("a.sfv")));
}

// Stripping is switched on and the pasted lines contain a comment, so there would be something to
// remove. The file on disk must still stay as it is: saving the pasted lines would replace a list
// that was not even read.
TEST_F(ReaderTest, PastedLinesAreReadInPlaceOfTheFileAndNeverStripped)
{
    const QByteArray onDisk = "; kept\nondisk.txt 12345678\n";
    dir.write(QStringLiteral("a.sfv"), onDisk);
    const QStringList pasted{QStringLiteral("pasted.txt 12345678"), QStringLiteral("; comment")};
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options, nullptr, &pasted));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("pasted.txt")});
    EXPECT_EQ(sink.rows[0].text,
              QStringLiteral("(=1=) Parsing clipboard's content against ") + dir.path(QStringLiteral("a.sfv"))
                  + QStringLiteral(" ... "));
    EXPECT_EQ(readAll(dir.path(QStringLiteral("a.sfv"))), onDisk);
    EXPECT_EQ(entry().sStripped, QStringLiteral("No"));
}

TEST_F(ReaderTest, UnchosenLinesAreLeftOutExactlyAndTheFileIsNotStripped)
{
    const QByteArray onDisk = "# note\naa *keep.txt\nbb *drop.txt\ncc *Drop.txt\n";
    dir.write(QStringLiteral("a.md5"), onDisk);
    const QStringList unchosen{QStringLiteral("bb *drop.txt")};
    ReaderOptions options;
    options.cbStripComments = true;
    // The list passed here holds the lines to leave out, not those to keep. Stripping is on as
    // well, but saving now would delete the unchosen line from the file for good, so the file is
    // left alone.
    ASSERT_TRUE(read(QStringLiteral("a.md5"), ecsMD5, options, &unchosen));
    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("keep.txt"), QStringLiteral("Drop.txt")}));
    EXPECT_EQ(readAll(dir.path(QStringLiteral("a.md5"))), onDisk);
}

// ---------------------------------------------------------------- stripping

TEST_F(ReaderTest, StrippingRewritesTheFileSortedWithoutCrapInPlace)
{
    // Three kinds of line end, a comment, an empty line and a repeat. The comment and the empty
    // line make the 2 removed lines; the repeat vanishes without being counted. The saved file
    // uses LF throughout.
    const QString path = dir.write(QStringLiteral("a.sfv"), "; header\r\nb.txt 22222222\n\nA.txt 11111111\rb.txt 22222222\n");
    // Gives the file a mode that can be recognised later, as a rewrite that puts a new file in its
    // place has to carry the permissions over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ReaderOptions options;
    options.cbStripComments = true;
    // Text from a translated button: the mark has to be removed before it is stored in sStripped.
    options.yesText = QStringLiteral("&Ja");
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));

    EXPECT_EQ(readAll(path), QByteArray("A.txt 11111111\nb.txt 22222222\n"));
    EXPECT_EQ(entry().sStripped, QStringLiteral("Ja"));
    EXPECT_EQ(sink.texts().mid(1), (QStringList{QStringLiteral("Removed 2 Line(s) Of Crap, Saving The Stripped File Now ..."),
                                                QStringLiteral("Parsed 2 Line(s) Of Filename/Checksum Info")}));
    EXPECT_EQ(sink.rows[1].path, path);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file may remain beside the checksum file after the save.
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("a.sfv")});
    EXPECT_FALSE(NonAnsiTextFound);
}

struct LowerCaseStripCase {
    const char* name;
    const char* file;
    eChecksumType type;
    QByteArray text;
    QByteArray stripped;
};

void PrintTo(const LowerCaseStripCase& c, std::ostream* os) { *os << c.name; }

class StrippingLowerCase : public ReaderTest, public ::testing::WithParamInterface<LowerCaseStripCase> {};

// Names that differ only in case are two files: lower-casing them would make
// the next check take one for the other.
TEST_P(StrippingLowerCase, ChangesDigestsOnlyNeverNames)
{
    const LowerCaseStripCase& c = GetParam();
    const QString path = dir.write(QString::fromLatin1(c.file), c.text);
    ReaderOptions options;
    options.cbStripComments = true;
    options.cbStripCreateToLowerCase = true;
    ASSERT_TRUE(read(QString::fromLatin1(c.file), c.type, options));
    EXPECT_EQ(readAll(path), c.stripped);
    // The kept lines in memory have to match what was saved, lowered digests included. chopped(1)
    // removes the bar that stands for the file's last line end, since join puts none after the
    // last line.
    EXPECT_EQ(entry().ChecksumContent.toStringList().join(u'|').toUtf8(), QByteArray(c.stripped).replace("\n", "|").chopped(1));
}

// Each text has a comment or an empty line, because a file with nothing to remove is not saved and
// its digests would keep their capitals. The SFV digest is at the end of the line and the others
// at the start, so the reader has to know which part to lower.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrippingLowerCase,
    ::testing::Values(
        LowerCaseStripCase{"SfvNamesEqualButForCase", "a.sfv", ecsSFV, "; c\nA.BIN 0A1B2C3D\na.bin 0A1B2C3E\n",
                           "A.BIN 0a1b2c3d\na.bin 0a1b2c3e\n"},
        LowerCaseStripCase{"Md5NonAsciiUpperName", "a.md5", ecsMD5, "# x\nABCD *\xC3\x84PFEL.TXT\n",
                           "abcd *\xC3\x84PFEL.TXT\n"},
        LowerCaseStripCase{"Sha1TwoBlanksAndFolder", "a.sha1", ecsSHA1, "# x\nABCDEF  Dir\\A.bin\nABCDEF  dir\\a.bin\n",
                           "abcdef  Dir\\A.bin\nabcdef  dir\\a.bin\n"},
        LowerCaseStripCase{"BareDigest", "Movie.md5", ecsMD5, "\nD41D8CD98F00B204E9800998ECF8427E\n",
                           "d41d8cd98f00b204e9800998ecf8427e\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The source is plain ASCII, so the option alone causes the UTF-16 file. The mark is written too;
// without it the next reading would not recognise the encoding.
TEST_F(ReaderTest, StrippingSavesUtf16LEWithMarkWhenAsked)
{
    const QString path = dir.write(QStringLiteral("a.sfv"), "; x\nx.txt 12345678\n");
    ReaderOptions options;
    options.cbStripComments = true;
    options.cbSaveUnicode = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));
    EXPECT_EQ(readAll(path), encUtf16LE(QStringLiteral("x.txt 12345678\n")));
}

TEST_F(ReaderTest, StrippingKeepsUnpairedSurrogatesThroughUtf16)
{
    // A UTF-16 file may hold a lone surrogate, which UTF-8 cannot carry.
    QString line = QStringLiteral("x.txt 12345678");
    // The first half of a surrogate pair without its second half. As UTF-8 it would be replaced
    // and the file name changed, so the reader sets NonAnsiTextFound and saves UTF-16 although
    // cbSaveUnicode is off.
    line[0] = QChar(0xD800);
    const QString path = dir.write(QStringLiteral("a.sfv"), encUtf16LE(QStringLiteral("; x\n") + line + u'\n'));
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));
    EXPECT_TRUE(NonAnsiTextFound);
    EXPECT_EQ(readAll(path), encUtf16LE(line + u'\n'));
}

struct KeptFileCase {
    const char* name;
    QByteArray text;
    // Tells a strip that was refused, which is logged, from one that had nothing to do, which is
    // not.
    bool cancelledRow;
};

void PrintTo(const KeptFileCase& c, std::ostream* os) { *os << c.name; }

class StrippingLeavesFile : public ReaderTest, public ::testing::WithParamInterface<KeptFileCase> {};

// The reading itself succeeds in each case. What is tested is that the bytes on disk are the same
// afterwards and that sStripped does not claim otherwise.
TEST_P(StrippingLeavesFile, Unchanged)
{
    const QString path = dir.write(QStringLiteral("a.sfv"), GetParam().text);
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));
    EXPECT_EQ(readAll(path), GetParam().text);
    EXPECT_EQ(entry().sStripped, QStringLiteral("No"));
    const QString cancelled = QStringLiteral("Saving The Stripped File Cancelled, Since There Was At Least One Corrupt Line ...");
    EXPECT_EQ(sink.texts().contains(cancelled), GetParam().cancelledRow);
    if (GetParam().cancelledRow) {
        EXPECT_EQ(entry().iErr, ewiWarning);
    }
}

// In the first three cases saving would lose something: the short checksum line, the entry behind
// the NUL, or the byte that is not valid UTF-8. Repeats alone are no reason to save, so the last
// case has no row about a cancelled save.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrippingLeavesFile,
    ::testing::Values(KeptFileCase{"CorruptLine", "; c\nx.txt 1234567\ny.txt 12345678\n", true},
                      KeptFileCase{"TextAfterNul", QByteArray("; c\ny.txt 12345678\n") + '\0' + "z.txt 12345678\n", true},
                      KeptFileCase{"InvalidUtf8", "; \xC3\xA9\xC3\xA9\xC3\xA9\xFF\ny.txt 12345678\n", true},
                      KeptFileCase{"OnlyDuplicates", "y.txt 12345678\ny.txt 12345678\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, StrippingRefusesASymbolicLinkAndWarns)
{
    const QByteArray text = "; c\ny.txt 12345678\n";
    const QString target = dir.write(QStringLiteral("real/a.sfv"), text);
    // The checksum file the reader sees is a link to a list in another folder. Replacing it would
    // put a plain file where the link was, and writing through it would change the list elsewhere.
    ASSERT_TRUE(QFile::link(target, dir.path(QStringLiteral("a.sfv"))));
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));

    // Both ends are checked: the target has its old text and the link is still a link. The save
    // fails with a warning, but the entries have been read and can be checked.
    EXPECT_EQ(readAll(target), text);
    EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("a.sfv"))).isSymLink());
    EXPECT_TRUE(sink.texts().contains(QStringLiteral("Error While Saving The Stripped File a.sfv ...")));
    EXPECT_EQ(entry().iErr, ewiWarning);
    EXPECT_EQ(entry().sStripped, QStringLiteral("No"));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("y.txt")});
}

// A checksum file of a type, by name, with its bytes.
struct ReaderFileCase {
    const char* name;
    const char* file;
    eChecksumType type;
    QByteArray text;
};

void PrintTo(const ReaderFileCase& c, std::ostream* os) { *os << c.name; }

class LossyText : public ReaderTest, public ::testing::WithParamInterface<ReaderFileCase> {};

// The entries after a cut are never checked, so the reader says so and the
// check cannot end all good.
TEST_P(LossyText, WarnsAndNeverStrips)
{
    const ReaderFileCase& c = GetParam();
    const QString path = dir.write(QString::fromLatin1(c.file), c.text);
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QString::fromLatin1(c.file), c.type, options));
    // The text a user sees when a part of the file was dropped or replaced while decoding. No
    // single line can be blamed, so it has no line number.
    const QString warning = QStringLiteral(
        "Found Text That Could Not Be Read (A NUL Character Or An Invalid Byte Sequence), Maybe Checksum File is "
        "Corrupt!");
    ASSERT_TRUE(sink.texts().contains(warning));
    EXPECT_EQ(sink.rowsWithImage(eliWarning), 2);  // and the cancelled strip
    EXPECT_TRUE(sink.warnings.contains(warning));
    // The cancelled strip may add outcomes of its own, so the warning is searched for and not
    // expected at a fixed place.
    EXPECT_NE(std::find(sink.outcomes.begin(), sink.outcomes.end(), eprWarning), sink.outcomes.end());
    EXPECT_EQ(entry().iErr, ewiWarning);
    EXPECT_EQ(readAll(path), c.text);
}

// The NUL is added as a character of its own, because within a plain literal it would end the
// QByteArray. In the first three cases what follows it is not read at all; in the last the invalid
// byte damages a name but does not end the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LossyText,
    ::testing::Values(
        ReaderFileCase{"Md5NulBetweenLines", "a.md5", ecsMD5,
                  QByteArray("# c\n900150983cd24fb0d6963f7d28e17f72 *a.bin\n") + '\0'
                      + "00000000000000000000000000000000 *b.bin\n"},
        ReaderFileCase{"SfvNulAtLineStart", "a.sfv", ecsSFV, QByteArray("; c\na.bin 352441C2\n") + '\0' + "b.bin 00000000\n"},
        ReaderFileCase{"Utf16NulThenText", "a.sha1", ecsSHA1,
                  encUtf16LE(QStringLiteral("# c\n") + QString(40, u'a') + QStringLiteral(" *a\n")) + QByteArray("\0\0b\0", 4)},
        ReaderFileCase{"Utf8MarkThenInvalidByte", "a.sfv", ecsSFV, "\xEF\xBB\xBF; c\na.bin 352441C2\nb\xFF.bin 00000000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class ForeignLayout : public ReaderTest, public ::testing::WithParamInterface<ReaderFileCase> {};

// A line that another tool wrote for an entry is reported, checked by no
// one, and kept: a strip must not delete it.
TEST_P(ForeignLayout, IsAnIncompleteLineAndNeverStripped)
{
    const ReaderFileCase& c = GetParam();
    const QString path = dir.write(QString::fromLatin1(c.file), c.text);
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QString::fromLatin1(c.file), c.type, options));
    // The line in the other layout gives no entry, so b.bin is not checked, and the one warning is
    // the sign that it was left out.
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("a.bin")});
    EXPECT_EQ(sink.warnings.size(), 1);
    EXPECT_TRUE(sink.warnings.value(0).startsWith(QStringLiteral("Found An Incomplete Line, Maybe Checksum File is Corrupt!")));
    EXPECT_EQ(entry().iErr, ewiWarning);
    EXPECT_EQ(readAll(path), c.text);
}

// Each file has a comment that a strip would remove, a good line for a.bin and one line in another
// layout. The layouts are a tag before the name, a leading backslash for an escaped name, and a
// digest followed by one blank or a tab instead of the separator the type needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignLayout,
    ::testing::Values(
        ReaderFileCase{"TaggedMd5", "a.md5", ecsMD5,
                    "# c\n900150983cd24fb0d6963f7d28e17f72 *a.bin\nMD5 (b.bin) = 00000000000000000000000000000000\n"},
        ReaderFileCase{"TaggedSfv", "a.sfv", ecsSFV, "; c\na.bin 352441C2\nCRC32 (b.bin) = 00000000\n"},
        ReaderFileCase{"EscapedSha1", "a.sha1", ecsSHA1,
                    "# c\na9993e364706816aba3e25717850c26c9cd0d89d *a.bin\n"
                    "\\0000000000000000000000000000000000000000  b\\nc.bin\n"},
        ReaderFileCase{"Sha256OneBlank", "a.sha256", ecsSHA256,
                    "# c\nba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad *a.bin\n"
                    "0000000000000000000000000000000000000000000000000000000000000000 b.bin\n"},
        ReaderFileCase{"Ripemd160Tab", "a.ripemd160", ecsRipe160,
                    "# c\n0000000000000000000000000000000000000000 *a.bin\n"
                    "1111111111111111111111111111111111111111\tb.bin\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files contain a comment, so each would change if it were saved. The lines read come from
// the chosen file while the result entry belongs to the walked one: saving to the walked path
// would overwrite it with another list.
TEST_F(ReaderTest, StrippingRewritesNeitherAnExplicitFileNorTheFileItStandsFor)
{
    const QByteArray walkedText = "; walked\nw.txt 12345678\n";
    const QByteArray chosenText = "; chosen\nc.txt 12345678\n";
    const QString walked = dir.write(QStringLiteral("a.sfv"), walkedText);
    const QString chosen = dir.write(QStringLiteral("chosen.sfv"), chosenText);
    ExplicitChecksumFile = chosen;
    ReaderOptions options;
    options.cbStripComments = true;
    ASSERT_TRUE(read(QStringLiteral("a.sfv"), ecsSFV, options));
    ASSERT_EQ(aCSEntries.size(), 1u);
    EXPECT_EQ(aCSEntries[0].sFilename, QStringLiteral("c.txt"));
    EXPECT_EQ(readAll(chosen), chosenText);
    EXPECT_EQ(readAll(walked), walkedText);
    EXPECT_EQ(entry().sStripped, QStringLiteral("No"));
}

TEST(ReplaceFileAtomically, RefusesAFileChangedSinceItWasRead)
{
    TestDir dir;
    const QString path = dir.write(QStringLiteral("a.sfv"), "old\n");
    // The identity describes the file as it was read. The later replacement compares it with the
    // file then on disk, so a change made in between is noticed.
    const FileReadResult before = readRegularFile(path, maxChecksumFileSize);
    ASSERT_TRUE(before.ok);
    dir.write(QStringLiteral("a.sfv"), "changed meanwhile\n");

    QString why;
    // The refusal has to leave the newer content in place, give a reason, and leave no temporary
    // file behind.
    EXPECT_FALSE(replaceFileAtomically(path, "new\n", before.identity, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("changed meanwhile\n"));
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("a.sfv")});

    // After a fresh reading the identity matches again and the same call succeeds, so it was the
    // old identity that caused the refusal.
    const FileReadResult now = readRegularFile(path, maxChecksumFileSize);
    EXPECT_TRUE(replaceFileAtomically(path, "new\n", now.identity, &why));
    EXPECT_EQ(readAll(path), QByteArray("new\n"));
}

}  // namespace
