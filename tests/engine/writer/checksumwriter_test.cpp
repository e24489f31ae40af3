// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumwriter.h"

#include "checksumtypes.h"
#include "formatsettings.h"
#include "nativepath.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include <filehash.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Failures show texts as text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The digest text of the type's whole-file routine, as a creation gets it.
QString digestOf(eChecksumType type, const QString& path)
{
    const std::string native = nativePath(path);
    bool ok = false;
    std::string digest;
    switch (type) {
    // The CRC comes back as a number and not through digest, so it is turned into text here and
    // returned at once.
    case ecsSFV: return crcText(FileCrc32(ok, native));
    case ecsMD4: FileMD4(ok, native, digest); break;
    case ecsMD5: FileMD5(ok, native, digest); break;
    case ecsSHA1: FileSHA1(ok, native, digest); break;
    case ecsSHA256: FileSHA256(ok, native, digest); break;
    case ecsSHA512: FileSHA512(ok, native, digest); break;
    case ecsTiger192: FileTiger(ok, native, digest); break;
    case ecsRipe128: FileRipeMD128(ok, native, digest); break;
    case ecsRipe160: FileRipeMD160(ok, native, digest); break;
    case ecsHaval: FileHaval(ok, native, digest); break;
    }
    // A digest that could not be made fails the test but does not end it; the text returned then
    // can cause further failures, of which this is the first cause.
    EXPECT_TRUE(ok) << path.toStdString();
    return QString::fromStdString(digest);
}

QStringList lfLines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\n"));
    // Splitting "a\nb\n" gives a, b and an empty third part, which is dropped here. Just one is
    // removed, so blank lines within the file, or a second one at its end, still show up in the
    // comparisons. A carriage return would stay at the end of its line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::string joined(const QStringList& lines)
{
    return lines.join(u'|').toStdString();
}

QStringList leftoverTemporaries(const QString& folder)
{
    // The temporary files begin with a dot, so without QDir::Hidden the list would be empty even
    // when a save had left some behind.
    return QDir(folder).entryList({QStringLiteral(".zandel-create-*")}, QDir::Files | QDir::Hidden);
}

// The fixture set/ with A.txt (empty), b.txt ("abc") and sub/c.txt
// ("123456789"), written by one writer per test.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetChecksumTypeTable();
        ASSERT_TRUE(tree.isValid());
        tree.write(QStringLiteral("set/A.txt"), QByteArray());
        tree.write(QStringLiteral("set/b.txt"), "abc");
        tree.write(QStringLiteral("set/sub/c.txt"), "123456789");
    }
    void TearDown() override { resetChecksumTypeTable(); }

    static ChecksumWriterOptions plainOptions()
    {
        ChecksumWriterOptions options;
        // Turned off so that a test can compare the whole file; the header holds the time of
        // writing, which differs from run to run. The title is set all the same for the tests that
        // turn the header on.
        options.cbAddMadeBy = false;
        options.sAppTitle = QStringLiteral("Zandel vT");
        return options;
    }

    // Starts a checksum file at target (relative) with set/ as the creation
    // root and only item, and adds the files rels in that order.
    void addFiles(eChecksumType type, const QString& target, const QStringList& rels,
                  const ChecksumWriterOptions& options)
    {
        // This call has to come before the entries, since the entry names depend on the target
        // folder and the items given here. The paths are absolute, and the folders among them end
        // in a slash.
        writer.startChecksumFile(type, tree.path(target), tree.path(QStringLiteral("set/")),
                                 {tree.path(QStringLiteral("set/"))}, options);
        for (const QString& rel : rels)
            writer.addEntry(tree.path(rel), digestOf(type, tree.path(rel)));
    }

    ChecksumSaveOutcome writeSet(eChecksumType type, const QString& target, const ChecksumWriterOptions& options,
                                 const QStringList& rels = {QStringLiteral("set/A.txt"), QStringLiteral("set/b.txt"),
                                                            QStringLiteral("set/sub/c.txt")})
    {
        addFiles(type, target, rels, options);
        // The argument tells whether the creation was cancelled; with true the writer drops its
        // entries and leaves the target alone.
        return writer.save(false);
    }

    TestTree tree;
    // Declared before writer, which is constructed from it and changes its formats when comments
    // are written; members are built in this order and destroyed in reverse. The C locale keeps
    // the dates and times the same on every machine.
    FormatSettings formats{QLocale::c()};
    ChecksumWriter writer{formats};
};

struct TypeCase {
    const char* name;
    eChecksumType type;
    const char* target;
    const char* text;  // the whole file, with headers and comments off
};

void PrintTo(const TypeCase& row, std::ostream* os)
{
    *os << row.name;
}

// Digests of "", "abc" and "123456789": CRC-32, MD4, MD5, SHA-1, Tiger and
// RIPEMD-160 as rhash gives them, SHA-256 and SHA-512 as sha256sum and
// sha512sum do. RIPEMD-128 and HAVAL (with the program's pad byte) have no
// tool here: "" and "abc" are the published answers the engines are tested
// against, "123456789" is what those engines give.
const TypeCase kTypeCases[] = {
    {"Sfv", ecsSFV, "set/set.sfv", "A.txt 00000000\nb.txt 352441C2\nsub/c.txt CBF43926\n"},
    {"Md5", ecsMD5, "set/set.md5",
     "D41D8CD98F00B204E9800998ECF8427E *A.txt\n900150983CD24FB0D6963F7D28E17F72 *b.txt\n"
     "25F9E794323B453885F5181F1B624D0B *sub/c.txt\n"},
    {"Md4", ecsMD4, "set/set.md4",
     "31d6cfe0d16ae931b73c59d7e0c089c0 *A.txt\na448017aaf21d8525fc10ae87aa6729d *b.txt\n"
     "2ae523785d0caf4d2fb557c12016185c *sub/c.txt\n"},
    {"Sha1", ecsSHA1, "set/set.sha1",
     "da39a3ee5e6b4b0d3255bfef95601890afd80709 *A.txt\na9993e364706816aba3e25717850c26c9cd0d89d *b.txt\n"
     "f7c3bc1d808e04732adf679965ccc34ca7ae3441 *sub/c.txt\n"},
    {"Sha256", ecsSHA256, "set/set.sha256",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 *A.txt\n"
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad *b.txt\n"
     "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225 *sub/c.txt\n"},
    {"Sha512", ecsSHA512, "set/set.sha512",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81"
     "a538327af927da3e *A.txt\n"
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
     "2a9ac94fa54ca49f *b.txt\n"
     "d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274ad27fcd5811b313d681f7e55ec02d73d499c95455b6b5bb50"
     "3acf574fba8ffe85 *sub/c.txt\n"},
    {"Tiger", ecsTiger192, "set/set.tiger192",
     "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3 *A.txt\n"
     "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93 *b.txt\n"
     "0672665140a491bb35040aa9943d769a47be83fef2126e50 *sub/c.txt\n"},
    {"Ripemd128", ecsRipe128, "set/set.ripemd128",
     "cdf26213a150dc3ecb610f18f6b38b46 *A.txt\nc14a12199c66e4ba84636b0f69144c77 *b.txt\n"
     "1886db8acdcbfeab1e7ee3780400536f *sub/c.txt\n"},
    {"Ripemd160", ecsRipe160, "set/set.ripemd160",
     "9c1185a5c5e9fc54612808977ee8f548b2258d31 *A.txt\n8eb208f7e05d987a9b044a8e98c6b087f15a0bfc *b.txt\n"
     "d3d0379126c1e5e0ba70ad6e5e53ff6aeab9f4fa *sub/c.txt\n"},
    {"Haval", ecsHaval, "set/set.haval256",
     "5981d3f8cce7f5674752595f4ad24c184ba1c738c986d4d2eddf2bd86c3f8679 *A.txt\n"
     "4abaef95a29102e6ca3c47f0ebacd3fb7afc6ca2d14305d7a08a470ccde62185 *b.txt\n"
     "dd42d62e47554bdaf82565d8a9ef7489b69ef88bb9e716da59074f8c4e255df0 *sub/c.txt\n"},
};

// The parameter comes in through WithParamInterface because WriterTest is already a googletest
// fixture; TestWithParam would bring in a second Test base.
class WriterTypeTest : public WriterTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(WriterTypeTest, WritesEntriesByteForByte)
{
    const TypeCase& row = GetParam();
    const ChecksumSaveOutcome outcome = writeSet(row.type, QString::fromLatin1(row.target), plainOptions());
    ASSERT_EQ(outcome.result, ChecksumSaveOutcome::Result::Saved) << outcome.errorText.toStdString();
    EXPECT_FALSE(outcome.pathAdjusted);
    // Compared as a whole and not line by line, so line ends, a missing last line feed and a stray
    // byte-order mark are caught too.
    EXPECT_EQ(tree.read(QString::fromLatin1(row.target)).toStdString(), std::string(row.text));
    // The result entry keeps the same lines without their line ends.
    EXPECT_EQ(joined(writer.ChecksumContent().toStringList()), joined(lfLines(QString::fromLatin1(row.text))));
    EXPECT_TRUE(leftoverTemporaries(tree.path(QStringLiteral("set"))).isEmpty());
}

// The lower-case option touches the digests only: names keep their case,
// since a lower-cased name is another file here. The result entry keeps
// the text from before the option.
TEST_P(WriterTypeTest, LowerCaseOptionChangesDigestsNeverNames)
{
    const TypeCase& row = GetParam();
    ChecksumWriterOptions options = plainOptions();
    options.cbStripCreateToLowerCase = true;
    writeSet(row.type, QString::fromLatin1(row.target), options);

    QString expected;
    for (const QString& line : lfLines(QString::fromLatin1(row.text))) {
        // An SFV line ends with its digest, so its last blank is the border and names may hold
        // blanks themselves. A hash line begins with the digest, so its first blank is. For "b.txt
        // 352441C2" the split is 5: the name is the first five characters, the digest starts at 6.
        const qsizetype split = row.type == ecsSFV ? line.lastIndexOf(u' ') : line.indexOf(u' ');
        // In a hash line the name starts two characters after the split, behind the blank and the
        // star.
        const QString name = row.type == ecsSFV ? line.left(split) : line.sliced(split + 2);
        const QString digest = row.type == ecsSFV ? line.sliced(split + 1) : line.left(split);
        expected += row.type == ecsSFV ? name + u' ' + digest.toLower() : digest.toLower() + QStringLiteral(" *") + name;
        expected += QStringLiteral("\n");
    }
    EXPECT_EQ(tree.read(QString::fromLatin1(row.target)).toStdString(), expected.toStdString());
    EXPECT_EQ(joined(writer.ChecksumContent().toStringList()), joined(lfLines(QString::fromLatin1(row.text))));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, WriterTypeTest, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(WriterTest, SortsSfvEntriesIgnoringCaseWithExactTieBreak)
{
    tree.write(QStringLiteral("set/a.txt"), QByteArray());
    tree.write(QStringLiteral("set/Z.txt"), QByteArray());
    // a.txt is added before A.txt, so a sort that ignored case and merely kept the adding order of
    // equals would put a.txt first. The exact tie-break puts A (0x41) before a (0x61), while Z.txt
    // still comes last although Z sorts before b by code.
    const QStringList addingOrder{QStringLiteral("set/Z.txt"), QStringLiteral("set/sub/c.txt"),
                                  QStringLiteral("set/b.txt"), QStringLiteral("set/a.txt"),
                                  QStringLiteral("set/A.txt")};
    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), plainOptions(), addingOrder);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")).toStdString(),
              "A.txt 00000000\na.txt 00000000\nb.txt 352441C2\nsub/c.txt CBF43926\nZ.txt 00000000\n");

    // Hash lists keep the order in which the files were added.
    writeSet(ecsMD5, QStringLiteral("set/set.md5"), plainOptions(), addingOrder);
    QStringList names;
    // The digest holds no star, so the first one in the line marks the start of the name.
    for (const QString& line : lfLines(QString::fromUtf8(tree.read(QStringLiteral("set/set.md5")))))
        names << line.sliced(line.indexOf(u'*') + 1);
    EXPECT_EQ(joined(names), "Z.txt|sub/c.txt|b.txt|a.txt|A.txt");
}

TEST_F(WriterTest, HeaderAndCommentLinesFollowTheirFormats)
{
    // b.txt was last changed at 14:03:10 on 1 March 2024, local time.
    const QDateTime changed(QDate(2024, 3, 1), QTime(14, 3, 10));
    // The second element is the modification time, which the comment line shows; the first is the
    // access time. Whole seconds suffice, as the format has nothing finer.
    const struct timespec times[2] = {{changed.toSecsSinceEpoch(), 0}, {changed.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(tree.path(QStringLiteral("set/b.txt"))).c_str(), times, 0), 0);
    tree.write(QStringLiteral("set/big.bin"), QByteArray(12345, 'x'));

    ChecksumWriterOptions options = plainOptions();
    options.cbAddMadeBy = true;
    options.cbAddComments = true;
    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), options,
             {QStringLiteral("set/b.txt"), QStringLiteral("set/A.txt"), QStringLiteral("set/big.bin")});

    // Writing comment lines sets these two formats on the shared FormatSettings object, and they
    // stay set after the save. Other users of the same object see them from then on.
    EXPECT_EQ(formats.shortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(formats.longTimeFormat(), QStringLiteral("HH-mm.ss"));
    const QStringList lines = lfLines(QString::fromUtf8(tree.read(QStringLiteral("set/set.sfv"))));
    // A header line, a bare comment character, three comment lines and three entries make eight.
    // The entries are sorted while the comments are not, so b.txt leads the comments and A.txt the
    // entries.
    ASSERT_EQ(lines.size(), 8);
    // The time of writing is unknown to the test, so just its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^; Generated by Zandel vT on \\d{4}-\\d\\d-\\d\\d at \\d\\d-\\d\\d\\.\\d\\d$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral(";"));
    // Comment lines keep the adding order; the size is right-aligned in 13
    // characters, and 0 is all blanks.
    EXPECT_EQ(lines[2], QStringLiteral(";            3  14-03.10 2024-03-01 b.txt"));
    // A.txt is empty and keeps the time of its creation, so the line is matched by a pattern: 13
    // blanks for the size, two more as a gap, then time, date and name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^; {13}  \\d\\d-\\d\\d\\.\\d\\d \\d{4}-\\d\\d-\\d\\d A\\.txt$"))
                    .match(lines[3])
                    .hasMatch())
        << lines[3].toStdString();
    // 12345 takes five of the 13 places, which leaves eight blanks, and it has no thousands
    // separator.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral(";        12345  "))) << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("A.txt 00000000"));
    EXPECT_EQ(lines[6], QStringLiteral("b.txt 352441C2"));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("big.bin ")));

    // The hash lists' comment character, and the lower-case option on
    // header and comments.
    options.cbStripCreateToLowerCase = true;
    writeSet(ecsSHA1, QStringLiteral("set/set.sha1"), options, {QStringLiteral("set/b.txt")});
    const QStringList hashLines = lfLines(QString::fromUtf8(tree.read(QStringLiteral("set/set.sha1"))));
    // With a single file there are the two header lines, one comment and one entry.
    ASSERT_EQ(hashLines.size(), 4);
    EXPECT_TRUE(hashLines[0].startsWith(QStringLiteral("# generated by zandel vt on "))) << hashLines[0].toStdString();
    EXPECT_EQ(hashLines[1], QStringLiteral("#"));
    EXPECT_EQ(hashLines[2], QStringLiteral("#            3  14-03.10 2024-03-01 b.txt"));
    EXPECT_EQ(hashLines[3], QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d *b.txt"));
    // The result entry keeps the header's capitals; the lower-case option touches what goes to the
    // disk.
    EXPECT_TRUE(writer.ChecksumContent().first().startsWith(QStringLiteral("# Generated by Zandel vT on ")));
}

TEST_F(WriterTest, HeaderAloneLeavesTheFormatsAsTheyAre)
{
    // Read before the save so that it can be compared with the format afterwards. The counterpart
    // to the test above: without comment lines the shared formats must stay untouched.
    const QString dateFormat = formats.shortDateFormat();
    ChecksumWriterOptions options = plainOptions();
    options.cbAddMadeBy = true;
    writeSet(ecsMD5, QStringLiteral("set/set.md5"), options);
    EXPECT_EQ(formats.shortDateFormat(), dateFormat);
    const QStringList lines = lfLines(QString::fromUtf8(tree.read(QStringLiteral("set/set.md5"))));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("# Generated by Zandel vT on ")));
    EXPECT_EQ(lines[1], QStringLiteral("#"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" *A.txt")));
}

TEST_F(WriterTest, EncodesUtf8WithoutMarkOrUtf16LEWithMark)
{
    // The emoji lies beyond U+FFFF, so it takes four bytes in UTF-8 and two 16-bit units in
    // UTF-16; code that handled one unit as one character would break it.
    tree.write(QStringLiteral("set/sub/\u00e9t\u00e9 \U0001F600.txt"), "abc");
    const QStringList rels{QStringLiteral("set/b.txt"), QStringLiteral("set/sub/\u00e9t\u00e9 \U0001F600.txt")};
    const QString text = QStringLiteral("b.txt 352441C2\nsub/\u00e9t\u00e9 \U0001F600.txt 352441C2\n");

    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), plainOptions(), rels);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), text.toUtf8());

    ChecksumWriterOptions unicode = plainOptions();
    unicode.cbSaveUnicode = true;
    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), unicode, rels);
    // The UTF-16 mark is FF FE. Its length is passed so that exactly these two bytes are taken.
    QByteArray expected("\xFF\xFE", 2);
    // The loop runs over 16-bit units and puts the low byte first: U+00E9 becomes E9 00. The
    // halves of a surrogate pair are written one after the other in the same way, so D83D becomes
    // 3D D8.
    for (const QChar c : text) {
        expected.append(static_cast<char>(c.unicode() & 0xFF));
        expected.append(static_cast<char>(c.unicode() >> 8));
    }
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), expected);
}

struct NameCase {
    const char* name;
    const char* target;     // relative to the tree
    const char* startDir;   // the creation root
    const char* items;      // the request's items, separated by "|"
    const char* file;       // the file added
    // This name is relative to the folder of the checksum file, whereas current is relative to the
    // creation root. They differ when the target lies elsewhere: set/sub/c.txt listed in set.sfv
    // above the root is set/sub/c.txt here and sub/c.txt there.
    const char* entry;      // its name in the checksum file
    const char* current;    // its CurrentFileName
    // In these rows it is true where the two names differ, and also where the name climbs out of
    // the target folder with "../" although both are the same.
    bool adjusted;
};

void PrintTo(const NameCase& row, std::ostream* os)
{
    *os << row.name;
}

// With the target in set/sub, reaching set/b.txt takes one step up, hence ../b.txt. With the items
// set/ and settings/ the root becomes the folder that holds both, which is why the current name is
// settings/f.txt. A single file as start and item has its own folder as root, leaving c.txt.
const NameCase kNameCases[] = {
    {"BelowTarget", "set/set.sfv", "set/", "set/", "set/sub/c.txt", "sub/c.txt", "sub/c.txt", false},
    {"TargetAboveRoot", "set.sfv", "set/", "set/", "set/sub/c.txt", "set/sub/c.txt", "sub/c.txt", true},
    {"TargetBelowRoot", "set/sub/sub.sfv", "set/", "set/", "set/b.txt", "../b.txt", "b.txt", true},
    // Folders are compared as whole names: "set" is no part of "settings".
    {"SiblingSharingAPrefix", "set/set.sfv", "set/", "set/|settings/", "settings/f.txt", "../settings/f.txt",
     "settings/f.txt", true},
    // The items climb to their common folder; names below it are shown.
    {"CommonRootAboveStart", "set/sub/sub.sfv", "set/sub/", "set/sub/c.txt|set/b.txt", "set/b.txt", "../b.txt",
     "b.txt", true},
    {"SingleFileItem", "set/sub/c.sfv", "set/sub/c.txt", "set/sub/c.txt", "set/sub/c.txt", "c.txt", "c.txt", false},
    // Empty, "." and ".." parts of a path are resolved before it is named.
    {"DotPartsResolved", "set/set.sfv", "set/", "set/", "set/./sub/../sub//c.txt", "sub/c.txt", "sub/c.txt", false},
    {"DotDotLeavesTheTarget", "set/sub/sub.sfv", "set/sub/", "set/sub/", "set/sub/../b.txt", "../b.txt", "../b.txt",
     true},
};

class WriterNameTest : public WriterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(WriterNameTest, NamesEntriesRelativeToTheTargetFolder)
{
    const NameCase& row = GetParam();
    tree.write(QStringLiteral("settings/f.txt"), "abc");
    QStringList items;
    for (const QString& item : QString::fromLatin1(row.items).split(u'|'))
        items << tree.path(item);
    writer.startChecksumFile(ecsSFV, tree.path(QString::fromLatin1(row.target)),
                             tree.path(QString::fromLatin1(row.startDir)), items, plainOptions());
    const QString file = tree.path(QString::fromLatin1(row.file));
    // Both names are asked for before any entry is added, so they follow from the start call
    // alone.
    EXPECT_EQ(writer.setCurrentFile(file), QString::fromLatin1(row.current));
    EXPECT_EQ(writer.entryName(file), QString::fromLatin1(row.entry));

    // The digest is written as it is given and not checked against the file: c.txt does not have
    // this CRC, yet the line is expected with it.
    writer.addEntry(file, QStringLiteral("352441C2"));
    const ChecksumSaveOutcome outcome = writer.save(false);
    EXPECT_EQ(outcome.pathAdjusted, row.adjusted);
    EXPECT_EQ(tree.read(QString::fromLatin1(row.target)), QString::fromLatin1(row.entry).toUtf8() + " 352441C2\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, WriterNameTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(WriterTest, NamesNeverCarryTheLongPathPrefix)
{
    writer.startChecksumFile(ecsMD5, tree.path(QStringLiteral("set/set.md5")), tree.path(QStringLiteral("set/")),
                             {tree.path(QStringLiteral("set/"))}, plainOptions());
    const QString longForm = QStringLiteral("\\\\?\\") + tree.path(QStringLiteral("set/sub/c.txt"));
    EXPECT_EQ(writer.entryName(longForm), QStringLiteral("sub/c.txt"));
    EXPECT_EQ(writer.setCurrentFile(longForm), QStringLiteral("sub/c.txt"));
}

struct RefusalCase {
    const char* name;
    eChecksumType type;
    // A QString and not a plain literal, because one row needs a name made from bytes that are not
    // valid UTF-8.
    QString entry;
    bool refused;
};

void PrintTo(const RefusalCase& row, std::ostream* os)
{
    *os << row.name;
}

// A line break would split an entry in two. An SFV line starts with the name, so its first
// character matters: a semicolon there would make the line a comment, while the same character
// further in is harmless. A hash line starts with the digest, so a leading semicolon or blank is
// fine, but " *" inside the name repeats the separator. Two blanks are allowed even for Tiger,
// whose second separator they are.
const RefusalCase kRefusalCases[] = {
    {"LineFeed", ecsMD5, QStringLiteral("a\nb"), true},
    {"CarriageReturn", ecsSFV, QStringLiteral("a\rb"), true},
    {"Backslash", ecsSHA256, QStringLiteral("a\\b"), true},
    {"SfvSemicolon", ecsSFV, QStringLiteral(";a"), true},
    {"SfvBlank", ecsSFV, QStringLiteral(" a"), true},
    {"SfvQuote", ecsSFV, QStringLiteral("\"a"), true},
    {"SfvStar", ecsSFV, QStringLiteral("*a"), true},
    {"SfvLess", ecsSFV, QStringLiteral("<a"), true},
    {"SfvGreater", ecsSFV, QStringLiteral(">a"), true},
    {"SfvQuestion", ecsSFV, QStringLiteral("?a"), true},
    {"SfvBar", ecsSFV, QStringLiteral("|a"), true},
    {"HashBlankStar", ecsSHA1, QStringLiteral("a *b"), true},
    {"NotUtf8", ecsMD5, pathFromNative("a\xff.txt"), true},
    {"SfvInnerSemicolonAndBlankStar", ecsSFV, QStringLiteral("a;b *c"), false},
    {"HashLeadingSemicolonAndBlank", ecsMD5, QStringLiteral("; a"), false},
    {"HashTwoBlanks", ecsTiger192, QStringLiteral("a  b"), false},
    {"UnicodeWithSurrogatePair", ecsSFV, QStringLiteral("\u00e9\U0001F600.txt"), false},
    {"ParentFolders", ecsSFV, QStringLiteral("../x/y.txt"), false},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RefusesNamesTheFormatCannotHold)
{
    const RefusalCase& row = GetParam();
    // The function answers with a reason, and an empty one means that the name can be written.
    EXPECT_EQ(!entryNameRefusal(row.type, row.entry).isEmpty(), row.refused);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(WriterTest, RefusedFilesAreLeftOutOfTheFile)
{
    tree.write(QStringLiteral("set/back\\slash.txt"), "abc");
    tree.write(QStringLiteral("set/;semi.txt"), "abc");
    // The byte FF never occurs in UTF-8, so this name cannot be spelled as ordinary text. An
    // ordinary file is made first and then renamed with the native bytes.
    const QString bad = tree.path(QStringLiteral("set/")) + pathFromNative("\xff.txt");
    {
        // The inner block closes the file before it is renamed.
        QFile file(tree.path(QStringLiteral("set/placeholder")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::rename(nativePath(tree.path(QStringLiteral("set/placeholder"))).c_str(), nativePath(bad).c_str()), 0);

    addFiles(ecsSFV, QStringLiteral("set/set.sfv"), {QStringLiteral("set/b.txt")}, plainOptions());
    for (const QString& file : {tree.path(QStringLiteral("set/back\\slash.txt")),
                                tree.path(QStringLiteral("set/;semi.txt")), bad}) {
        EXPECT_FALSE(writer.refusalReason(file).isEmpty()) << file.toStdString();
        // An empty result says that no entry was made. Refusing one file does not end the
        // creation: b.txt, added before, is still written.
        EXPECT_TRUE(writer.addEntry(file, QStringLiteral("352441C2")).isEmpty());
    }
    EXPECT_EQ(writer.entryCount(), 1);
    writer.save(false);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), QByteArray("b.txt 352441C2\n"));
}

// A comment line carries the name below the creation root, which may hold
// folders that the entry name does not.
TEST_F(WriterTest, RefusesALineBreakThatOnlyTheCommentLineWouldCarry)
{
    tree.write(QStringLiteral("a\nb/f.txt"), "abc");
    const QString file = tree.path(QStringLiteral("a\nb/f.txt"));
    ChecksumWriterOptions options = plainOptions();
    // The target lies in the folder with the line feed, so the entry name is plain f.txt and can
    // be written. Seen from the root the name is a\nb/f.txt, and that is what a comment line would
    // carry.
    writer.startChecksumFile(ecsMD5, tree.path(QStringLiteral("a\nb/t.md5")), tree.path(), {tree.path()}, options);
    EXPECT_TRUE(writer.refusalReason(file).isEmpty());

    options.cbAddComments = true;
    // The options are handed over at the start, so the checksum file is started again after the
    // change.
    writer.startChecksumFile(ecsMD5, tree.path(QStringLiteral("a\nb/t.md5")), tree.path(), {tree.path()}, options);
    EXPECT_FALSE(writer.refusalReason(file).isEmpty());
}

TEST_F(WriterTest, GivesDigestsInTheTypesCase)
{
    // SFV and MD5 write capitals, HAVAL small letters, whatever case the digest comes in.
    EXPECT_EQ(digestAsWritten(ecsSFV, QStringLiteral("cbf43926")), QStringLiteral("CBF43926"));
    EXPECT_EQ(digestAsWritten(ecsMD5, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")),
              QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(digestAsWritten(ecsHaval, QStringLiteral("ABCDEF")), QStringLiteral("abcdef"));
    // The number has six hex digits and is filled up with zeros to eight, the width of a CRC-32.
    EXPECT_EQ(crcText(0x1A2B3CU), QStringLiteral("001A2B3C"));
}

TEST_F(WriterTest, WritesNothingWithoutEntriesOrAfterCancel)
{
    writer.startChecksumFile(ecsSFV, tree.path(QStringLiteral("set/set.sfv")), tree.path(QStringLiteral("set/")),
                             {tree.path(QStringLiteral("set/"))}, plainOptions());
    // A start without entries must not leave an empty file behind.
    EXPECT_EQ(writer.save(false).result, ChecksumSaveOutcome::Result::NothingToSave);
    EXPECT_FALSE(tree.exists(QStringLiteral("set/set.sfv")));

    // An old file is put in place so that the cancelled save can be seen to leave it alone.
    tree.write(QStringLiteral("set/set.sfv"), "old");
    addFiles(ecsSFV, QStringLiteral("set/set.sfv"), {QStringLiteral("set/b.txt")}, plainOptions());
    EXPECT_EQ(writer.save(true).result, ChecksumSaveOutcome::Result::NothingToSave);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), QByteArray("old"));
    // The cancelled entries are gone: a later save has nothing to write.
    EXPECT_EQ(writer.save(false).result, ChecksumSaveOutcome::Result::NothingToSave);
}

TEST_F(WriterTest, ReplacesAnExistingFileKeepingItsPermissions)
{
    // The old text is longer than the new one, so a write without truncation would leave its tail
    // behind.
    tree.write(QStringLiteral("set/set.sfv"), "old text that is longer than the new one ...............");
    // 0640 is neither the 0644 a new file usually gets nor the 0600 of a private temporary file,
    // so it can be found afterwards just if the save carried it over.
    ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("set/set.sfv"))).c_str(), 0640), 0);
    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), plainOptions(), {QStringLiteral("set/b.txt")});
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), QByteArray("b.txt 352441C2\n"));
    struct stat st {};
    ASSERT_EQ(::stat(nativePath(tree.path(QStringLiteral("set/set.sfv"))).c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A write that fails half-way, even for a user whom no permission stops: the
// file-size limit ends the write after a few bytes.
TEST_F(WriterTest, FailedWriteLeavesTheOldFileWhole)
{
    const QByteArray old("old checksum file");
    tree.write(QStringLiteral("set/set.md5"), old);
    // The files are hashed and added before the limit is set, so the save alone runs into it.
    addFiles(ecsMD5, QStringLiteral("set/set.md5"), {QStringLiteral("set/b.txt"), QStringLiteral("set/A.txt")},
             plainOptions());

    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The default action of SIGXFSZ ends the process. When it is ignored, the write returns an
    // error instead, which is what the writer has to handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Eight bytes are fewer than the first line, which takes 32 for the digest, 2 for the
    // separator, 5 for the name and 1 for the line feed. Just the soft limit is lowered, because
    // an ordinary user could not raise the hard one again.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, including any file the test program writes itself, so
    // nothing but the save happens before it is restored.
    const ChecksumSaveOutcome outcome = writer.save(false);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(outcome.result, ChecksumSaveOutcome::Result::Failed);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("set/set.md5")), old);
    EXPECT_TRUE(leftoverTemporaries(tree.path(QStringLiteral("set"))).isEmpty());
    // The text that was to be written stays with the result entry.
    EXPECT_EQ(writer.ChecksumContent().size(), 2);
}

TEST_F(WriterTest, FailedWriteInAReadOnlyFolderLeavesTheOldFileWhole)
{
    // Root ignores permission bits, so the folder mode set below stops the save just for an
    // ordinary user.
    RUN_AS_UNPRIVILEGED_USER();
    const QByteArray old("old checksum file");
    tree.write(QStringLiteral("set/set.sfv"), old);
    addFiles(ecsSFV, QStringLiteral("set/set.sfv"), {QStringLiteral("set/b.txt")}, plainOptions());
    const std::string folder = nativePath(tree.path(QStringLiteral("set")));
    // Without write permission a folder takes no new file and allows no renaming, while files
    // already in it can still be written. The failure expected below thus also rules out writing
    // into the old file directly.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // The folder becomes writable again right after this save and before the checks, so that the
    // tree can be removed whatever they find.
    const ChecksumSaveOutcome outcome = writer.save(false);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(outcome.result, ChecksumSaveOutcome::Result::Failed);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), old);
}

TEST_F(WriterTest, RefusesToReplaceAFolderOrWriteIntoAMissingOne)
{
    // A folder bears the target's name and has content, so neither removing it nor renaming a file
    // over it may succeed.
    tree.mkdir(QStringLiteral("set/set.sfv"));
    tree.write(QStringLiteral("set/set.sfv/inside.txt"), "keep");
    EXPECT_EQ(writeSet(ecsSFV, QStringLiteral("set/set.sfv"), plainOptions()).result,
              ChecksumSaveOutcome::Result::Failed);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv/inside.txt")), QByteArray("keep"));

    // The writer does not create the target's folder; a missing one is a failure with an error
    // text.
    const ChecksumSaveOutcome missing = writeSet(ecsSFV, QStringLiteral("gone/set.sfv"), plainOptions());
    EXPECT_EQ(missing.result, ChecksumSaveOutcome::Result::Failed);
    EXPECT_FALSE(missing.errorText.isEmpty());
}

TEST_F(WriterTest, ReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    tree.write(QStringLiteral("outside.sfv"), "outside");
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("outside.sfv")), QStringLiteral("set/set.sfv")));
    writeSet(ecsSFV, QStringLiteral("set/set.sfv"), plainOptions(), {QStringLiteral("set/b.txt")});
    // Two checks belong together: the file the link pointed to is unchanged, and the link itself
    // has given way to a regular file. Writing through the link would have changed a file outside
    // the folder.
    EXPECT_EQ(tree.read(QStringLiteral("outside.sfv")), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo(tree.path(QStringLiteral("set/set.sfv"))).isSymLink());
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), QByteArray("b.txt 352441C2\n"));
}

// UTF-8 holds every name that can be written, so a path that fails the
// round trip is only noted; the encoding stays UTF-8.
TEST_F(WriterTest, KeepsTheFirstPathThatFailsTheRoundTrip)
{
    EXPECT_TRUE(survivesAnsiRoundTrip(QStringLiteral("\u00e9\U0001F600")));
    EXPECT_FALSE(survivesAnsiRoundTrip(pathFromNative("a\xff")));

    addFiles(ecsSFV, QStringLiteral("set/set.sfv"), {QStringLiteral("set/b.txt")}, plainOptions());
    // The first argument is the path that is tested, the second the text that is kept if the test
    // fails. This path survives, so nothing is noted.
    writer.noteAnsiRoundTrip(tree.path(QStringLiteral("set/b.txt")), QStringLiteral("b.txt"));
    EXPECT_FALSE(writer.NonAnsiTextFound());
    writer.noteAnsiRoundTrip(pathFromNative("/x/\xfe"), QStringLiteral("first"));
    // Fails as well but must not replace the text noted by the call before it.
    writer.noteAnsiRoundTrip(pathFromNative("/x/\xff"), QStringLiteral("second"));
    EXPECT_TRUE(writer.NonAnsiTextFound());
    EXPECT_EQ(writer.NonAnsiText(), QStringLiteral("first"));
    // The noted path has no effect on the save: the file is still UTF-8 without a mark.
    writer.save(false);
    EXPECT_EQ(tree.read(QStringLiteral("set/set.sfv")), QByteArray("b.txt 352441C2\n"));
}

}  // namespace
